// TurnBanner: the "Your turn" banner over the middle of the board in both games: it pops in when a
// player's turn begins and fades, so that a player who looked away sees whose turn it is.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/script.h"

namespace platform {
class Device;
class Image;
class Text;
}  // namespace platform

class TurnBanner : public platform::Script {
    LUDO_SCRIPT(TurnBanner)
public:
    static void describe(platform::ClassBuilder<TurnBanner>&) {}

    static constexpr float kSeconds = 1.6f;
    platform::Image* plate = nullptr;
    platform::Text* text = nullptr;

    // Shows `words` from now for kSeconds.
    void show(const std::string& words);
    bool shown() const { return age_ < kSeconds; }
    void start() override;
    void update() override;

private:
    float age_ = kSeconds;
};

namespace app {
// A hidden banner at `at` (the board's middle), drawn over what is made before it.
TurnBanner& makeTurnBanner(platform::Device& d, const std::string& name, platform::Vec3 at);
}  // namespace app
