// MatchFeedback: what the match screen shows a player beyond the rules' own objects — "No move" on
// a die whose throw nothing could use, "+1" on a die that throws again, a burst where a pawn is
// captured and a celebration where one reaches home. It only reads the match and draws.
#pragma once

#include <array>

#include "platform/math.h"
#include "platform/script.h"

class GameGUIController;
class LudoGameController;
class LudoPawnController;
class TurnBanner;
namespace platform {
class Image;
class Text;
}  // namespace platform

class MatchFeedback : public platform::Script {
    LUDO_SCRIPT(MatchFeedback)
public:
    static void describe(platform::ClassBuilder<MatchFeedback>&) {}

    static constexpr float kNoteSeconds = 1.4f;
    static constexpr float kBurstSeconds = 0.5f;
    static constexpr float kCelebrationSeconds = 0.8f;
    static constexpr const char* kThirdSixNote = "Third six \u2014 turn lost";

    // Filled by the scene builder, by seat.
    GameGUIController* gui = nullptr;
    LudoGameController* board = nullptr;
    std::array<platform::Text*, 4> note{};  // over each seat's die
    platform::Image* captureBurst = nullptr;
    platform::Image* homeBurst = nullptr;
    // "Your turn" over the board when the local player's turn begins (the match itself plays the
    // turn sound and vibrates, as the switches allow).
    TurnBanner* banner = nullptr;

    void start() override;
    void update() override;

private:
    LudoPawnController* pawn(int seat, int k) const;
    void showNote(int seat, const char* text, bool gold);
    void animate(platform::Image* burst, float& age, float seconds, float grow, float dt);

    std::array<std::array<int, 4>, 4> position_{};
    std::array<std::array<platform::Vec3, 4>, 4> lastAt_{};
    std::array<std::array<bool, 4>, 4> homeComing_{};
    std::array<float, 4> noteAge_{};
    std::array<bool, 4> rolling_{};
    int turnPlayer_ = -1;
    int rolledSeat_ = -1;  // the seat that threw in the current turn
    bool movedSinceThrow_ = false;
    int sixesInTurn_ = 0;  // sixes in a row in the current turn
    bool myTurn_ = false;
    float captureAge_ = 1e9f, homeAge_ = 1e9f;
};
