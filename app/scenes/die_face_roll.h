// DieFaceRoll: shows a die face as a short tumble through the rolling frames each time the face
// is shown, then settles on the face.
#pragma once

#include <array>

#include "platform/picture.h"
#include "platform/script.h"

class DieFaceRoll : public platform::Script {
    LUDO_SCRIPT(DieFaceRoll)
public:
    static void describe(platform::ClassBuilder<DieFaceRoll>& b) { b.field("face", &DieFaceRoll::face); }

    static constexpr int kFrames = 8;
    static constexpr float kRollSeconds = 0.3f;
    int face = 1;

    void start() override;
    void update() override;

private:
    std::array<platform::PictureRef, kFrames> rolling_;
    platform::PictureRef settled_;
    unsigned long long lastFrame_ = 0;
    float shownFor_ = 0;
};
