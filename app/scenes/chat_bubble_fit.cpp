// ChatBubbleFit: sizes the bubble to its phrase or its emoji.
#include "app/scenes/chat_bubble_fit.h"

#include "platform/object.h"

void ChatBubbleFit::update() {
    const bool emoji = image && image->activeSelf() && !(text && text->activeSelf());
    const platform::Vec2 want = emoji ? emojiSize : phraseSize;
    if (gameObject().size().x != want.x || gameObject().size().y != want.y) gameObject().setSize(want);
}

LUDO_REGISTER_SCRIPT(ChatBubbleFit)
