// ChatWindowController: builds the phrase and emoji buttons and sends the chosen one.
#include "online/match/chat_window_controller.h"

#include <algorithm>

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/static_strings.h"
#include "online/match/match_support.h"
#include "platform/animation.h"
#include "platform/backend.h"
#include "platform/scene.h"
#include "shop/pack_purchase.h"

// Builds the chat buttons once in start and turns a press into a message and a bubble on the local
// screen. Emoji buttons get their place as they are created, while phrase buttons wait for
// layOutPhrases, because a row's spare width can be shared out only when its members are known.
// Each listener carries its phrase or number to a send method, which sends it unless the game is
// offline, closes the window and fills the bubble.
void ChatWindowController::describe(platform::ClassBuilder<ChatWindowController>& b) {
    b.field("gridView", &ChatWindowController::gridView);
    b.field("horizontalEmojiView", &ChatWindowController::horizontalEmojiView);
    b.field("ChatButton", &ChatWindowController::ChatButton);
    b.field("chatWindow", &ChatWindowController::chatWindow);
    b.field("myChatBubble", &ChatWindowController::myChatBubble);
    b.field("myChatBubbleText", &ChatWindowController::myChatBubbleText);
    b.field("myChatBubbleImage", &ChatWindowController::myChatBubbleImage);
    b.field("emojiSprites", &ChatWindowController::emojiSprites);
    b.field("emojiPerPack", &ChatWindowController::emojiPerPack);
    b.field("packsCount", &ChatWindowController::packsCount);
}

void ChatWindowController::start() {
    // The container's emoji settings must replace the fields before the loops below use them;
    // without the container the fields keep the values they had.
    if (auto* c = device().scenes().find("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>()) {
            emojiSprites = s->emoji;
            emojiPerPack = s->emojiPerPack;
            packsCount = s->packsCount;
        }
    const MyPlayerData& rec = GameManager::of(device()).myPlayerData;
    for (const auto& phrase : StaticStrings::chatMessages()) addPhraseButton(phrase);
    const std::string emoji = rec.GetEmoji();
    // Emoji numbers count through all packs, owned or not: with 12 per pack, entry 3 of pack 2 is
    // 27 even if pack 1 was skipped.
    for (int p = 0; p < packsCount; ++p) {
        // Shop card p - 1 sells emoji pack p; pack 0 is free.
        if (p >= 1 && !shop::owns(emoji, p - 1)) continue;
        for (int e = 0; e < emojiPerPack; ++e) addEmojiButton(p * emojiPerPack + e);
    }
    const std::string chats = rec.GetChats();
    const auto& packs = StaticStrings::chatMessagesExtended();
    // Here the pack index is used for the ownership test without the shift made for emoji, so pack
    // 0 also has to be owned.
    for (int q = 0; q < static_cast<int>(packs.size()); ++q)
        if (shop::owns(chats, q))
            for (const auto& phrase : packs[q]) addPhraseButton(phrase);
    layOutPhrases();
}

void ChatWindowController::addPhraseButton(const std::string& phrase) {
    if (!gridView) return;
    auto& o = device().scenes().create("ChatPhrase" + std::to_string(buttons_++), gridView);
    auto& img = o.add<platform::Image>();
    if (phrasePicture)
        img.picture = phrasePicture;
    else
        img.color = platform::Color::rgb(0xffffff, 0.9f);
    auto& t = o.add<platform::Text>();
    t.text = phrase;
    t.fontSize = phraseFontSize;
    t.color = phraseTextColor;
    t.bold = true;
    o.add<platform::Button>().addListener([this, phrase] { SendMessageEvent(phrase); });
}

// Works in two passes: the first breaks the buttons into rows in child order, the second stretches
// and places them, since the row height depends on the final row count.
void ChatWindowController::layOutPhrases() {
    if (!gridView) return;
    const platform::Vec2 view = gridView->size();
    struct Cell {
        platform::SceneObject* button;
        float width;
    };
    std::vector<std::vector<Cell>> rows(1);
    float used = 0;
    for (platform::SceneObject* o : gridView->children()) {
        const platform::Text* t = o->get<platform::Text>();
        const float want = phraseWidth && t ? phraseWidth(t->text) + 2 * phrasePadding : phraseSize.x;
        // The cap at the view's width comes last, so an overlong phrase gets a row to itself,
        // exactly as wide as the view.
        const float w = std::min(view.x, std::max(phraseSize.x, want));
        // With a view 1000 wide, a gap of 10 and buttons of 320, used grows 320, 650, 980; a
        // fourth would need 1310 and opens a new row.
        const float need = rows.back().empty() ? w : used + gap + w;
        if (need > view.x && !rows.back().empty()) {
            rows.emplace_back();
            used = w;
        } else {
            used = need;
        }
        rows.back().push_back({o, w});
    }
    // Only the first row can be empty, as a new one is filled at once; leaving here keeps the code
    // below from dividing by a row size of 0.
    if (rows.back().empty()) return;
    const float n = static_cast<float>(rows.size());
    // The inner min keeps the lower bound from exceeding the upper, as std::clamp requires: a
    // minimum of 96 with a phraseSize.y of 60 gives a fixed height of 60.
    const float h = std::clamp((view.y - gap * (n + 1)) / n, std::min(phraseMinHeight, phraseSize.y), phraseSize.y);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Each row fills the view's width: its spare width is shared out among its buttons.
        float natural = gap * static_cast<float>(rows[r].size() - 1);
        for (const Cell& c : rows[r]) natural += c.width;
        const float extra = (view.x - natural) / static_cast<float>(rows[r].size());
        float x = -view.x / 2;
        const float y = -view.y / 2 + gap + (h + gap) * static_cast<float>(r) + h / 2;
        for (const Cell& c : rows[r]) {
            const float w = c.width + extra;
            c.button->setLocalPosition({x + w / 2, y, 0});
            c.button->setSize({w, h});
            x += w + gap;
        }
    }
}

