// ChatBubbleFit: a chat bubble as wide as what it holds — a phrase gets a wide bubble, an emoji a
// round one it fills — that grows from the screen's edge beside its sender's picture, with a tail
// on its edge pointing at that picture.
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
    platform::Vec2 emojiSize{150, 140};
    platform::SceneObject* tail = nullptr;  // a turned square half under the bubble's edge
    float edgeX = 0;                        // the bubble's outer edge stays at this x
    bool fromLeft = true;                   // that edge is the bubble's left one
    float tailX = 0;                        // the x of the sender's picture
    bool tailUp = true;                     // the sender is above the bubble (the tail on its top edge)

    void update() override;

private:
    bool placed_ = false;
};
