// The shop's cards: filling them from the constants and the record, and buying them.
#include "shop/shop_cards.h"

#include <algorithm>

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/static_strings.h"
#include "platform/answer.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "shop/pack_purchase.h"

namespace shop {

// Fills the shop's pack cards and handles their purchase. The start methods of AddChatBubbles and
// AddEmojiBubbles make the cards through a template and call fillData on each, which sets the
// index and price that buy later sends. A press disables the button until the answer comes: a
// bought card is marked owned, a refused one becomes pressable again. Cards already in the
// player's record are marked owned while they are filled. ChangeStoreTabsColor separately keeps
// one tab highlighted and its page shown.
void PackCard::showOwned() {
    if (button) button->interactable = false;
    if (buttonText) buttonText->text = "Owned";
}

// Sends the card's index and price under the given record key. The answer arrives in the callback,
// which is bound to this card; fillData must have run first, or both values are still 0.
void PackCard::buy(const char* key) {
    if (messageText) messageText->text.clear();
    // Kept by value for the callback, which puts it back on the button when the purchase is
    // refused.
    const std::string label = buttonText ? buttonText->text : "";
    if (button) button->interactable = false;  // no second press while the record is written
    // The purchase is stored whatever becomes of the shop; only its showing needs the card.
    purchasePack(device(), key, index, price,
                 platform::boundTo(*this, [this, label](PurchaseResult r, const std::string& why) {
                     switch (r) {
                         case PurchaseResult::Bought:
                             showOwned();
                             if (platform::Text* coins = GameManager::of(device()).coinsTextShop)
                                 coins->text = formatPrice(GameManager::of(device()).myPlayerData.GetCoins());
                             // Returns past the two lines after the switch, so the owned card
                             // keeps its disabled button and its "Owned" label.
                             return;
                         case PurchaseResult::TooFewCoins: {
                             // The shop's own dialog, drawn above the shop; the menu's otherwise.
                             platform::SceneObject* dialog =
                                 tooFewCoinsDialog ? tooFewCoinsDialog : GameManager::of(device()).dialog.get();
                             if (dialog) dialog->setActive(true);
                             break;
                         }
                         case PurchaseResult::Failed:
                             device().log().error("Purchase failed: " + why);
                             if (messageText)
                                 messageText->text = "Purchase failed, nothing was charged. Please try again.";
                             break;
                     }
                     if (button) button->interactable = true;
                     if (buttonText) buttonText->text = label;
                 }));
}

}  // namespace shop

namespace {
// Naming an inherited member through T still gives a pointer to a member of PackCard. The casts
// turn it into a member pointer of T, the class that the builder describes.
template <class T>
void describeCard(platform::ClassBuilder<T>& b) {
    // Fields of the shared base, seen as members of the card class.
    b.field("priceText", static_cast<platform::Text * T::*>(&T::priceText))
        .field("button", static_cast<platform::Button * T::*>(&T::button))
        .field("buttonText", static_cast<platform::Text * T::*>(&T::buttonText))
        .field("price", static_cast<int T::*>(&T::price))
        .field("index", static_cast<int T::*>(&T::index));
}

// Gives null when the scene has no such object, or the object has no such script; callers then use
// their own defaults.
StaticGameVariablesController* container(platform::Device& d) {
    platform::SceneObject* o = d.scenes().find("StaticGameVariablesContainer");
    return o ? o->get<StaticGameVariablesController>() : nullptr;
}
}  // namespace

void ChatShopController::describe(platform::ClassBuilder<ChatShopController>& b) {
    describeCard(b);
    b.field("chatName", &ChatShopController::chatName)
        .field("bubbles", &ChatShopController::bubbles)
        .op("buyChat", &ChatShopController::buyChat)
        .op("buyEmoji", &ChatShopController::buyEmoji);
}

// Fills the card for pack k. An index outside a list is tolerated: the price becomes 0, the name
// stays as it was and the bubbles are hidden.
void ChatShopController::fillData(int k) {
    index = k;
    const auto& prices = StaticStrings::chatPrices();
    price = k >= 0 && k < static_cast<int>(prices.size()) ? prices[k] : 0;
    if (priceText) priceText->text = shop::formatPrice(price);
    const auto& names = StaticStrings::chatNames();
    if (chatName && k >= 0 && k < static_cast<int>(names.size())) chatName->text = names[k];
    const auto& packs = StaticStrings::chatMessagesExtended();
    // Takes the place of the phrases when k is out of range. It is a named local because the
    // reference below must stay valid through the loop.
    const std::vector<std::string> none;
    const auto& phrases = k >= 0 && k < static_cast<int>(packs.size()) ? packs[k] : none;
    // Goes by the bubbles, not the phrases: with six bubbles and four phrases the last two are
    // hidden, and a seventh phrase would not be shown.
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        if (!bubbles[i]) continue;
        const bool used = i < phrases.size();
        if (used)
            if (auto* t = bubbles[i]->getInChildren<platform::Text>(true)) t->text = phrases[i];
        bubbles[i]->setActive(used);
    }
    if (shop::owns(GameManager::of(device()).myPlayerData.GetChats(), k)) showOwned();
}

