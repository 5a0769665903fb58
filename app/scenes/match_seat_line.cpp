// MatchSeatLine: follows the turn, the local die and the local pawns' rings.
#include "app/scenes/match_seat_line.h"

#include "app/art/palette.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/player_avatar_controller.h"
#include "platform/object.h"
#include "platform/widgets.h"

// Sets one seat's status text and colour afresh on each update. The loop looks for the player
// sitting at this seat, and the order of its checks is the priority: finished, left, match over,
// reconnecting, waiting, then on turn. The first check that applies ends the search, and a seat
// with no player keeps an empty, muted line.
void MatchSeatLine::update() {
    auto* label = gameObject().get<platform::Text>();
    if (!label || !gui) return;
    const char* line = "";
    bool onTurn = false;
    bool away = false;
    const int players = static_cast<int>(gui->playerObjects.size());
    for (int i = 0; i < players; ++i) {
        const PlayerObject& p = *gui->playerObjects[i];
        if (gui->seatOf(i) != seat) continue;
        const PlayerAvatarController* panel = seat < static_cast<int>(gui->Players.size()) && gui->Players[seat]
                                                  ? gui->Players[seat]->get<PlayerAvatarController>()
                                                  : nullptr;
        // The name is cleared once a player is out of the game: the line says why.
        if (panel && panel->finished) {
            line = "Finished";
            onTurn = true;
            break;
        }
        if (!p.isActive || (panel && !panel->Active)) {
            line = "Left";
            break;
        }
        // Once the finish window is up, a player who neither finished nor left gets an empty line
        // instead of a turn prompt.
        if (gui->FinishWindowActive) break;
        if (panel && panel->reconnecting) {
            line = "Reconnecting";
            away = true;
            break;
        }
        // The turn is held as a player index, so it is compared with i and not with seat.
        if (i != gui->GetCurrentPlayerIndex()) {
            line = "Waiting";
            break;
        }
        onTurn = true;
        if (seat != 0) {
            line = "Playing";
            break;
        }
        const platform::Button* die = p.dice ? p.dice->get<platform::Button>() : nullptr;
        bool ringed = false;
        for (const auto& pawn : p.pawns)
            if (const platform::Button* b = pawn ? pawn->get<platform::Button>() : nullptr)
                ringed = ringed || b->interactable;
        // The die wins over the pawns; with neither interactable the line stays empty.
        line = die && die->interactable ? "Tap the die" : ringed ? "Move a pawn" : "";
        break;
    }
    if (label->text != line) label->text = line;
    // Red for reconnecting comes first; gold marks both the player on turn and a finished one.
    label->color = away ? app::palette::kRed.light : onTurn ? app::palette::kGoldLight : app::palette::kTextMuted;
}

LUDO_REGISTER_SCRIPT(MatchSeatLine)
