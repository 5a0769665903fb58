// TableFeedback: what the offline table shows a player beyond the rules' own objects — the last
// throw in each corner, "No move" and "+1" notes, a status line, a capture's slide home with a
// burst, a pawn's arrival home, and the ranking on the result and game-over panels. It only reads
// the table's state and draws; it changes no rule.
#pragma once

#include <array>
#include <string>

#include "offline/pawn_family.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/script.h"

class GameScript;
class TurnBanner;
namespace platform {
class AudioSource;
}
namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

class TableFeedback : public platform::Script {
    LUDO_SCRIPT(TableFeedback)
public:
    static void describe(platform::ClassBuilder<TableFeedback>& b) { b.field("status", &TableFeedback::status); }

    static constexpr float kNoteSeconds = 1.4f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kBurstSeconds = 0.5f;
    static constexpr float kCelebrationSeconds = 0.8f;

    // Filled by the scene builder; indexed by colour (offline::Colour) or pawn.
    platform::Text* status = nullptr;
    std::array<std::string, offline::kColours> names;             // the seat names players see
    std::array<platform::Image*, offline::kColours> slot{};       // a corner's die slot: shows its last throw
    std::array<platform::Text*, offline::kColours> note{};        // "No move" / "+1" beside a corner's die
    std::array<platform::Text*, offline::kColours> place{};       // the place on a colour's result panel
    std::array<platform::SceneObject*, offline::kPawns> looks{};  // the drawn part of each pawn
    platform::Image* captureBurst = nullptr;
    platform::Image* homeBurst = nullptr;
    struct Row {
        platform::SceneObject* row = nullptr;  // its place's medal is drawn on it
        platform::Image* pawn = nullptr;
        platform::Text* name = nullptr;
    };
    std::array<Row, offline::kColours> ranking{};  // the game-over panel's rows
    // The info cards of empty corners (two and three players); any may be absent.
    platform::Image* lastThrowFace = nullptr;
    platform::Text* lastThrowName = nullptr;
    platform::Image* turnPawn = nullptr;
    platform::Text* turnName = nullptr;
    // The turn cue: a banner over the board and a sound (as the sound switch allows) when the die
    // comes to a person's corner; the table's own blink gives the vibration.
    TurnBanner* banner = nullptr;
    platform::AudioSource* turnSound = nullptr;

    void start() override;
    void update() override;

    // "1st", "2nd", "3rd", "4th".
    static const char* placeName(int place);

private:
    int dieColour() const;
    void watchThrows(float dt);
    void watchPawns(float dt);
    void watchRanking();
    void writeStatus();
    void watchTurn();
    void showNote(int colour, const char* text, platform::Color color);
    void animateBurst(platform::Image* burst, float& age, float seconds, float grow);

    GameScript* table_ = nullptr;
    std::array<platform::PictureRef, 7> faces_{};
    std::array<platform::PictureRef, offline::kColours> pawnPictures_{};
    // Throws.
    int thrower_ = -1, shownFace_ = 0;
    float faceAge_ = 0;       // how long the face has been shown
    bool announced_ = false;  // the throw has been told (the die has stopped)
    bool ringSeen_ = false;
    std::array<int, offline::kColours> lastThrow_{};
    std::array<float, offline::kColours> noteAge_{};
    int noteColour_ = -1;
    bool noteIsPass_ = false;
    // Pawns.
    std::array<int, offline::kPawns> steps_{};
    std::array<platform::Vec3, offline::kPawns> lastAt_{};
    std::array<float, offline::kPawns> slideAge_{};
    std::array<platform::Vec3, offline::kPawns> slideFrom_{};
    std::array<bool, offline::kPawns> homeComing_{};
    std::array<float, offline::kPawns> cheerAge_{};
    float captureAge_ = 1e9f, homeAge_ = 1e9f;
    // Ranking: colours in the order their result panels appeared.
    std::array<int, offline::kColours> ranked_{};
    int rankedCount_ = 0;
    int cuedColour_ = -1;  // the colour the turn cue last went to
    std::array<bool, offline::kColours> bot_{};
    bool rowsFilled_ = false;
    char statusText_[96] = {};
};
