// The shop window of the online menu: tabs for coins, emoji and chat packs, the pack cards, the
// too-few-coins dialog and the line that tells what went wrong.
#include <functional>
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "friends/facebook_friends_menu.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/init_menu_script.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "shop/pack_purchase.h"
#include "shop/shop_cards.h"

namespace app::extras {
namespace {

using platform::SceneObject;
using platform::Vec3;

// The window and its cards end above the banner strip at the bottom of the menu.
constexpr float kPagesTop = 515;
// Two cards and the 20 units between them span 920 units, from x 90 to 1010 on the canvas.
constexpr platform::Vec2 kCard{450, 390};

// Centre of card k in a grid of two columns, filled row by row: card 0 is at (315, 710), card 1 at
// (785, 710) and card 3 at (785, 1110). Nothing limits the rows, so the number of packs decides
// how far down the page reaches.
Vec3 cardCentre(int k) {
    return {315.0f + (k % 2) * 450 + (k % 2) * 20, kPagesTop + kCard.y / 2 + (k / 2) * (kCard.y + 10), 0};
}

// The price row and buy button every card has.
void priceAndButton(platform::Device& d, SceneObject& card, shop::PackCard& c, const std::string& name, Vec3 at,
                    const char* op) {
    // `at` is the card's centre. Children are placed in the same canvas coordinates as their
    // parent, not relative to it, so each part adds its own shift to `at`.
    kit::picture(d, name + "Coin", &card, {at.x - 150, at.y + 75, 0}, {56, 56}, "icon_coin");
    c.priceText = &kit::label(d, name + "Price", &card, {at.x + 10, at.y + 75, 0}, {260, 60}, "", 44, palette::kText);
    c.priceText->align = platform::TextAlign::Left;
    platform::Button& b =
        kit::textButton(d, name + "Buy", &card, {at.x, at.y + 145, 0}, {360, 96}, "green", "Buy", c, op);
    c.button = &b;
    // The caption is looked up on the button's own object, so this relies on textButton putting
    // its Text there and not on a child.
    c.buttonText = b.gameObject().get<platform::Text>();
}

// The plate is both the background and the parent of a card's other parts; its controller is added
// to it too, so hiding the plate hides the whole card.
SceneObject& cardPlate(platform::Device& d, SceneObject& page, const std::string& name, Vec3 at) {
    return kit::picture(d, name, &page, at, kCard, art::kCard).gameObject();
}

}  // namespace

// Builds the whole shop and returns its holder with the window hidden. The shared widgets (message
// line, three dialogs) come first because the card templates further down capture them. Then come
// the tabs with one empty page each, and the pages are filled by index: 0 coins, 1 emoji, 2 chats.
// The coins rows are made here, while chat and emoji cards are left to templates that their page
// scripts hold. Those templates keep references to the device and to scene widgets, so they must
// not be used after the scene's objects are gone.
SceneObject& addShopWindow(platform::Device& d) {
    SceneObject& holder = kit::object(d, "ShopMenu", nullptr, {0, 0, 0}, {0, 0});
    // The switch sits on the holder and not on the window it controls, so hiding the window leaves
    // the switch's own object active.
    auto& sw = holder.add<panels::PanelSwitch>();
    panels::Window w = panels::window(d, "ShopWindow", "Shop", 1560, sw, "Close");
    sw.panel = w.root;
    SceneObject& card = *w.card;

    // The balance.
    kit::picture(d, "ShopCoinsIcon", &card, {420, 290, 0}, {70, 70}, "icon_coin");
    platform::Text& coins = kit::label(d, "coinsTextShop", &card, {580, 290, 0}, {220, 70}, "0", 52, palette::kText);
    coins.align = platform::TextAlign::Left;

    // One message line serves the whole shop: both templates hand this label to each card, so a
    // newer message replaces the older one.
    platform::Text& message =
        kit::label(d, "ShopMessage", &card, {540, 478, 0}, {900, 50}, "", 36, platform::Color::rgb(0xc62828), false);

    // Too few coins.
    panels::Window dlg = panels::window(d, "notEnoughCoins", "Not enough coins", 520, sw, "", w.root);
    kit::label(d, "notEnoughCoinsText", dlg.card, {540, dlg.contentTop + 90, 0}, {800, 120},
               "Win matches or watch a video in the menu to get more coins.", 40, palette::kText, false);
    // The dialog has a switch of its own because `sw` controls the whole window: an OK button tied
    // to `sw` would close the shop along with the dialog. The two dialogs below follow the same
    // pattern.
    auto& dlgSwitch = dlg.root->add<panels::PanelSwitch>();
    dlgSwitch.panel = dlg.root;
    kit::textButton(d, "notEnoughCoinsOk", dlg.card, {540, dlg.contentTop + 270, 0}, {340, 144}, "green", "OK",
                    dlgSwitch, "Close");
    // The dialog is a child of the shop window, so it also disappears when the shop is closed over
    // it.
    dlg.root->setActive(false);

    // The question before a purchase, and the note after it.
    panels::Window ask = panels::window(d, "confirmPurchase", "Buy this pack?", 560, sw, "", w.root);
    auto& askSwitch = ask.root->add<panels::PanelSwitch>();
    askSwitch.panel = ask.root;
    platform::Text& askText = kit::label(d, "confirmPurchaseText", ask.card, {540, ask.contentTop + 90, 0}, {800, 130},
                                         "", 44, palette::kText, false);
    // No listener is attached here, unlike Cancel beside it. The button is shared by the cards,
    // and each gets a pointer to it through dialogsOf.
    platform::Button& askBuy = panels::plainButton(d, "confirmPurchaseBuy", ask.card, {380, ask.contentTop + 290, 0},
                                                   {300, 144}, "green", "Buy");
    kit::textButton(d, "confirmPurchaseCancel", ask.card, {700, ask.contentTop + 290, 0}, {300, 144}, "red", "Cancel",
                    askSwitch, "Close");
    ask.root->setActive(false);
    panels::Window bought = panels::window(d, "purchaseDone", "Bought!", 560, sw, "", w.root);
    auto& boughtSwitch = bought.root->add<panels::PanelSwitch>();
    boughtSwitch.panel = bought.root;
    kit::picture(d, "purchaseDoneBadge", bought.card, {540, bought.contentTop + 60, 0}, {130, 130},
                 art::circleButton("green"));
    kit::picture(d, "purchaseDoneIcon", bought.card, {540, bought.contentTop + 60, 0}, {80, 80}, "icon_gift");
    platform::Text& boughtText = kit::label(d, "purchaseDoneText", bought.card, {540, bought.contentTop + 190, 0},
                                            {800, 120}, "", 42, palette::kText, false);
    kit::textButton(d, "purchaseDoneOk", bought.card, {540, bought.contentTop + 330, 0}, {340, 144}, "green", "OK",
                    boughtSwitch, "Close");
    bought.root->setActive(false);
    // Gives a card the shared purchase dialogs. The roots are captured as pointers because `ask`
    // and `bought` are locals of this function, while the templates that copy this lambda are
    // called with a page later; a reference to either struct would dangle by then.
    auto dialogsOf = [&askText, &askBuy, &boughtText, askRoot = ask.root, boughtRoot = bought.root](shop::PackCard& c) {
        c.confirmDialog = askRoot;
        c.confirmText = &askText;
        c.confirmButton = &askBuy;
        c.boughtDialog = boughtRoot;
        c.boughtText = &boughtText;
    };

    // Tabs: coins, emoji, chats (the chats tab is selected first).
    SceneObject& tabsObject = kit::object(d, "ChangeStoreTabsColor", &card, {540, 390, 0}, {0, 0});
    auto& tabs = tabsObject.add<ChangeStoreTabsColor>();
    // The order fixes the page indices used below (pages[0], pages[1], pages[2]), so moving a name
    // here means changing those too.
    const char* tabNames[3] = {"Coins", "Emoji", "Chats"};
    for (int t = 0; t < 3; ++t) {
        platform::Image& tab = kit::picture(d, std::string("Tab") + tabNames[t], &card, {230.0f + t * 310, 390, 0},
                                            {290, 110}, art::kRoundedWhite, platform::Color::rgb(0x8a5cf0));
        // The tab is a plain picture, so it is marked as a touch target before a Button is added
        // to it.
        tab.raycastTarget = true;
        // `t` is captured by value, so each tab keeps its own number after the loop has moved on.
        tab.gameObject().add<platform::Button>().addListener([&tabs, t] { tabs.SetSelectectedTab(t); });
        kit::label(d, std::string("Tab") + tabNames[t] + "Label", &tab.gameObject(), {230.0f + t * 310, 390, 0},
                   {270, 96}, tabNames[t], 46, palette::kTextLight);
        // Tab and page are added in the same pass, which keeps tabs[t] and pages[t] a pair.
        tabs.tabs.push_back(&tab);
        tabs.pages.push_back(&kit::object(d, std::string(tabNames[t]) + "Page", &card, {540, 1100, 0}, {960, 1400}));
    }

    // Coins page: the ways to earn coins, each with its button.
    SceneObject& coinsPage = *tabs.pages[0];
    kit::label(d, "CoinsPageText", &coinsPage, {540, 530, 0}, {900, 60}, "Ways to earn coins", 46, palette::kText);
    // `line` is a std::string because it is put together from the reward amounts, while the other
    // texts are literals. `name` is also the prefix of the row's object names, and the link row is
    // found again by it.
    struct Way {
        const char *name, *icon, *colour, *title, *button;
        std::string line;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"EarnVideo", "icon_play", "yellow", "Watch a video", "Watch",
         "+" + shop::formatPrice(StaticStrings::rewardForVideoAd()) + " coins for each video watched to the end",
         [&d] {
             // The menu script is looked up at the tap, not when the shop is built, and without
             // one the tap does nothing. The link row works the same way.
             if (InitMenuScript* m = GameManager::of(d).initMenuScript) m->ShowRewardedAd();
         }},
        {"EarnLink", "icon_plus", "blue", "Link your account", "Link",
         "+" + shop::formatPrice(StaticStrings::CoinsForLinkToFacebook()) + " coins once, and your coins are safe",
         [&d] {
             if (InitMenuScript* m = GameManager::of(d).initMenuScript) m->LinkToFacebook();
         }},
        {"EarnInvite", "icon_friends", "purple", "Invite friends", "Invite",
         "+" + shop::formatPrice(StaticStrings::rewardCoinsForFriendInvite()) + " coins for each friend invited",
         [&d] {
             // A scene without a friends window ignores the tap; the window may be hidden and
             // still count.
             if (d.scenes().findIncludingInactive("FriendsWindow"))
                 if (auto* menu = d.scenes().findObjectOfType<FacebookFriendsMenu>(true)) menu->GetPlayfabFriends();
         }},
    };
    for (int i = 0; i < 3; ++i) {
        const Way& way = ways[i];
        // Rows are centred at y 680, 910 and 1140. Being 210 high, they leave 20 units between
        // them. The positions are fixed, so hiding one row does not move the others up.
        const float y = 680.0f + i * 230;
        SceneObject& row = kit::picture(d, way.name, &coinsPage, {540, y, 0}, {920, 210}, art::kCard).gameObject();
        kit::picture(d, std::string(way.name) + "Icon", &row, {185, y, 0}, {120, 120}, art::circleButton(way.colour));
        kit::picture(d, std::string(way.name) + "Sign", &row, {185, y, 0}, {70, 70}, way.icon);
        platform::Text& title = kit::label(d, std::string(way.name) + "Title", &row, {500, y - 40, 0}, {440, 60},
                                           way.title, 44, palette::kText);
        title.align = platform::TextAlign::Left;
        title.oneLine = true;  // "Link your account" would wrap into the line under it
        platform::Text& line = kit::label(d, std::string(way.name) + "Line", &row, {500, y + 30, 0}, {440, 90},
                                          way.line, 32, palette::kTextMuted, false);
        line.align = platform::TextAlign::Left;
        platform::Button& go = panels::plainButton(d, std::string(way.name) + "Button", &row, {850, y, 0}, {200, 110},
                                                   "green", way.button);
        go.addListener(way.run);
    }
    // A linked account has had its reward: its row goes.
    if (d.prefs().getString("LoggedType") == "Facebook")
        if (SceneObject* link = coinsPage.findChild("EarnLink")) link->setActive(false);

