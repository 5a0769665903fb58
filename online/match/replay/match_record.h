// MatchRecord: what it takes to play a finished match again on this device: who sat at the table,
// the room's settings and dice, and every match event this device heard or sent, with its time.
// Its file form is JSON with a digest of its content, so a damaged or cut file is told apart from
// a replay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooms.h"

struct RecordedPlayer {
    std::string id;    // backend id, or "_BOT" + slot
    std::string name;  // as this device showed it
    int actor = 0;     // the room's actor number (0: a bot, or a human who had left before the start)
    bool inRoomAtStart = false;
    std::string colour;  // "Red", "Blue", "Yellow" or "Green", as this device coloured the seat
};

struct RecordedEvent {
    enum class Kind { Event, Departure, FinishWindow };
    Kind kind = Kind::Event;
    int64_t atMs = 0;  // since this device's match scene started
    // Event: the code, its content and the actor that raised it (0: the room service).
    uint8_t code = 0;
    platform::EventContent content;
    int actor = 0;
    std::string playerId;  // Departure: who left
};

struct MatchRecord {
    static constexpr int kVersion = 1;
    // The longest match this device keeps: a four-player match has well under 5 000 events.
    static constexpr std::size_t kMaxEvents = 20000;

    std::string matchId;   // 12 hex digits, this device's name for the match
    int64_t playedAt = 0;  // the time of day the match began, microseconds since 1970 (local clock)
    std::string room;      // the room's name
    std::string localId;   // this device's player
    int localActor = 0;
    int mode = 0;  // MyGameMode
    int type = 0;  // MyGameType
    int stake = 0;
    int requiredPlayers = 0;
    int firstPlayer = 0;
    float playerTime = 20;
    bool secondPlayerOnDiagonal = true;
    std::string botScript;                // the room's "bt", "" without bots
    std::string diceCommitment;           // the room's "dh": "" where the devices drew their own throws
    std::string ownSeed;                  // this device's seed for the service's throws
    std::string revealedSeed;             // the service's seed once revealed, else ""
    std::vector<RecordedPlayer> players;  // in player-index order
    std::vector<RecordedEvent> events;    // in the order this device saw them

    const RecordedPlayer* player(std::string_view id) const;
};

// The file text of a record.
std::string writeMatchRecord(const MatchRecord& record);
// Reads a file text; false with `error` saying what is wrong (a damaged or cut file, an unknown
// version, a field out of range) and `out` untouched.
bool readMatchRecord(std::string_view text, MatchRecord& out, std::string& error);
