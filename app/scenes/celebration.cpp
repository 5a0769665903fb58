// Celebration: confetti and flying coins, laid out from fixed per-piece values (no draw from the
// game's random source, which the rules and the scenario files own).
#include "app/scenes/celebration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace {

// A repeatable value in [0, 1) for piece `i` and channel `k`.
float unit(int i, int k) {
    // Unsigned multiplication wraps, so a given piece and channel give the same value on each run.
    // The remainder makes steps of 0.0001, up to 0.9999.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(k) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

// A space goes in wherever the count of digits still to come is a multiple of three: 1234567
// becomes "1 234 567".
std::string withSpaces(long long n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

}  // namespace

void Celebration::start() {
    for (platform::Image* p : confetti)
        if (p) p->gameObject().setActive(false);
    for (platform::Image* c : coins)
        if (c) c->gameObject().setActive(false);
}

// Compares the window's state with the last frame's, so begin() runs once per opening seen here
// and the age advances only while the window shows.
void Celebration::update() {
    const bool shown = watch && watch->activeInHierarchy();
    if (shown && !shown_) begin();
    shown_ = shown;
    if (!shown) return;
    age_ += device().time().deltaTime();
    animate();
}

void Celebration::begin() {
    age_ = 0;
    // Asked once per opening and kept for the whole flight. With no callback, `won` stays 0, so no
    // coin flies and the balance text is left alone.
    coins_ = coinsWon ? coinsWon() : Coins{};
    // The count starts from the amount before the win: 1500 after winning 500 starts at "1 000".
    if (balance && coins_.won > 0) balance->text = withSpaces(coins_.balanceAfter - coins_.won);
}

void Celebration::animate() {
    const float w = platform::kCanvasWidth, h = platform::kCanvasHeight;
    for (int i = 0; i < static_cast<int>(confetti.size()); ++i) {
        platform::Image* p = confetti[i];
        if (!p) continue;
        // Each piece waits up to 0.8 s of its own; until then t is negative and it stays hidden.
        const float delay = unit(i, 0) * 0.8f, t = age_ - delay;
        const bool on = t >= 0 && age_ < kConfettiSeconds;
        if (p->gameObject().activeSelf() != on) p->gameObject().setActive(on);
        if (!on) continue;
        const float speed = 520 + 380 * unit(i, 1);
        const float x = w * unit(i, 2) + 60 * std::sin(t * (2 + 3 * unit(i, 3)) + 6 * unit(i, 4));
        // Starts 40 units above the canvas. At the slowest speed, 520, a piece is at most at 1624
        // after 3.2 s, so it fades out in mid-air.
        const float y = -40 + speed * t;
        p->gameObject().setPosition({x, std::min(y, h + 40), 0});
        p->gameObject().setRotation(t * (180 + 360 * unit(i, 5)) * (i % 2 ? 1.0f : -1.0f));
        // Opaque until the last 0.6 s, then fades: at age 2.9 alpha is 0.5.
        p->color.a = std::clamp((kConfettiSeconds - age_) / 0.6f, 0.0f, 1.0f);
    }
    const int n = static_cast<int>(coins.size());
    for (int i = 0; i < n; ++i) {
        platform::Image* c = coins[i];
        if (!c) continue;
        // Coins leave one gap apart: coin 2 starts at 0.3 + 0.16 = 0.46 s and lands at 1.36 s,
        // when t reaches 1 and hides it.
        const float t = (age_ - 0.3f - i * kCoinGap) / kCoinSeconds;
        const bool on = coins_.won > 0 && t >= 0 && t < 1;
        if (c->gameObject().activeSelf() != on) c->gameObject().setActive(on);
        if (!on) continue;
        // An arc from the prize to the balance, easing in as it lands.
        const float e = t * t * (3 - 2 * t);
        const platform::Vec3 a = coins_.from, b = coins_.to;
        // The lift is zero at both ends and 160 units halfway; it is subtracted because y grows
        // downwards.
        const float lift = 160 * std::sin(e * 3.14159265f);
        c->gameObject().setPosition({a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e - lift, 0});
        const float s = 1.0f - 0.35f * e;
        c->gameObject().setLocalScale({s, s, 1});
    }
    if (balance && coins_.won > 0 && n > 0) {
        // The balance takes each coin's share as it lands.
        const float landed = std::clamp((age_ - 0.3f - kCoinSeconds) / (kCoinGap * (n - 1) + 0.001f), 0.0f, 1.0f);
        // A steady ramp from the first landing at 1.2 s to the last. The added 0.001 keeps the
        // divisor above zero when there is a single coin.
        const long long shown =
            coins_.balanceAfter - coins_.won + static_cast<long long>(std::llround(coins_.won * landed));
        balance->text = withSpaces(age_ < 0.3f + kCoinSeconds ? coins_.balanceAfter - coins_.won : shown);
    }
}

namespace app {

// The caller still has to set `coinsWon` and `balance`; without them only the confetti plays.
Celebration& makeCelebration(platform::Device& d, const std::string& name, platform::SceneObject& window,
                             int coinCount) {
    auto& c = kit::object(d, name, &window, {0, 0, 0}, {0, 0}).add<Celebration>();
    c.watch = &window;
    const platform::Color colours[] = {palette::kGold,
                                       palette::kPlayers[0].base,
                                       palette::kPlayers[1].base,
                                       palette::kPlayers[2].base,
                                       palette::kPlayers[3].base,
                                       platform::Color::rgb(0xffffff)};
    for (int i = 0; i < 36; ++i) {
        // Every third piece is a round dot, the rest are strips. As colours repeat every six, dots
        // only get entries 0 and 3.
        const platform::Vec2 size = i % 3 == 0 ? platform::Vec2{18, 18} : platform::Vec2{14, 30};
        platform::Image& piece = kit::picture(d, name + "Confetti" + std::to_string(i), &window, {0, 0, 0}, size,
                                              i % 3 == 0 ? art::kCircle : "", colours[i % 6]);
        piece.gameObject().setActive(false);
        c.confetti.push_back(&piece);
    }
    for (int i = 0; i < coinCount; ++i) {
        platform::Image& coin =
            kit::picture(d, name + "Coin" + std::to_string(i), &window, {0, 0, 0}, {64, 64}, "icon_coin");
        coin.gameObject().setActive(false);
        c.coins.push_back(&coin);
    }
    return c;
}

}  // namespace app

LUDO_REGISTER_SCRIPT(Celebration)
