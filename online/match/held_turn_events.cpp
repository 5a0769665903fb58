// LudoGameController: other players' turn events and departures, held in arrival order until the
// match reaches the turn they belong to, then applied in that order on every device.
#include <string>

#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/match_support.h"
#include "online/match/protocol/event_codes.h"
#include "online/match/protocol/event_messages.h"
#include "online/match/replay/match_recorder.h"
#include "platform/scene.h"
#include "rules/match_codes.h"

namespace {

// The player index an event names as its actor, or -1 when the content is not of its kind.
int namedPlayer(const platform::RoomEvent& event, const GameGUIController& gui) {
    if (auto m = protocol::read<protocol::DiceRoll>(event)) return m->playerIndex;
    if (auto m = protocol::read<protocol::PawnMove>(event)) return m->playerIndex;
    if (auto m = protocol::read<protocol::PawnRemove>(event)) return m->playerIndex;
    if (auto m = protocol::read<protocol::NextPlayerTurn>(event)) return m->playerIndex;
    if (auto m = protocol::read<protocol::FinishedGame>(event)) return gui.GetPlayerPosition(m->playerId);
    return -1;
}

}  // namespace

int LudoGameController::checkedSender(const platform::RoomEvent& event, const std::string& sender) const {
    const auto drop = [&](const std::string& why) {
        device().log().warning("Dropped event " + std::to_string(event.code) + " from \"" + sender + "\": " + why);
        return -1;
    };
    if (!gUIController) return drop("no match is running");
    const int index = gUIController->GetPlayerPosition(sender);
    if (sender.empty() || index < 0) return drop("not a player of this match");
    const int named = namedPlayer(event, *gUIController);
    if (named < 0) return drop("malformed content");
    // The room service stamps the sender: another device cannot throw, move or finish for someone else.
    if (named != index) return drop("it names player index " + std::to_string(named));
    return index;
}

void LudoGameController::receiveTurnEvent(const platform::RoomEvent& event) {
    receiveTurnEvent(event, match::senderId(device(), event.senderActor));
}

void LudoGameController::receiveTurnEvent(const platform::RoomEvent& event, const std::string& senderId) {
    const int sender = checkedSender(event, senderId);
    if (sender < 0) return;
    held_.push_back({event, sender, false});
    applyHeld();
}

void LudoGameController::receivePass(const platform::RoomEvent& event) {
    const auto* index = std::get_if<int32_t>(&event.content);
    const int players = static_cast<int>(GameManager::of(device()).playerObjects.size());
    if (!gUIController || !index || *index < 0 || *index >= players) {
        device().log().warning("Dropped a malformed pass of a turn");
        return;
    }
    held_.push_back({event, *index, false});
    applyHeld();
}

bool LudoGameController::busy() const {
    return diceRolling() || isInvoking("sendFinishTurnWithDelay") || isInvoking("RollDiceWithDelay") ||
           isInvoking("MoveBotPawnWithDelay");
}

void LudoGameController::receiveDeparture(int playerIndex) {
    held_.push_back({{}, playerIndex, true});
    applyHeld();
}

bool LudoGameController::diceRolling() const {
    for (const auto& p : GameManager::of(device()).playerObjects)
        if (platform::SceneObject* d = p->dice)
            if (const auto* die = d->get<GameDiceController>(); die && die->rolling()) return true;
    return false;
}

bool LudoGameController::due(const Held& h) const {
    if (!gUIController || !atRest() || diceRolling()) return false;
    if (h.departure) return true;
    if (!gUIController->AllPlayersReady) return false;
    if (h.sender == gUIController->GetCurrentPlayerIndex()) return true;
    // The last one still playing ends its own match (everyone else left or finished): that finish
    // comes outside its turn.
    return h.event.code == protocol::codeOf(EnumPhoton::FinishedGame) && gUIController->onlyOneStillPlaying(h.sender);
}

void LudoGameController::apply(const Held& h) {
    // The match is kept as this device played it: each held item in its place among the device's own
    // events, which take effect at once (a departure held behind a throw, say, after its move).
    MatchRecorder& kept = MatchRecorder::of(device());
    const auto& players = GameManager::of(device()).playerObjects;
    if (!h.departure)
        kept.applied(device(), h.event);
    else if (h.sender >= 0 && h.sender < static_cast<int>(players.size()))
        kept.departed(device(), players[h.sender]->id);
    if (h.departure)
        gUIController->departureReached(h.sender);
    else if (protocol::isBoardEvent(h.event.code))
        applyBoardEvent(h.event);
    else
        gUIController->applyEvent(h.event);
}

void LudoGameController::applyHeld() {
    if (applying_) return;  // an applied event that leads here again is served by the loop below
    applying_ = true;
    while (!held_.empty()) {
        if (gUIController && gUIController->FinishWindowActive) {
            for (const Held& h : held_)
                if (!h.departure)
                    device().log().info("Dropped event " + std::to_string(h.event.code) + " of player index " +
                                        std::to_string(h.sender) + ": the match is over");
            held_.clear();
            break;
        }
        if (!due(held_.front())) break;
        const Held h = held_.front();
        held_.pop_front();
        apply(h);
    }
    applying_ = false;
}
