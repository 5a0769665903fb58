// Animation controllers: picture-frame states switched by named booleans.
#include "platform/animation.h"

#include <cmath>
#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace platform {

namespace {
// Plays picture-frame animations as a small state machine. setBool stores named values, and
// advance tests the transitions against them, moves the state's clock on and puts the due frame
// into the object's Image. current_ is an index into states_, negative while there is no state;
// states are replaced but not removed here, so it stays valid. kNoState gives currentState
// something to refer to when there is none.
const std::string kNoState;
}

void Animator::addState(std::string name, std::vector<PictureRef> frames, float fps, bool loop) {
    for (auto& s : states_)
        if (s.name == name) {
            // Replacing in place keeps the state's index, so current_ and the running clock are
            // unaffected.
            s.frames = std::move(frames);
            s.fps = fps;
            s.loop = loop;
            return;
        }
    states_.push_back({std::move(name), std::move(frames), fps, loop});
    // The first state added becomes the current one until another is chosen.
    if (current_ < 0) current_ = 0;
}

void Animator::addTransition(std::string from, std::string to, std::string boolName, bool value) {
    transitions_.push_back({std::move(from), std::move(to), std::move(boolName), value});
}

void Animator::setDefaultState(std::string_view name) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            current_ = static_cast<int>(i);
            stateTime_ = 0;
            return;
        }
    device().log().error("Animator on \"" + gameObject().name() + "\" has no state \"" + std::string(name) + "\"");
}

void Animator::setBool(std::string_view name, bool value) {
    for (auto& p : params_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    params_.push_back({std::string(name), value});
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return p.value;
    // A name that was never set reads as false, so a transition waiting for false can fire without
    // any setBool.
    return false;
}

void Animator::play(std::string_view state) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) {
            current_ = static_cast<int>(i);
            stateTime_ = 0;
            // Shows the first frame at once instead of waiting for the next advance.
            if (auto* img = gameObject().get<Image>(); img && !states_[i].frames.empty())
                img->picture = states_[i].frames.front();
            return;
        }
    device().log().error("Animator on \"" + gameObject().name() + "\" has no state \"" + std::string(state) + "\"");
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : kNoState;
}

void Animator::advance(float dt) {
    if (states_.empty()) return;
    const std::string& now = currentState();
    for (const auto& t : transitions_) {
        // An empty from matches every state. Skipping a transition to the current state keeps such
        // a rule from restarting its target on each call.
        if (t.to == now || (!t.from.empty() && t.from != now) || getBool(t.boolName) != t.value) continue;
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i].name == t.to) {
                current_ = static_cast<int>(i);
                stateTime_ = 0;
            }
        // At most one transition is taken per call, so the order in which they were added decides
        // between several that match.
        break;
    }
    if (current_ < 0) return;
    const State& s = states_[static_cast<std::size_t>(current_)];
    stateTime_ += dt * speed;
    if (s.frames.empty()) return;
    const int n = static_cast<int>(s.frames.size());
    int frame = static_cast<int>(std::floor(stateTime_ * s.fps));
    // With 4 frames, frame 5 loops to 1 or stays at 3 without looping. Adding n handles a negative
    // frame, as from a negative speed: -1 becomes 3.
    frame = s.loop ? ((frame % n) + n) % n : std::min(std::max(frame, 0), n - 1);
    if (auto* img = gameObject().get<Image>()) img->picture = s.frames[static_cast<std::size_t>(frame)];
}

}  // namespace platform
