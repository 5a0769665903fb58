// TableAutoplay: lone pawns and computer seats of the offline table, through the table's own
// buttons, so every rule runs as it does for a touch.
#include "offline/table_autoplay.h"

#include "offline/bot_choice.h"
#include "offline/game_script.h"
#include "offline/offline_seats.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

// Plays in a player's place by clicking the table's pawn and dice buttons after a short wait. Each
// update finds the colour on turn and counts its ringed, touchable pawns, then moves a pawn,
// throws for a computer seat or stays idle. The pawn and dice waits share one timer, and nothing
// happens unless start found a table.
void TableAutoplay::describe(platform::ClassBuilder<TableAutoplay>&) {}

void TableAutoplay::start() {
    table_ = device().scenes().findObjectOfType<GameScript>();
    for (int c = 0; c < offline::kColours; ++c) bot[c] = offline::seatIsBot(device(), c);
}

bool TableAutoplay::panelShown() const {
    return (table_->confirmScreen && table_->confirmScreen->activeSelf()) ||
           (table_->gameCompletedScreen && table_->gameCompletedScreen->activeSelf());
}

void TableAutoplay::update() {
    // A finger on the table (a pawn held to see where it lands) waits for the player.
    if (!table_ || panelShown() || device().input().pressedButton()) {
        waited_ = 0;
        return;
    }
    const int colour = offline::colourOfTurn(table_->playerTurn);
    if (colour < 0) return;
    const int first = offline::firstPawnOf(static_cast<offline::Colour>(colour));
    int ringed = 0, lone = -1;
    for (int k = 0; k < offline::kPawnsPerColour; ++k) {
        const int p = first + k;
        // lone ends up as the last match, so it identifies the pawn only when ringed is 1.
        if (table_->border(p) && table_->border(p)->activeSelf() && table_->button(p) && table_->button(p)->touchable())
            ++ringed, lone = p;
    }
    const float dt = device().time().deltaTime();
    if (ringed > 0 && (ringed == 1 || bot[colour])) {
        waited_ += dt;
        // The seat picks the delay, not the pawn count: a computer seat with a single ringed pawn
        // still waits 0.5 s, not 0.35 s.
        if (waited_ < (bot[colour] ? kBotChoiceSeconds : kLonePawnSeconds)) return;
        waited_ = 0;
        const int p = ringed == 1 ? lone : offline::botPawnChoice(*table_, colour, table_->selectDiceNumAnimation);
        // A negative choice clicks nothing; the timer is already back at zero, so the next try
        // comes after another full wait.
        if (p >= 0) table_->button(p)->click();
        return;
    }
    const bool dieReady =
        table_->DiceRollButton && table_->DiceRollButton->touchable() && device().tweens().running() == 0;
    if (ringed == 0 && bot[colour] && dieReady) {
        waited_ += dt;
        if (waited_ < kBotThrowSeconds) return;
        waited_ = 0;
        table_->DiceRollButton->click();
        return;
    }
    // With nothing to do the wait starts over, so time left from an earlier situation cannot
    // shorten the next delay.
    waited_ = 0;
}

LUDO_REGISTER_SCRIPT(TableAutoplay)