    // Chat packs.
    SceneObject& chatPage = *tabs.pages[2];
    auto& chats = chatPage.add<AddChatBubbles>();
    chats.parent = &chatPage;
    // Builds card k on the given page and returns its controller, with the message line and
    // dialogs already connected. The captures are pointers, references to scene widgets and a copy
    // of dialogsOf, so the template stays usable after addShopWindow returns.
    chats.cardTemplate = [&d, &message, dialog = dlg.root, dialogsOf](SceneObject& page, int k) -> ChatShopController& {
        const std::string name = "ChatCard" + std::to_string(k);
        const Vec3 at = cardCentre(k);
        SceneObject& plate = cardPlate(d, page, name, at);
        auto& c = plate.add<ChatShopController>();
        c.messageText = &message;
        c.tooFewCoinsDialog = dialog;
        dialogsOf(c);
        c.chatName = &kit::label(d, name + "Name", &plate, {at.x, at.y - 158, 0}, {420, 56}, "", 44, palette::kText);
        // Six phrase bubbles in two columns and three rows: bubble 5 sits at (at.x + 105, at.y +
        // 16). Its lower edge is at at.y + 42, just above the price row that starts at at.y + 45,
        // so a fourth row would not fit.
        for (int i = 0; i < 6; ++i) {
            const Vec3 b{at.x - 105 + (i % 2) * 210, at.y - 100 + (i / 2) * 58.0f, 0};
            SceneObject& bubble = kit::picture(d, name + "Bubble" + std::to_string(i), &plate, b, {200, 52},
                                               art::kRoundedWhite, platform::Color::rgb(0xe9e1ff))
                                      .gameObject();
            kit::label(d, name + "Phrase" + std::to_string(i), &bubble, b, {192, 50}, "", 24, palette::kText, false);
            // The controller receives the bubbles only; the phrase label is the bubble's child and
            // has to be reached through it.
            c.bubbles.push_back(&bubble);
        }
        // The last argument names an operation of this controller, so it has to change together
        // with the method behind it.
        priceAndButton(d, plate, c, name, at, "buyChat");
        return c;
    };

