// ReplayStore: the replays kept in the data folder, one folder per player, each player's last
// kReplaysKept matches. Files are written whole or not at all; a damaged one is reported by name
// and left where it is, and it never costs another replay.
#pragma once

#include <string>
#include <vector>

#include "online/match/replay/match_record.h"

class ReplayStore {
public:
    static constexpr std::size_t kReplaysKept = 50;

    // The replays under DATA/replays.
    explicit ReplayStore(std::string dataFolder);

    // Writes the record (a new one, or the same match again once its dice are revealed), then drops
    // that player's oldest replays past the bound. False with `error` when it could not be written
    // (nothing else is then changed).
    bool keep(const MatchRecord& record, std::string& error);

    struct Entry {
        std::string matchId;
        std::string playerFolder;
        std::string path;
        int sequence = 0;  // larger: kept later
    };
    // Every kept replay of every player, the newest first.
    std::vector<Entry> list() const;
    // Reads the replay of that match; false with `error` naming the match or the file and what is
    // wrong with it (unknown match, unreadable, damaged, cut short).
    bool load(const std::string& matchId, MatchRecord& out, std::string& error) const;
    // One line a replay for a person choosing one: "ID  DATE  MODE, N players, played by NAME", the
    // newest first.
    std::vector<std::string> describe(std::size_t most) const;

    // The folder of one player's replays (a name safe for any file system, whatever the id holds).
    static std::string folderNameOf(const std::string& playerId);
    // A match id has 12 lower-case hex digits.
    static bool validMatchId(const std::string& id);

private:
    std::vector<Entry> entriesOf(const std::string& playerFolder) const;
    std::string root_;
};
