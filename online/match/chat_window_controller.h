// ChatWindowController: the chat window's phrase and emoji buttons, and sending them.
#pragma once

#include <functional>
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

    // How the window's buttons look, set by the scene. Phrase buttons fill gridView in rows from its
    // top edge, each as wide as its phrase on one line (phraseWidth, the text's width at
    // phraseFontSize; phraseSize.x without it) and every row stretched to the view's width; rows
    // get lower, never the text smaller, when the phrases would not fit the view's height. Emoji
    // buttons fill horizontalEmojiView in rows that fit its width.
    platform::PictureRef phrasePicture;
    platform::Vec2 phraseSize{320, 60};  // the narrowest and the tallest phrase button
    std::function<float(const std::string&)> phraseWidth;
    float phrasePadding = 28;    // between a phrase and its button's sides
    float phraseMinHeight = 96;  // the lowest a row gets on a full window
    float phraseFontSize = 26;
    platform::Color phraseTextColor = platform::Color::rgb(0x000000);
    float emojiSize = 90;
    float gap = 10;

    void start() override;
    void SendMessageEvent(const std::string& phrase);
    void SendMessageEventEmoji(int number);

private:
    void addPhraseButton(const std::string& phrase);
    void layOutPhrases();
    void addEmojiButton(int number);
    void closeWindow();
    int buttons_ = 0;
};
