// ChatBubbleFit: a chat bubble as wide as what it holds — a phrase gets a wide bubble, an emoji a
// round one it fills.
#pragma once

#include "platform/math.h"
#include "platform/script.h"

class ChatBubbleFit : public platform::Script {
    LUDO_SCRIPT(ChatBubbleFit)
public:
    static void describe(platform::ClassBuilder<ChatBubbleFit>& b) {
        b.field("text", &ChatBubbleFit::text);
        b.field("image", &ChatBubbleFit::image);
    }

    platform::SceneObject* text = nullptr;   // the phrase label
    platform::SceneObject* image = nullptr;  // the emoji image
    platform::Vec2 phraseSize{380, 130};
    platform::Vec2 emojiSize{170, 160};

    void update() override;
};
