// ChatWindowController: the chat window's phrase and emoji buttons, and sending them.
#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/script.h"
#include "platform/widgets.h"

class ChatWindowController : public platform::Script {
    LUDO_SCRIPT(ChatWindowController)
public:
    static void describe(platform::ClassBuilder<ChatWindowController>& b);

    platform::SceneObject* gridView = nullptr;
    platform::SceneObject* horizontalEmojiView = nullptr;
    platform::SceneObject* ChatButton = nullptr;
    platform::SceneObject* chatWindow = nullptr;
    platform::SceneObject* myChatBubble = nullptr;
    platform::SceneObject* myChatBubbleText = nullptr;
    platform::SceneObject* myChatBubbleImage = nullptr;
    std::vector<platform::PictureRef> emojiSprites;
    int emojiPerPack = 12;
    int packsCount = 6;

    void start() override;
    void SendMessageEvent(const std::string& phrase);
    void SendMessageEventEmoji(int number);

private:
    void addPhraseButton(const std::string& phrase);
    void addEmojiButton(int number);
    void closeWindow();
    int buttons_ = 0;
};
