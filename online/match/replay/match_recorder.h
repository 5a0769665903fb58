// MatchRecorder: this device's record of the online match it plays, kept as a replay once the match
// is over here (its finish window opens), and written again when the service reveals its dice
// after that. It lives as long as the device and follows the room, as MatchDice does: what is heard
// in a room before the match scene starts (the others' seeds and readiness) goes in at the start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "online/match/replay/match_record.h"
#include "platform/rooms.h"

namespace platform {
class Device;
}
class GameGUIController;

class MatchRecorder {
public:
    static MatchRecorder& of(platform::Device& device);

    // The match scene has built its player list and seats. `fromLog`: the scene plays the match so
    // far again from the service's log (a seat taken back); every human sat at the table then.
    void begin(platform::Device& device, const GameGUIController& gui, bool fromLog = false);
    // An entry of the service's log of the match so far, as the scene takes it: the seeds, the
    // readiness and the reveal go in here, the players' actors are learnt; the turn events go in
    // when the board applies them, as live ones do.
    void logged(platform::Device& device, const platform::RoomEvent& event, const std::string& sender);
    // Every room event the device receives (from the room manager, which hears them across scenes).
    // Those that wait for their turn on the board are kept when the board applies them (applied).
    void heard(platform::Device& device, const platform::RoomEvent& event);
    // A held turn event (throw, move, turn end, finish, a turn passed) the board has applied.
    void applied(platform::Device& device, const platform::RoomEvent& event);
    // An event this device's match scripts sent.
    void sent(platform::Device& device, uint8_t code, const platform::EventContent& content);
    // A player's departure, when the board applied it.
    void departed(platform::Device& device, const std::string& playerId);
    // The match is over on this device: the record is kept.
    void finishWindowOpened(platform::Device& device);
    // The player left the match before its end: what it saw is kept, as far as it got.
    void leftMatch(platform::Device& device);

    // The last match kept on this device since it started (for "Watch again").
    const std::optional<MatchRecord>& lastKept() const { return kept_; }
    bool recording() const { return recording_; }

private:
    void follow(platform::Device& device);
    void add(platform::Device& device, RecordedEvent e);
    void save(platform::Device& device, const MatchRecord& record);

    std::string room_;
    std::vector<RecordedEvent> early_;  // heard in the room before the match scene started
    bool recording_ = false;
    double startedAt_ = 0;
    MatchRecord record_;
    std::optional<MatchRecord> kept_;
};
