// The friends window of the online menu: the name filter, the rows of friends a page at a time, the
// removal confirmation.
#include <string>
#include <vector>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "friends/facebook_friends_menu.h"
#include "friends/play_fab_friend_script.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "sharing/test.h"

namespace app::extras {
namespace {

using platform::SceneObject;
using platform::Vec3;

// Height of the first row's centre. Row slots step down by kRowHeight, so the eighth and last slot
// of a page sits at 480 + 7 * 136 = 1432, above the page buttons at 1610.
constexpr float kListTop = 480;
constexpr float kRowHeight = 136;
constexpr int kRowsPerPage = 8;

}  // namespace

// Lays the shown rows of the list out a page at a time; the rows of other pages are not drawn.
class FriendsListPager : public platform::Script {
    LUDO_SCRIPT(FriendsListPager)
public:
    static void describe(platform::ClassBuilder<FriendsListPager>& b) {
        // The page buttons name these operations as strings, so the names here must match the ones
        // passed in addFriendsWindow.
        b.field("page", &FriendsListPager::page)
            .op("NextPage", &FriendsListPager::NextPage)
            .op("PreviousPage", &FriendsListPager::PreviousPage);
    }
    SceneObject* list = nullptr;
    platform::Text* pageText = nullptr;
    std::vector<SceneObject*> pageButtons;  // shown only when there is more than one page
    SceneObject* inviteFooter = nullptr;    // in their place on a single page of friends
    FacebookFriendsMenu* menu = nullptr;
    platform::TextField* filter = nullptr;
    // Stands in the list's place when it shows nobody: no friends yet, or none of that name.
    SceneObject* emptyNote = nullptr;
    platform::Text* emptyTitle = nullptr;
    platform::Text* emptyLine = nullptr;
    // Counted from zero; the label shows page + 1.
    int page = 0;

    // There is no upper limit here: update() brings the page back into range, since only it knows
    // how many rows are showing.
    void NextPage() { ++page; }
    void PreviousPage() { page = page > 0 ? page - 1 : 0; }

