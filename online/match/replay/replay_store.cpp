// ReplayStore: files "NNNNNN-MATCHID.replay" in DATA/replays/PLAYER, NNNNNN growing with each match.
#include "online/match/replay/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/detail/files.h"
#include "rules/fair_dice.h"

namespace fs = std::filesystem;

namespace {

// Keeps match records as files, in one folder per player. The sequence and the match id stand in
// the file name, so entriesOf can find and order replays without opening them; load and describe
// then read the contents through list. keep writes first and trims afterwards, counting on the
// newest-first order of entriesOf. Folders that cannot be read give fewer entries, not an
// exception.
constexpr const char* kSuffix = ".replay";
constexpr std::size_t kIdLength = 12;

// "000012-0123456789ab.replay" -> sequence 12, id "0123456789ab".
bool parseName(const std::string& name, int& sequence, std::string& id) {
    const std::size_t dash = name.find('-');
    // At most nine digits, so the sequence fits a 32-bit int.
    if (dash == std::string::npos || dash == 0 || dash > 9) return false;
    // The length must match exactly: for the example above 6 + 1 + 12 + 7 = 26. Other files in the
    // folder are passed over.
    if (name.size() != dash + 1 + kIdLength + std::string(kSuffix).size()) return false;
    if (name.compare(name.size() - std::string(kSuffix).size(), std::string::npos, kSuffix) != 0) return false;
    // From here on the outputs are written even if a later check fails; use them only when the
    // result is true.
    sequence = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        sequence = sequence * 10 + (name[i] - '0');
    }
    id = name.substr(dash + 1, kIdLength);
    return ReplayStore::validMatchId(id);
}

std::string modeName(int mode) {
    static const char* const names[] = {"Classic", "Master", "Quick"};
    return mode >= 0 && mode < 3 ? names[mode] : "?";
}

}  // namespace

ReplayStore::ReplayStore(std::string dataFolder) : root_((fs::path(dataFolder) / "replays").string()) {}

// The id becomes part of a file name, so this also keeps separators and dots out of the path.
// Upper-case digits are refused.
bool ReplayStore::validMatchId(const std::string& id) {
    if (id.size() != kIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string ReplayStore::folderNameOf(const std::string& playerId) {
    // An empty id or one over 64 characters is not plain either. The digest is the same each time,
    // so a player's matches keep landing in one folder.
    const bool plain =
        !playerId.empty() && playerId.size() <= 64 && playerId[0] != '.' &&
        std::all_of(playerId.begin(), playerId.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        });
    // Any other id is named by its digest, so that no id can reach outside the replays' folder.
    return plain ? playerId : "id-" + rules::sha256Hex(playerId).substr(0, 32);
}

std::vector<ReplayStore::Entry> ReplayStore::entriesOf(const std::string& playerFolder) const {
    std::vector<Entry> out;
    std::error_code ec;
    const fs::path dir = fs::path(root_) / playerFolder;
    // With the error code a missing folder, as before a player's first replay, simply yields an
    // empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        Entry e;
        if (!it->is_regular_file(ec) || !parseName(it->path().filename().string(), e.sequence, e.matchId)) continue;
        e.playerFolder = playerFolder;
        e.path = it->path().string();
        out.push_back(std::move(e));
    }
    // keep relies on this order: the front entry has the highest sequence and the oldest are at
    // the end.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.sequence > b.sequence; });
    return out;
}

std::vector<ReplayStore::Entry> ReplayStore::list() const {
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            for (Entry& e : entriesOf(it->path().filename().string())) out.push_back(std::move(e));
    // Each player's folder counts for itself, so equal numbers are normal; the stable sort leaves
    // those in the order they were gathered.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.sequence > b.sequence; });
    return out;
}

bool ReplayStore::keep(const MatchRecord& record, std::string& error) {
    if (!validMatchId(record.matchId)) {
        error = "the match id \"" + record.matchId + "\" is not 12 hex digits";
        return false;
    }
    const std::string folder = folderNameOf(record.localId);
    const fs::path dir = fs::path(root_) / folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    std::vector<Entry> entries = entriesOf(folder);
    // The same match again (its dice revealed since) replaces its own file.
    std::string path;
    // Reusing the path keeps the old sequence too, so a match written again does not move up in
    // the list.
    for (const Entry& e : entries)
        if (e.matchId == record.matchId) path = e.path;
    if (path.empty()) {
        // Counted from the highest number still there, not from the number of files, so dropped
        // replays do not matter: after 57 comes "000058-".
        const int next = entries.empty() ? 1 : entries.front().sequence + 1;
        char name[32];
        std::snprintf(name, sizeof name, "%06d-", next);
        path = (dir / (name + record.matchId + kSuffix)).string();
    }
    // Nothing is removed until the write has succeeded. Mode 0600 lets only the owner read and
    // write the file.
    if (!platform::files::writeAtomically(path, writeMatchRecord(record), 0600, error)) return false;
    // Read again so that the new file counts towards the bound: with 51 entries the one at index
    // 50, the oldest, goes. A failed removal is ignored and is tried again at the next keep.
    entries = entriesOf(folder);
    for (std::size_t i = kReplaysKept; i < entries.size(); ++i) fs::remove(entries[i].path, ec);
    return true;
}

bool ReplayStore::load(const std::string& matchId, MatchRecord& out, std::string& error) const {
    if (!validMatchId(matchId)) {
        error = "\"" + matchId + "\" is not a match id (12 hex digits)";
        return false;
    }
    for (const Entry& e : list()) {
        // The first file with this id, going by the highest sequence, settles the result, whether
        // or not it can be read.
        if (e.matchId != matchId) continue;
        bool missing = false;
        const auto text = platform::files::readAll(e.path, missing);
        if (!text) {
            error = "cannot read the replay " + e.path;
            return false;
        }
        std::string why;
        if (!readMatchRecord(*text, out, why)) {
            error = "the replay " + e.path + " cannot be played: " + why;
            return false;
        }
        // Catches a file whose name and contents disagree. By now `out` holds the other match, so
        // a caller must use it only after true.
        if (out.matchId != matchId) {
            error = "the replay " + e.path + " cannot be played: it holds match " + out.matchId;
            return false;
        }
        return true;
    }
    error = "no replay of match " + matchId + " is kept in " + root_;
    return false;
}

std::vector<std::string> ReplayStore::describe(std::size_t most) const {
    std::vector<std::string> out;
    for (const Entry& e : list()) {
        // Damaged replays get a line as well and count towards `most`.
        if (out.size() >= most) break;
        std::string line = e.matchId;
        bool missing = false;
        MatchRecord m;
        std::string why;
        const auto text = platform::files::readAll(e.path, missing);
        if (text && readMatchRecord(*text, m, why)) {
            // playedAt is in microseconds: 90061000000 gives 90061 s, shown as 1970-01-02 01:01.
            const std::time_t secs = static_cast<std::time_t>(m.playedAt / 1000000);
            std::tm tm{};
            gmtime_r(&secs, &tm);  // playedAt is already the local time of day
            char when[32];
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
            // If the local player is not among the recorded ones, the bare id stands in for the
            // name.
            const RecordedPlayer* me = m.player(m.localId);
            line += "  " + std::string(when) + "  " + modeName(m.mode) + ", " + std::to_string(m.players.size()) +
                    " players, played by " + (me ? me->name : m.localId);
        } else {
            line += "  (damaged)";
        }
        out.push_back(std::move(line));
    }
    return out;
}
