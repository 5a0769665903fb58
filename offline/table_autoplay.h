// TableAutoplay: what the offline table does without a touch: a lone movable pawn moves by itself
// (as it does online), and a seat the players gave to the computer throws and chooses its pawn
// with the online bot's move choice.
#pragma once

#include <array>

#include "offline/pawn_family.h"
#include "platform/script.h"

class GameScript;

class TableAutoplay : public platform::Script {
    LUDO_SCRIPT(TableAutoplay)
public:
    static void describe(platform::ClassBuilder<TableAutoplay>& b);

    static constexpr float kLonePawnSeconds = 0.35f;  // the ring shows this long before the pawn goes
    static constexpr float kBotThrowSeconds = 0.7f;
    static constexpr float kBotChoiceSeconds = 0.5f;

    std::array<bool, offline::kColours> bot{};  // read from the offline menu's set-up when the scene starts

    void start() override;
    void update() override;

private:
    bool panelShown() const;

    GameScript* table_ = nullptr;
    float waited_ = 0;
};
