// The room service's referee of one room's match: the dice it draws (RoomDice) and the match's
// rules run on every event as it passes (rules::MatchReferee), from the terms the devices report
// and the room's own properties. A refused event goes back to its sender with the reason and
// never reaches the others. Where the devices draw their own throws, everything but the throw's
// value is checked all the same: the turn order, the moves, the finishes and so the places paid.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/rooms.h"
#include "services/rooms/room_dice.h"

namespace rules {
class MatchReferee;
}

namespace services {

class RoomReferee {
public:
    // `drawDice` false: the devices draw the throws (no secret seed, no reveal).
    explicit RoomReferee(std::string roomName, std::string secretSeedHex = {}, bool drawDice = true);
    ~RoomReferee();

    RoomDice& dice() { return dice_; }
    // `room` is the room as it stands (its properties and members).
    EventVerdict onEvent(const platform::RoomState& room, const std::string& senderId, uint8_t code,
                         const platform::EventContent& content);
    void playerEntered(const std::string& id) { everIn_.insert(id); }
    void playerLeft(const std::string& id);
    // The id of the human whose turn the match waits for (empty: no match refereed, over, or a bot).
    std::string awaitedPlayer() const;
    // Ends the turn of that player, who is away, as its own NextPlayerTurn would; its index, or -1
    // when it is not that player's turn.
    int passTurnOf(const std::string& id);
    // The secret seed, once: when the match is over, or every player who sent a seed is done.
    std::optional<std::string> takeReveal();
    // The match as refereed (none before the first device reported its terms, or after the
    // devices disagreed on them).
    const rules::MatchReferee* match() const { return match_.get(); }
    // The turn countdown the devices count, in seconds, as their terms said (none: they did not say).
    std::optional<double> turnSeconds() const { return turnSeconds_; }

private:
    EventVerdict terms(const platform::RoomState& room, const std::string& senderId,
                       const platform::EventContent& content);
    EventVerdict board(const std::string& senderId, uint8_t code, const platform::EventContent& content);
    // The room plays a match: the first dice seed, or where the devices draw, from the start.
    bool begun() const { return !dice_.drawn() || dice_.matchBegun(); }

    RoomDice dice_;
    std::unique_ptr<rules::MatchReferee> match_;
    std::string termsText_;  // the terms the match was set up with
    bool disagreed_ = false;
    bool begunPlay_ = false;           // a throw has been accepted
    std::set<std::string> termsFrom_;  // the players whose devices reported the terms
    std::optional<double> turnSeconds_;
    std::set<std::string> everIn_;
};

}  // namespace services