    // Emoji packs.
    SceneObject& emojiPage = *tabs.pages[1];
    auto& emoji = emojiPage.add<AddEmojiBubbles>();
    emoji.parent = &emojiPage;
    // The emoji counterpart of the chat template: the same plate and shared dialogs, but the
    // pictures are made one by one by a second template.
    emoji.cardTemplate = [&d, &message, dialog = dlg.root, dialogsOf](SceneObject& page,
                                                                      int k) -> EmojiShopController& {
        const std::string name = "EmojiCard" + std::to_string(k);
        const Vec3 at = cardCentre(k);
        SceneObject& plate = cardPlate(d, page, name, at);
        auto& c = plate.add<EmojiShopController>();
        c.messageText = &message;
        c.tooFewCoinsDialog = dialog;
        dialogsOf(c);
        // The object that holds this card's pictures. It is a child of the plate, so the pictures
        // are hidden and shown with the card.
        c.parent = &kit::object(d, name + "Grid", &plate, {at.x, at.y - 72, 0}, {420, 240});
        // `at` and `name` are copied because they are locals of this one card's call, and the
        // controller keeps the template beyond it.
        c.pictureTemplate = [&d, at, name](SceneObject& grid, int i) -> platform::Image& {
            // Four pictures to a row: picture 5 lands at (at.x - 50, at.y - 74). Twelve fit, the
            // third row ending at at.y + 37; a thirteenth would run into the price row.
            return kit::picture(d, name + "Emoji" + std::to_string(i), &grid,
                                {at.x - 150 + (i % 4) * 100.0f, at.y - 150 + (i / 4) * 76.0f, 0}, {70, 70}, "");
        };
        priceAndButton(d, plate, c, name, at, "buyEmoji");
        return c;
    };

    // The balance label is the shop's: registered when no screen has registered one.
    coins.gameObject().add<panels::CoinsLabel>();
    // The window is hidden last, once everything in it exists, and is opened through the switch on
    // the returned holder.
    w.root->setActive(false);
    return holder;
}

}  // namespace app::extras
