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
    if (auto* c = device().scenes().find("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>()) {
            emojiSprites = s->emoji;
            emojiPerPack = s->emojiPerPack;
            packsCount = s->packsCount;
        }
    const MyPlayerData& rec = GameManager::of(device()).myPlayerData;
    for (const auto& phrase : StaticStrings::chatMessages()) addPhraseButton(phrase);
    const std::string emoji = rec.GetEmoji();
    for (int p = 0; p < packsCount; ++p) {
        // Shop card p - 1 sells emoji pack p; pack 0 is free.
        if (p >= 1 && !shop::owns(emoji, p - 1)) continue;
        for (int e = 0; e < emojiPerPack; ++e) addEmojiButton(p * emojiPerPack + e);
    }
    const std::string chats = rec.GetChats();
    const auto& packs = StaticStrings::chatMessagesExtended();
    for (int q = 0; q < static_cast<int>(packs.size()); ++q)
        if (shop::owns(chats, q))
            for (const auto& phrase : packs[q]) addPhraseButton(phrase);
}

void ChatWindowController::addPhraseButton(const std::string& phrase) {
    if (!gridView) return;
    auto& o = device().scenes().create("ChatPhrase" + std::to_string(buttons_++), gridView);
    const int k = static_cast<int>(gridView->children().size()) - 1;
    const int columns = std::max(1, phraseColumns);
    const float cellW = gridView->size().x / static_cast<float>(columns);
    o.setLocalPosition(
        {-gridView->size().x / 2 + cellW * (static_cast<float>(k % columns) + 0.5f),
         -gridView->size().y / 2 + gap + (phraseSize.y + gap) * static_cast<float>(k / columns) + phraseSize.y / 2, 0});
    o.setSize(phraseSize);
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

void ChatWindowController::addEmojiButton(int number) {
    if (!horizontalEmojiView) return;
    auto& o = device().scenes().create("ChatEmoji" + std::to_string(number), horizontalEmojiView);
    const int k = static_cast<int>(horizontalEmojiView->children().size()) - 1;
    const platform::Vec2 view = horizontalEmojiView->size();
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
