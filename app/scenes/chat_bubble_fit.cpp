// ChatBubbleFit: sizes the bubble to its phrase or its emoji.
#include "app/scenes/chat_bubble_fit.h"

#include "platform/object.h"

void ChatBubbleFit::update() {
    // A visible phrase wins over a visible emoji.
    const bool emoji = image && image->activeSelf() && !(text && text->activeSelf());
    const platform::Vec2 want = emoji ? emojiSize : phraseSize;
    platform::SceneObject& bubble = gameObject();
    // `placed_` forces the first layout even when the size already matches.
    if (placed_ && bubble.size().x == want.x && bubble.size().y == want.y) return;
    placed_ = true;
    bubble.setSize(want);
    const platform::Vec3 at = bubble.position();
    // With the left edge at 20, a 380-wide phrase is centred at 210. An `edgeX` of 0 leaves x
    // alone.
    if (edgeX != 0) bubble.setPosition({fromLeft ? edgeX + want.x / 2 : edgeX - want.x / 2, at.y, at.z});
    if (tail) tail->setPosition({tailX, at.y + (tailUp ? -want.y / 2 : want.y / 2), at.z});
}

LUDO_REGISTER_SCRIPT(ChatBubbleFit)
