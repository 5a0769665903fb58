// CornerHint: follows the corner's frame, the die button and the colour's move rings.
#include "app/scenes/corner_hint.h"

#include "app/art/palette.h"
#include "offline/game_script.h"
#include "offline/pawn_family.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

// Looks up the table once at the start, then derives the hint from the table's state at each
// update, so no event has to be passed to it. Without a label, a table or a valid colour, update
// leaves everything as it is.
void CornerHint::start() { table_ = device().scenes().findObjectOfType<GameScript>(); }

void CornerHint::update() {
    auto* label = gameObject().get<platform::Text>();
    if (!label || !table_ || colour < 0 || colour >= offline::kColours) return;
    GameScript& g = *table_;
    const char* hint = "";
    bool onTurnLine = true;
    platform::SceneObject* frame = g.*GameScript::colourMembers(colour).frame;
    // Tested first, so a colour with all four pawns home keeps this line after the game ends or
    // while others play.
    if (g.inHouse(colour) > 3) {
        hint = "All home!";
    } else if (offline::colourOfTurn(g.playerTurn) < 0) {
        hint = "";  // the game is over
    } else if (frame && frame->activeSelf()) {
        bool ringed = false;
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(colour));
        for (int k = 0; k < offline::kPawnsPerColour; ++k) ringed = ringed || g.border(first + k)->activeSelf();
        if (g.DiceRollButton && g.DiceRollButton->touchable())
            hint = "Tap the die";
        else if (ringed)
            hint = "Move a pawn";
    } else {
        hint = "Waiting";
        // Only the waiting line is muted; the other cases keep the gold colour.
        onTurnLine = false;
    }
    if (label->text != hint) label->text = hint;
    label->color = onTurnLine ? app::palette::kGoldLight : app::palette::kTextMuted;
}

LUDO_REGISTER_SCRIPT(CornerHint)
