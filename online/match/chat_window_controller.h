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

    // How the window's buttons look, set by the scene: phrase buttons fill gridView in
    // phraseColumns columns from its top edge, emoji buttons fill horizontalEmojiView in rows that
    // fit its width.
    platform::PictureRef phrasePicture;
    platform::Vec2 phraseSize{320, 60};
    int phraseColumns = 3;
    float phraseFontSize = 26;
    platform::Color phraseTextColor = platform::Color::rgb(0x000000);
    float emojiSize = 90;
    float gap = 10;

    void start() override;
    void SendMessageEvent(const std::string& phrase);
    void SendMessageEventEmoji(int number);

private:
    void addPhraseButton(const std::string& phrase);
    void addEmojiButton(int number);
    void closeWindow();
    int buttons_ = 0;
};
