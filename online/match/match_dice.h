// MatchDice: this device's record of a match whose dice the room service draws: the digest the
// service published, every player's seed, every human throw seen (in order), the answer to this
// device's request for a throw, and the check of all of them once the service reveals its seed.
// It lives as long as the device and follows the room: a new room starts a new record.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "rules/fair_dice.h"

namespace platform {
class Device;
}

class MatchDice {
public:
    static MatchDice& of(platform::Device& device);

    // At match start: reads the room's digest and bot dice, and makes this device's seed (sent by
    // the caller as DiceSeed); what arrived earlier for the same room is kept.
    void beginMatch(platform::Device& device);
    // The match is played again from the service's log: what this device took of it so far goes
    // (the room's digest and seeds are read again as they come).
    void forgetMatch() { *this = MatchDice(); }
    // The service draws this room's throws: the room published its digest.
    bool drawnByService() const { return !commitment_.empty(); }
    const std::string& ownSeed() const { return ownSeed_; }

    // Every room event the device receives, in order (the lobby's room manager passes them on,
    // so that nothing is missed while a scene loads).
    void onEvent(platform::Device& device, const platform::RoomEvent& event);
    // An event of the match so far, from the service's log for a seat taken back (its sender may
    // have left since): seeds (this device's own too) and throws as they were.
    void onLogged(platform::Device& device, const platform::RoomEvent& event, const std::string& sender);
    // A throw this device sent itself.
    void recordOwnThrow(platform::Device& device, int value);
    // Asks the service for the local player's next throw; takeDrawn() gives it once it is here.
    void requestThrow(platform::Device& device);
    std::optional<int> takeDrawn();
    bool awaitingDraw() const { return awaitingDraw_; }
    // The request is still on its way: no answer has come yet.
    bool drawPending() const { return awaitingDraw_ && !drawn_; }
    // The request went unanswered for too long: the die stops waiting (asking again later gives
    // the same throw, which the service keeps until it is thrown).
    void cancelDraw() { awaitingDraw_ = false; }

    bool revealed() const { return revealed_; }
    const rules::DiceCheck& check() const { return check_; }
    // What the finish window shows: "" before the reveal, "Dice verified", or the first fault.
    std::string verdict(platform::Device& device) const;
    // What a seed already known says of the throws seen so far (a replay checks each throw as it
    // comes), and its text as verdict() would write it.
    rules::DiceCheck checkSoFar(std::string_view revealedSeed) const;
    std::string verdictOf(platform::Device& device, const rules::DiceCheck& check) const;
    // A replay: the room followed is the replay's, and this device's seed is the one the match had.
    void replayOwnSeed(platform::Device& device, const std::string& seed);
    const std::vector<rules::SeenThrow>& throws() const { return throws_; }

private:
    void follow(platform::Device& device);
    void take(platform::Device& device, const platform::RoomEvent& event, const std::string& sender);
    void recordThrow(const std::string& playerId, int value);

    std::string room_;
    std::string commitment_;
    std::string ownSeed_;
    std::vector<int> botValues_;
    std::map<std::string, std::string> seeds_;
    bool seedsFixed_ = false;
    std::string seedsText_;
    std::vector<rules::SeenThrow> throws_;
    std::map<std::string, int> counts_;
    bool awaitingDraw_ = false;
    std::optional<int> drawn_;
    bool revealed_ = false;
    rules::DiceCheck check_;
};
