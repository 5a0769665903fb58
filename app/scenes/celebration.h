// Celebration: the results screens' cheer in both games: confetti falls over the window when it
// opens, and where the player won coins, coins fly from the prize to the balance, which counts up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/script.h"

namespace platform {
class Device;
class Image;
class SceneObject;
class Text;
}  // namespace platform

class Celebration : public platform::Script {
    LUDO_SCRIPT(Celebration)
public:
    static void describe(platform::ClassBuilder<Celebration>&) {}

    static constexpr float kConfettiSeconds = 3.2f;
    static constexpr float kCoinSeconds = 0.9f;  // one coin's flight
    static constexpr float kCoinGap = 0.08f;     // between two coins' starts

    platform::SceneObject* watch = nullptr;  // the results window: the cheer starts when it shows
    std::vector<platform::Image*> confetti;
    std::vector<platform::Image*> coins;
    platform::Text* balance = nullptr;

    // What the coins do, asked when the window shows: none fly when `won` is 0.
    struct Coins {
        long long won = 0, balanceAfter = 0;
        platform::Vec3 from{}, to{};
    };
    std::function<Coins()> coinsWon;

    void start() override;
    void update() override;

private:
    void begin();
    void animate();

    bool shown_ = false;
    float age_ = 1e9f;
    Coins coins_;
};

namespace app {
// Confetti pieces (and `coinCount` coins) made hidden under `window`, drawn over what it holds.
Celebration& makeCelebration(platform::Device& d, const std::string& name, platform::SceneObject& window,
                             int coinCount);
}  // namespace app
