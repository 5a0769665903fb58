// The shop's cards: a chat-pack card (ChatShopController) and an emoji-pack card
// (EmojiShopController), the scripts that create one card per pack (AddChatBubbles,
// AddEmojiBubbles), and the shop's tabs (ChangeStoreTabsColor).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace shop {
// What a card does after a purchase: marks itself owned, or says why it could not be bought.
class PackCard : public platform::Script {
public:
    platform::Text* priceText = nullptr;
    platform::Button* button = nullptr;
    platform::Text* buttonText = nullptr;
    platform::Text* messageText = nullptr;               // the shop's line for what went wrong (may be null)
    platform::SceneObject* tooFewCoinsDialog = nullptr;  // the shop's own; GameManager's dialog when null
    // The question before a purchase ("Buy ... for 1 000 coins?", its buy button) and the note after it
    // (what was bought and the new balance). Without them a purchase happens on the first press.
    platform::SceneObject* confirmDialog = nullptr;
    platform::Text* confirmText = nullptr;
    platform::Button* confirmButton = nullptr;
    platform::SceneObject* boughtDialog = nullptr;
    platform::Text* boughtText = nullptr;
    std::string packName;  // what the player buys, as the dialogs name it
    int price = 0;
    int index = 0;

protected:
    // Asks first, then buys card `index` of the record text under `key` at `price`.
    void buy(const char* key);
    void showOwned();

private:
    void purchase(const char* key);
};
}  // namespace shop

class ChatShopController : public shop::PackCard {
    LUDO_SCRIPT(ChatShopController)
public:
    static void describe(platform::ClassBuilder<ChatShopController>& b);

    platform::Text* chatName = nullptr;
    std::vector<platform::SceneObject*> bubbles;  // six, each with a label inside

    void fillData(int k);
    void buyChat();
    // The emoji purchase, with this card's own price and number.
    void buyEmoji();
};

class EmojiShopController : public shop::PackCard {
    LUDO_SCRIPT(EmojiShopController)
public:
    static void describe(platform::ClassBuilder<EmojiShopController>& b);

    platform::SceneObject* parent = nullptr;  // the grid that receives the pictures
    // The picture template: makes picture number i of the pack under `parent`.
    std::function<platform::Image&(platform::SceneObject& parent, int i)> pictureTemplate;
    std::vector<platform::PictureRef> emojiSprites;
    int emojiPerPack = 12;
    int packsCount = 6;

    void fillData(int k);
    void buyEmoji();
};

class AddChatBubbles : public platform::Script {
    LUDO_SCRIPT(AddChatBubbles)
public:
    static void describe(platform::ClassBuilder<AddChatBubbles>& b);
    platform::SceneObject* parent = nullptr;
    // The card template: makes card k under `parent`.
    std::function<ChatShopController&(platform::SceneObject& parent, int k)> cardTemplate;
    void start() override;
};

class AddEmojiBubbles : public platform::Script {
    LUDO_SCRIPT(AddEmojiBubbles)
public:
    static void describe(platform::ClassBuilder<AddEmojiBubbles>& b);
    platform::SceneObject* parent = nullptr;
    std::function<EmojiShopController&(platform::SceneObject& parent, int k)> cardTemplate;
    void start() override;
};

class ChangeStoreTabsColor : public platform::Script {
    LUDO_SCRIPT(ChangeStoreTabsColor)
public:
    static void describe(platform::ClassBuilder<ChangeStoreTabsColor>& b);
    std::vector<platform::Image*> tabs;
    platform::Color normalColor = platform::Color::white();
    platform::Color otherColor = platform::Color::rgb(0x003378);
    // The pages the tabs show (one per tab; may be empty): the selected tab's page is shown.
    std::vector<platform::SceneObject*> pages;

    void start() override;
    void SetSelectectedTab(int t);
};