    // Recounts and lays out the rows every frame, so filtering, adding or removing a friend needs
    // no call to the pager. The count has to come first, because the page limit depends on it and
    // the slots depend on the page.
    void update() override {
        if (!list) return;
        int shown = 0;
        // A row counts while it is active itself, which is how the name filter and the pager stay
        // apart. Destroyed rows can still be among the children and must be passed over here and
        // in the layout loop alike, or the two would disagree.
        for (SceneObject* row : list->children())
            if (row->activeSelf() && !row->destroyed()) ++shown;
        // Rounds up: 16 rows give 2 pages and 17 give 3. An empty list still has one page, which
        // keeps the page index at 0 instead of -1.
        const int pages = shown == 0 ? 1 : (shown + kRowsPerPage - 1) / kRowsPerPage;
        // Covers a list that shrinks under the player. On the third page (index 2) of 17 rows,
        // losing one row leaves 2 pages, so the index drops to 1.
        if (page >= pages) page = pages - 1;
        int k = 0;
        for (SceneObject* row : list->children()) {
            if (!row->activeSelf() || row->destroyed()) continue;
            // The row's place relative to the start of the page: negative on earlier rows, 8 or
            // more on later ones. On page index 1 the row with k = 10 gets slot 2 and height 480 +
            // 2 * 136 = 752.
            const int slot = k - page * kRowsPerPage;
            const bool onPage = slot >= 0 && slot < kRowsPerPage;
            // The page hides the row's first child and never the row itself. Switching the row off
            // would take it out of the count above, and the number of pages would collapse.
            if (SceneObject* view = row->children().empty() ? nullptr : row->children()[0])
                if (view->activeSelf() != onPage) view->setActive(onPage);
            if (onPage) row->setPosition({540, kListTop + slot * kRowHeight, 0});
            // Advances only for rows that count, so rows hidden in between leave no gaps in the
            // layout.
            ++k;
        }
        // Text and buttons are touched only when a number changed. Both remembered values start at
        // -1, which no real page or count equals, so the first frame with a page label sets them.
        if (pageText && (pages != pagesShown_ || page != pageShown_)) {
            pagesShown_ = pages;
            pageShown_ = page;
            pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
            pageText->gameObject().setActive(pages > 1);
            for (SceneObject* b : pageButtons) b->setActive(pages > 1);
        }
        // Must run before the footer is decided, because the footer reads the emptyState_ it sets.
        showEmptyNote(shown);
        if (inviteFooter && inviteFooter->activeSelf() != (pages <= 1 && emptyState_ == 0))
            inviteFooter->setActive(pages <= 1 && emptyState_ == 0);
    }

private:
    // Chooses between three states: 0 hides the note, 1 means no friends at all, 2 means the
    // filter matches nobody.
    void showEmptyNote(int shown) {
        if (!emptyNote || !menu) return;
        const bool noFriends = menu->hasNoFriends();
        // An empty list alone does not prove a failed search. No rows may be pending, the menu
        // must hold friend objects, and the filter must have text; otherwise the note stays
        // hidden.
        const bool noMatch = !noFriends && shown == 0 && menu->pendingRows() == 0 && !menu->friendsObjects.empty() &&
                             filter && !filter->text().empty();
        const int state = noFriends ? 1 : noMatch ? 2 : 0;
        if (state == emptyState_) return;
        emptyState_ = state;
        emptyNote->setActive(state != 0);
        if (emptyTitle) emptyTitle->text = state == 2 ? "No friend has this name" : "No friends yet";
        if (emptyLine)
            emptyLine->text = state == 2 ? "Try another name, or invite a friend to play."
                                         : "Add the players you meet in a match, or invite your friends to play.";
    }
    int pagesShown_ = -1, pageShown_ = -1;
    // Starts outside the three states so that the first evaluation always applies its result, even
    // when that is 0.
    int emptyState_ = -1;
};

namespace {

// A row: the object the panel shows and hides, its look under "RowView".
SceneObject& friendRow(platform::Device& d, SceneObject& list, bool backend) {
    // Taken before the new row joins the list, so the first row is number 0. The number names the
    // row and picks a picture, starting over after kAvatarCount rows.
    const int n = static_cast<int>(list.children().size());
    const std::string tag = std::to_string(n);
    // Every row is built at the first slot and the pager moves it to its own. The parts below are
    // given in the same coordinates as the row, not as offsets from it.
    const Vec3 at{540, kListTop, 0};
    SceneObject& row = kit::object(d, "FriendRow" + tag, &list, at, {900, kRowHeight - 10});
    SceneObject& view = kit::object(d, "RowView", &row, at, {900, kRowHeight - 10});
    kit::picture(d, "RowPlate", &view, at, {900, kRowHeight - 14}, art::kCard);
    SceneObject& avatar =
        kit::picture(d, "Avatar", &view, {160, at.y, 0}, {116, 116}, art::kCircle, platform::Color::rgb(0xe9e1ff))
            .gameObject();
    kit::picture(d, "FriendAvatar", &avatar, {160, at.y, 0}, {108, 108}, art::avatar(n % art::kAvatarCount));
    kit::label(d, "FriendName", &view, {410, at.y - 22, 0}, {370, 60}, "", 38, palette::kText).align =
        platform::TextAlign::Left;
    // Only rows with a backend carry the friend script and its online status. The dot starts
    // hidden and the status text empty, and the script receives pointers to both.
    if (backend) {
        auto& script = row.add<PlayFabFriendScript>();
        platform::Image& dot = kit::picture(d, "StatusIndicator", &view, {242, at.y + 30, 0}, {24, 24}, art::kCircle);
        dot.gameObject().setActive(false);
        script.statusIndicator = &dot;
        platform::Text& status =
            kit::label(d, "StatusText", &view, {380, at.y + 30, 0}, {240, 44}, "", 36, palette::kTextMuted, false);
        status.align = platform::TextAlign::Left;
        script.statusIndicatorText = &status;
    }
    // With a backend the button moves left to make room for the delete button: it ends at 700 +
    // 100 = 800, and the other begins at 900 - 60 = 840.
    panels::plainButton(d, "InviteFriendButton", &view, {backend ? 700.0f : 820.0f, at.y, 0}, {200, 120}, "green",
                        backend ? "Play" : "Invite");
    if (backend) panels::plainIconButton(d, "DeleteFriend", &view, {900, at.y, 0}, 120, "red", "icon_trash");
    return row;
}

}  // namespace

// Returns the holder of the menu script, not the window. The two are separate objects, so closing
// the window leaves the holder active, and addMenuButtons gets the script from the holder.
SceneObject& addFriendsWindow(platform::Device& d) {
    SceneObject& holder = kit::object(d, "FacebookFriendsMenu", nullptr, {0, 0, 0}, {0, 0});
    auto& menu = holder.add<FacebookFriendsMenu>();
    // Short enough to stay clear of the banner strip at the bottom of the menu.
    panels::Window w = panels::window(d, "FriendsWindow", "Friends", 1540, menu, "hideFriends");
    menu.friendsMenu = w.root;

    platform::Image& field = kit::picture(d, "filterInputField", w.card, {540, 330, 0}, {860, 120}, art::kInputField);
    field.raycastTarget = true;
    auto& text = field.gameObject().add<platform::TextField>();
    text.placeholder = "Search by name";
    text.characterLimit = 40;
    text.fontSize = 44;
    menu.filterInputField = &text;

    SceneObject& list = kit::object(d, "list", w.card, {540, kListTop, 0}, {900, 0});
    menu.list = &list;
    // The menu makes rows through these two functions, one for each kind of row. They hold the
    // device by reference, so it must outlive the menu.
    menu.friendPrefab2 = [&d](SceneObject& l) -> SceneObject& { return friendRow(d, l, true); };
    menu.friendPrefab = [&d](SceneObject& l) -> SceneObject& { return friendRow(d, l, false); };

    auto& pager = list.add<FriendsListPager>();
    pager.list = &list;
    pager.menu = &menu;
    pager.filter = &text;
    pager.pageButtons = {
        &kit::iconButton(d, "PreviousPage", w.card, {300, 1610, 0}, 130, "blue", art::kArrowLeft, pager, "PreviousPage")
             .gameObject(),
        &kit::iconButton(d, "NextPage", w.card, {780, 1610, 0}, 130, "blue", art::kArrowRight, pager, "NextPage")
             .gameObject()};
    pager.pageText = &kit::label(d, "PageText", w.card, {540, 1610, 0}, {260, 70}, "1 / 1", 44, palette::kText);

    // Nobody to show: say so, and offer the invitation the menu's share button sends.
    SceneObject& empty = kit::object(d, "FriendsEmpty", w.card, {540, 960, 0}, {860, 700});
    kit::picture(d, "FriendsEmptyDisc", &empty, {540, 760, 0}, {220, 220}, art::kCircle,
                 platform::Color::rgb(0xe9e1ff));
    kit::picture(d, "FriendsEmptyIcon", &empty, {540, 760, 0}, {130, 130}, "icon_friends", palette::kButtonPurple);
    pager.emptyTitle =
        &kit::label(d, "FriendsEmptyTitle", &empty, {540, 940, 0}, {820, 70}, "No friends yet", 50, palette::kText);
    pager.emptyLine =
        &kit::label(d, "FriendsEmptyLine", &empty, {540, 1050, 0}, {760, 130}, "", 40, palette::kTextMuted, false);
    // One share script serves both invitation buttons, the one in the empty note and the footer
    // made below.
    auto& share = kit::object(d, "FriendsShare", &empty, {540, 960, 0}, {0, 0}).add<Test>();
    kit::textButton(d, "FriendsInvite", &empty, {540, 1220, 0}, {520, 150}, "green", "Invite friends", share,
                    "ShareText");
    empty.setActive(false);
    pager.emptyNote = &empty;
    // Occupies the same spot as the page label, which works because the pager shows the label only
    // above one page and the footer only at one page or fewer.
    pager.inviteFooter = &kit::textButton(d, "FriendsInviteMore", w.card, {540, 1610, 0}, {520, 140}, "green",
                                          "Invite friends", share, "ShareText")
                              .gameObject();

    // The removal confirmation.
    panels::Window c = panels::window(d, "confirmDialog", "Remove friend", 560, menu, "", w.root);
    menu.confirmDialog = c.root;
    menu.confirmDialogText = &kit::label(d, "confirmDialogText", c.card, {540, c.contentTop + 90, 0}, {800, 120}, "",
                                         42, palette::kText, false);
    // "Keep" needs nothing from the menu: the switch's panel is the dialog itself, so the button
    // just closes it.
    auto& cancel = c.root->add<panels::PanelSwitch>();
    cancel.panel = c.root;
    kit::textButton(d, "confirmDialogCancel", c.card, {330, c.contentTop + 280, 0}, {340, 144}, "grey", "Keep", cancel,
                    "Close");
    // Gets no action here; the menu is handed the button along with the dialog and its text.
    menu.confirmDialogButton = &panels::plainButton(d, "confirmDialogButton", c.card, {750, c.contentTop + 280, 0},
                                                    {340, 144}, "red", "Remove");
    // Both are closed last, once their contents are in place. raiseWindows can still find the
    // friends window because it searches inactive objects too.
    c.root->setActive(false);
    w.root->setActive(false);
    return holder;
}

LUDO_REGISTER_SCRIPT(FriendsListPager)

}  // namespace app::extras
