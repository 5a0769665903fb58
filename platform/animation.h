// Animation controllers: named states of picture frames, named booleans that switch states, speed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace platform {

// Drives the picture of the Image on its object. A state is a list of frames shown at `fps`
// (times the controller's speed), looping or holding its last frame. Transitions switch state when
// a named boolean takes a value; they are checked every frame, the first that matches wins.
class Animator : public Component {
public:
    float speed = 1;

    void addState(std::string name, std::vector<PictureRef> frames, float fps, bool loop);
    // `from` = "" means from any state.
    void addTransition(std::string from, std::string to, std::string boolName, bool value);
    void setDefaultState(std::string_view name);

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // Switches to the state now, from its first frame. An unknown state logs a line.
    void play(std::string_view state);
    const std::string& currentState() const;
    // Seconds spent in the current state (scaled by speed).
    float stateTime() const { return stateTime_; }

    // Called by the device each frame for active animators.
    void advance(float dt);

private:
    struct State {
        std::string name;
        std::vector<PictureRef> frames;
        float fps = 12;
        bool loop = true;
    };
    struct Transition {
        std::string from, to, boolName;
        bool value;
    };
    struct Param {
        std::string name;
        bool value;
    };
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<Param> params_;
    int current_ = -1;
    float stateTime_ = 0;
};

}  // namespace platform
