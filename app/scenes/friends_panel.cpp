// The friends window of the online menu: the name filter, the rows of friends a page at a time, the
// removal confirmation.
#include <string>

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

namespace app::extras {
namespace {

using platform::SceneObject;
using platform::Vec3;

// Canvas height of the centre of a page's first row; y grows downwards.
constexpr float kListTop = 480;
constexpr float kRowHeight = 136;
// With the other two values this keeps a full page clear of the pager buttons: the eighth row is
// centred at 480 + 7 * 136 = 1432 and ends near 1495, while the buttons at 1610 begin at 1545.
// Raising any of the three can make them overlap.
constexpr int kRowsPerPage = 8;

}  // namespace

// Lays the shown rows of the list out a page at a time; the rows of other pages are not drawn.
class FriendsListPager : public platform::Script {
    LUDO_SCRIPT(FriendsListPager)
public:
    static void describe(platform::ClassBuilder<FriendsListPager>& b) {
        b.field("page", &FriendsListPager::page)
            .op("NextPage", &FriendsListPager::NextPage)
            .op("PreviousPage", &FriendsListPager::PreviousPage);
    }
    SceneObject* list = nullptr;
    platform::Text* pageText = nullptr;
    // Counted from zero; the label shows it plus one.
    int page = 0;

    // Has no upper bound of its own: the next update pulls a page past the end back to the last
    // one.
    void NextPage() { ++page; }
    void PreviousPage() { page = page > 0 ? page - 1 : 0; }

    // Runs in two passes, since the page must be clamped to the number of shown rows before any
    // row can be given its place. Doing this on each update lets the layout follow rows that are
    // added, removed or hidden without being told.
    void update() override {
        if (!list) return;
        int shown = 0;
        for (SceneObject* row : list->children())
            if (row->activeSelf() && !row->destroyed()) ++shown;
        // Rounds up, so 16 rows give 2 pages and 17 give 3. An empty list still counts as one
        // page, which keeps the clamp below from setting the page to -1.
        const int pages = shown == 0 ? 1 : (shown + kRowsPerPage - 1) / kRowsPerPage;
        if (page >= pages) page = pages - 1;
        int k = 0;
        for (SceneObject* row : list->children()) {
            if (!row->activeSelf() || row->destroyed()) continue;
            // Place relative to the current page: on page 1 the row with k = 9 gets slot 1, at
            // height 480 + 136 = 616. Rows of earlier pages come out negative, those of later
            // pages at 8 or more.
            const int slot = k - page * kRowsPerPage;
            const bool onPage = slot >= 0 && slot < kRowsPerPage;
            // The paging switches the row's first child, not the row. The row's own active flag
            // says whether it belongs to the shown list, so turning it off here would drop the row
            // from the next count and shrink the number of pages.
            if (SceneObject* view = row->children().empty() ? nullptr : row->children()[0])
                if (view->activeSelf() != onPage) view->setActive(onPage);
            if (onPage) row->setPosition({540, kListTop + slot * kRowHeight, 0});
            ++k;
        }
        // Rewrites the label just when a number has changed; the starting values of -1 match no
        // real page, so the first update writes it.
        if (pageText && (pages != pagesShown_ || page != pageShown_)) {
            pagesShown_ = pages;
            pageShown_ = page;
            pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
        }
    }

private:
    int pagesShown_ = -1, pageShown_ = -1;
};

namespace {

// A row: the object the panel shows and hides, its look under "RowView".
SceneObject& friendRow(platform::Device& d, SceneObject& list, bool backend) {
    // Taken before the new row joins the list, so the first row in an empty list is number 0. It
    // also picks the picture, starting over after the last avatar.
    const int n = static_cast<int>(list.children().size());
    const std::string tag = std::to_string(n);
    const Vec3 at{540, kListTop, 0};
    SceneObject& row = kit::object(d, "FriendRow" + tag, &list, at, {900, kRowHeight - 10});
    // Must stay the row's first child, since the pager finds the view by that position. Rows are
    // built at the first slot and moved to their own by the pager.
    SceneObject& view = kit::object(d, "RowView", &row, at, {900, kRowHeight - 10});
    kit::picture(d, "RowPlate", &view, at, {900, kRowHeight - 14}, art::kCard);
    SceneObject& avatar =
        kit::picture(d, "Avatar", &view, {160, at.y, 0}, {116, 116}, art::kCircle, platform::Color::rgb(0xe9e1ff))
            .gameObject();
    kit::picture(d, "FriendAvatar", &avatar, {160, at.y, 0}, {108, 108}, art::avatar(n % art::kAvatarCount));
    kit::label(d, "FriendName", &view, {410, at.y - 22, 0}, {370, 60}, "", 38, palette::kText).align =
        platform::TextAlign::Left;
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
    // The button moves left to make room for the delete button: centred at 700 it spans 600 to
    // 800, and the delete button 840 to 960. Without that neighbour it sits at 820.
    panels::plainButton(d, "InviteFriendButton", &view, {backend ? 700.0f : 820.0f, at.y, 0}, {200, 120}, "green",
                        backend ? "Play" : "Invite");
    if (backend) panels::plainIconButton(d, "DeleteFriend", &view, {900, at.y, 0}, 120, "red", "icon_trash");
    return row;
}

}  // namespace

SceneObject& addFriendsWindow(platform::Device& d) {
    // The script lives on an object outside the window, so hiding the window at the end does not
    // deactivate the script that has to open it.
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
    // Two row makers for the menu to call: the first adds the status script, its indicator and the
    // delete button, the second leaves them out. Both hold the device by reference and must not be
    // called after it is gone.
    menu.friendPrefab2 = [&d](SceneObject& l) -> SceneObject& { return friendRow(d, l, true); };
    menu.friendPrefab = [&d](SceneObject& l) -> SceneObject& { return friendRow(d, l, false); };

    auto& pager = list.add<FriendsListPager>();
    pager.list = &list;
    kit::iconButton(d, "PreviousPage", w.card, {300, 1610, 0}, 130, "blue", art::kArrowLeft, pager, "PreviousPage");
    kit::iconButton(d, "NextPage", w.card, {780, 1610, 0}, 130, "blue", art::kArrowRight, pager, "NextPage");
    pager.pageText = &kit::label(d, "PageText", w.card, {540, 1610, 0}, {260, 70}, "1 / 1", 44, palette::kText);

    // The removal confirmation.
    panels::Window c = panels::window(d, "confirmDialog", "Remove friend", 560, menu, "", w.root);
    menu.confirmDialog = c.root;
    menu.confirmDialogText = &kit::label(d, "confirmDialogText", c.card, {540, c.contentTop + 90, 0}, {800, 120}, "",
                                         42, palette::kText, false);
    // Keep closes the dialog through its own switch and does not go through the menu script.
    auto& cancel = c.root->add<panels::PanelSwitch>();
    cancel.panel = c.root;
    kit::textButton(d, "confirmDialogCancel", c.card, {330, c.contentTop + 280, 0}, {340, 144}, "grey", "Keep", cancel,
                    "Close");
    // Gets no action here; the menu script is handed the button instead.
    menu.confirmDialogButton = &panels::plainButton(d, "confirmDialogButton", c.card, {750, c.contentTop + 280, 0},
                                                    {340, 144}, "red", "Remove");
    // The dialog is hidden by its own flag as well, so that showing the friends window does not
    // bring it up too.
    c.root->setActive(false);
    w.root->setActive(false);
    return holder;
}

LUDO_REGISTER_SCRIPT(FriendsListPager)

}  // namespace app::extras
