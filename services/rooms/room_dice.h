// The dice of one room, drawn by the service: the secret seed and its published digest, the players'
// seeds, each player's next throw, the check of every DiceRoll against it, and the reveal once the
// match is over. In a room whose devices draw their own throws it only guards what is the
// service's (its own event codes, the dice seeds, a finish in another's name).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/rooms.h"

namespace services {

// What the service does with one event of a room's player.
struct EventVerdict {
    bool relay = true;    // passed on to the other players
    std::string refusal;  // not empty: refused (nothing relayed); the reason goes back to the sender
    std::optional<platform::EventContent> answer;  // an answer to the sender alone, with answerCode
    uint8_t answerCode = 0;
    std::string logLine;  // not empty: something the service's log should say (the event passes)

    static EventVerdict refuse(std::string why) {
        EventVerdict v;
        v.relay = false;
        v.refusal = std::move(why);
        return v;
    }
};

class RoomDice {
public:
    // `secretSeedHex` empty: a secret seed drawn from the system's secure source (always, but for
    // tools that replay a recorded match).
    explicit RoomDice(std::string roomName, std::string secretSeedHex = {}, bool drawn = true);

    // The service draws this room's throws.
    bool drawn() const { return drawn_; }

    // SHA-256 of the secret seed, hex: the room property "dh".
    const std::string& commitment() const { return commitment_; }
    // A bot script ("values;delays") with its die values drawn from the secret seed; its delays kept.
    std::string withDrawnBotDice(const std::string& script) const;

    // The k-th throw of a player (what DiceRoll must carry); fixes the players' seeds on first use.
    int throwOf(const std::string& playerId, int k);
    // Throws of the player accepted so far (its next throw's k).
    int throwsMade(const std::string& playerId) const;

    // Seeds, throw requests and throws of the sender's player; other events pass. Until the first
    // seed arrives the room plays no match yet, and every event passes.
    EventVerdict onEvent(const std::string& senderId, uint8_t code, const platform::EventContent& content);
    void playerFinished(const std::string& id) { done_.insert(id); }
    void playerLeft(const std::string& id) { done_.insert(id); }
    // A throw counted by onEvent that the match's rules then refused.
    void takeBackThrow(const std::string& playerId);
    // A match of the service's dice has begun: a seed has arrived.
    bool matchBegun() const { return !seeds_.empty(); }
    // The secret seed, once: when `matchOver`, or when every player who sent a seed has finished
    // or left.
    std::optional<std::string> takeReveal(bool matchOver = false);

private:
    std::string room_;
    bool drawn_ = true;
    std::string secret_;
    std::string commitment_;
    std::map<std::string, std::string> seeds_;
    std::string seedsText_;
    bool seedsFixed_ = false;
    std::map<std::string, int> throws_;
    std::set<std::string> done_;
    bool revealed_ = false;
};

}  // namespace services