void ChatWindowController::addEmojiButton(int number) {
    if (!horizontalEmojiView) return;
    auto& o = device().scenes().create("ChatEmoji" + std::to_string(number), horizontalEmojiView);
    // Counts on the new object being among the children already, so the first button has k = 0.
    const int k = static_cast<int>(horizontalEmojiView->children().size()) - 1;
    const platform::Vec2 view = horizontalEmojiView->size();
    // At 1000 wide, with size 90 and gap 10, there are 10 columns of 100; button 13 lands in
    // column 3 of row 1, at x = -500 + 350. The max keeps a narrow view from giving 0 columns.
    const int columns = std::max(1, static_cast<int>(view.x / (emojiSize + gap)));
    const float cellW = view.x / static_cast<float>(columns);
    o.setLocalPosition({-view.x / 2 + cellW * (static_cast<float>(k % columns) + 0.5f),
                        -view.y / 2 + (emojiSize + gap) * static_cast<float>(k / columns) + emojiSize / 2, 0});
    o.setSize({emojiSize, emojiSize});
    auto& img = o.add<platform::Image>();
    if (!emojiSprites.empty())
        img.picture = emojiSprites[std::clamp(number, 0, static_cast<int>(emojiSprites.size()) - 1)];
    o.add<platform::Button>().addListener([this, number] { SendMessageEventEmoji(number); });
}

void ChatWindowController::closeWindow() {
    if (chatWindow) chatWindow->setActive(false);
    if (ChatButton)
        if (auto* t = ChatButton->getInChildren<platform::Text>(true)) t->text = "CHAT";
}

// The bubble is filled from the local choice, not from a reply, so it also works offline. Without
// a backend the sender's id goes out as an empty string.
void ChatWindowController::SendMessageEvent(const std::string& phrase) {
    auto& gm = GameManager::of(device());
    device().log().info("Button Clicked " + phrase);
    if (!gm.offlineMode)
        match::send(device(),
                    protocol::SendChatMessage{phrase, platform::onlineServices(device()).backend
                                                          ? platform::onlineServices(device()).backend->playFabId()
                                                          : std::string()});
    closeWindow();
    if (myChatBubbleImage) myChatBubbleImage->setActive(false);
    if (myChatBubbleText) {
        myChatBubbleText->setActive(true);
        if (auto* t = myChatBubbleText->get<platform::Text>()) t->text = phrase;
    }
    if (myChatBubble) {
        myChatBubble->setActive(true);
        if (auto* a = myChatBubble->get<platform::Animator>()) a->play("MessageBubbleAnimation");
    }
}

// The bubble shows either text or a picture, so each send method hides the other's part before
// filling its own.
void ChatWindowController::SendMessageEventEmoji(int number) {
    auto& gm = GameManager::of(device());
    device().log().info("Button Clicked " + std::to_string(number));
    if (!gm.offlineMode)
        match::send(device(),
                    protocol::SendChatEmojiMessage{number, platform::onlineServices(device()).backend
                                                               ? platform::onlineServices(device()).backend->playFabId()
                                                               : std::string()});
    closeWindow();
    if (myChatBubbleText) myChatBubbleText->setActive(false);
    if (myChatBubbleImage) {
        myChatBubbleImage->setActive(true);
        if (auto* img = myChatBubbleImage->get<platform::Image>(); img && !emojiSprites.empty())
            img->picture = emojiSprites[std::clamp(number, 0, static_cast<int>(emojiSprites.size()) - 1)];
    }
    if (myChatBubble) {
        myChatBubble->setActive(true);
        if (auto* a = myChatBubble->get<platform::Animator>()) a->play("MessageBubbleAnimation");
    }
}

LUDO_REGISTER_SCRIPT(ChatWindowController)