void ChatShopController::buyChat() { buy(MyPlayerData::ChatsKey); }
void ChatShopController::buyEmoji() { buy(MyPlayerData::EmojiKey); }

void EmojiShopController::describe(platform::ClassBuilder<EmojiShopController>& b) {
    describeCard(b);
    b.field("parent", &EmojiShopController::parent)
        .field("emojiPerPack", &EmojiShopController::emojiPerPack)
        .field("packsCount", &EmojiShopController::packsCount)
        .op("buyEmoji", &EmojiShopController::buyEmoji);
}

// Fills the card for pack k, taking the sprites and pack sizes from the scene's container first,
// because the picture numbers below depend on them.
void EmojiShopController::fillData(int k) {
    // Without a container the card keeps the values it already has, 12 pictures per pack unless
    // they were set otherwise.
    if (StaticGameVariablesController* c = container(device())) {
        emojiSprites = c->emoji;
        emojiPerPack = c->emojiPerPack;
        packsCount = c->packsCount;
    }
    index = k;
    const auto& prices = StaticStrings::emojisPrices();
    price = k >= 0 && k < static_cast<int>(prices.size()) ? prices[k] : 0;
    if (priceText) priceText->text = shop::formatPrice(price);
    // Without a grid or a template the pictures are left out, but the price and the owned state
    // are still set.
    if (parent && pictureTemplate)
        for (int i = 0; i < emojiPerPack; ++i) {
            platform::Image& img = pictureTemplate(*parent, i);
            // The k + 1 skips the first pack of sprites, which is not sold here. With 12 per pack,
            // card 0 starts at sprite 12, and picture 3 of card 1 is sprite 27.
            const int n = (k + 1) * emojiPerPack + i;
            // Past the end of the sprites the image keeps the picture that the template gave it.
            if (n >= 0 && n < static_cast<int>(emojiSprites.size())) img.picture = emojiSprites[n];
        }
    // Absent "Emoji" reads as "error", which holds no card mark.
    if (shop::owns(GameManager::of(device()).myPlayerData.GetEmoji(), k)) showOwned();
}

void EmojiShopController::buyEmoji() { buy(MyPlayerData::EmojiKey); }

void AddChatBubbles::describe(platform::ClassBuilder<AddChatBubbles>& b) { b.field("parent", &AddChatBubbles::parent); }

void AddChatBubbles::start() {
    if (!parent || !cardTemplate) return;
    const int n = static_cast<int>(StaticStrings::chatNames().size());
    // One card for each chat name; it is filled as soon as the template returns it.
    for (int k = 0; k < n; ++k) cardTemplate(*parent, k).fillData(k);
}

void AddEmojiBubbles::describe(platform::ClassBuilder<AddEmojiBubbles>& b) {
    b.field("parent", &AddEmojiBubbles::parent);
}

void AddEmojiBubbles::start() {
    if (!parent || !cardTemplate) return;
    StaticGameVariablesController* c = container(device());
    const int packs = c ? c->packsCount : 6;
    // One card fewer than there are packs, matching the skipped first pack in fillData: six packs
    // give cards 0 to 4, and card 4 shows sprites 60 to 71, the last of 72.
    for (int k = 0; k <= packs - 2; ++k) cardTemplate(*parent, k).fillData(k);
}

void ChangeStoreTabsColor::describe(platform::ClassBuilder<ChangeStoreTabsColor>& b) {
    b.field("tabs", &ChangeStoreTabsColor::tabs);
}

void ChangeStoreTabsColor::start() {
    // Read before SetSelectectedTab repaints the tabs. The third tab's colour in the scene becomes
    // the colour of the selected tab; with fewer than three tabs the default white stays.
    if (tabs.size() > 2 && tabs[2]) normalColor = tabs[2]->color;
    SetSelectectedTab(2);
}

// Repaints all tabs and switches all pages on each call, so no earlier selection has to be
// remembered. A number that matches no tab leaves them all in otherColor and hides the pages.
void ChangeStoreTabsColor::SetSelectectedTab(int t) {
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
        if (tabs[i]) tabs[i]->color = i == t ? normalColor : otherColor;
    // A loop of its own, because there may be fewer pages than tabs, or none.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (pages[i]) pages[i]->setActive(i == t);
}

LUDO_REGISTER_SCRIPT(ChatShopController)
LUDO_REGISTER_SCRIPT(EmojiShopController)
LUDO_REGISTER_SCRIPT(AddChatBubbles)
LUDO_REGISTER_SCRIPT(AddEmojiBubbles)
LUDO_REGISTER_SCRIPT(ChangeStoreTabsColor)
