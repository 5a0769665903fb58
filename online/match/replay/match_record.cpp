// MatchRecord's file form: JSON, the match under "match" and the SHA-256 of its text under "digest".
#include "online/match/replay/match_record.h"

#include <nlohmann/json.hpp>

#include "rules/fair_dice.h"

namespace {

using nlohmann::json;

// Converts a MatchRecord to file text and back. Writing builds the match as one JSON value, hashes
// its dump and wraps both in an outer object. Reading goes from the outside in: whole JSON, then
// format, digest and version, then the single fields, the players and the events. The field checks
// run through Reader, which shares one error text with its caller, so the first failure is the one
// reported. A key or unit changed in the writing half has to change in the reading half too.
constexpr const char* kFormat = "ludo-replay";
constexpr std::size_t kMaxText = 4096;  // ids, names, seeds and event texts are all far shorter

json contentJson(const platform::EventContent& c) {
    if (const auto* i = std::get_if<int32_t>(&c)) return *i;
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    // Content that is neither a number nor a text is written as null, which readEvent turns back
    // into std::monostate.
    return nullptr;
}

json eventJson(const RecordedEvent& e) {
    // The time is common to the three kinds. The kind itself is not written: readEvent infers it
    // from the presence of "left" or "end".
    json j{{"t", e.atMs}};
    switch (e.kind) {
        case RecordedEvent::Kind::Event:
            j["c"] = e.code;
            j["a"] = e.actor;
            j["v"] = contentJson(e.content);
            break;
        case RecordedEvent::Kind::Departure:
            j["left"] = e.playerId;
            break;
        case RecordedEvent::Kind::FinishWindow:
            j["end"] = true;
            break;
    }
    return j;
}

// Reads fields of one JSON object, remembering the first one that is missing or of the wrong kind.
struct Reader {
    // Both references belong to the caller, so a Reader must not outlive the JSON object or the
    // error text it was given.
    const json& j;
    std::string where;
    std::string& error;

    bool fail(const std::string& key, const char* what) {
        // Only an empty error is filled, so a later failure cannot replace the first. With `where`
        // set to "event 3: ", a bad "t" reads: event 3: "t" is out of range.
        if (error.empty()) error = where + "\"" + key + "\" " + what;
        return false;
    }
    bool text(const char* key, std::string& out, bool allowEmpty = true) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return fail(key, "is missing or not a text");
        const auto& s = it->get_ref<const std::string&>();
        // The size is in bytes, not characters, and exactly 4096 still passes. `out` is assigned
        // only after the checks.
        if (s.size() > kMaxText || (!allowEmpty && s.empty())) return fail(key, "is empty or too long");
        out = s;
        return true;
    }
    template <class T>
    bool number(const char* key, T& out, long long lo, long long hi) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return fail(key, "is missing or not a whole number");
        const long long v = it->get<long long>();
        // The range is checked in long long before the cast, so the caller's limits must fit T: 0
        // to 255 for the uint8_t event code, for example.
        if (v < lo || v > hi) return fail(key, "is out of range");
        out = static_cast<T>(v);
        return true;
    }
    bool flag(const char* key, bool& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_boolean()) return fail(key, "is missing or not true/false");
        out = it->get<bool>();
        return true;
    }
};

bool readEvent(const json& j, std::size_t index, RecordedEvent& e, std::string& error) {
    Reader r{j, "event " + std::to_string(index + 1) + ": ", error};
    if (!j.is_object()) return r.fail("event", "is not an object");
    // 366 days are 31,622,400,000 ms, more than 32 bits hold, hence the LL on the first factor.
    if (!r.number("t", e.atMs, 0, 366LL * 24 * 3600 * 1000)) return false;
    // "left" is tested before "end", so an object with both is a departure. For "end" its presence
    // alone counts, not its value.
    if (j.contains("left")) {
        e.kind = RecordedEvent::Kind::Departure;
        return r.text("left", e.playerId, false);
    }
    if (j.contains("end")) {
        e.kind = RecordedEvent::Kind::FinishWindow;
        return true;
    }
    e.kind = RecordedEvent::Kind::Event;
    if (!r.number("c", e.code, 0, 255) || !r.number("a", e.actor, 0, 1 << 20)) return false;
    const auto v = j.find("v");
    if (v == j.end()) return r.fail("v", "is missing");
    if (v->is_null()) {
        e.content = std::monostate{};
    } else if (v->is_number_integer()) {
        const long long n = v->get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return r.fail("v", "is out of range");
        e.content = static_cast<int32_t>(n);
    } else if (v->is_string()) {
        std::string s;
        // Going through text() applies the kMaxText limit to event contents too; an empty text is
        // accepted.
        if (!r.text("v", s)) return false;
        e.content = std::move(s);
    } else {
        return r.fail("v", "is neither nothing, a whole number nor a text");
    }
    return true;
}

bool readPlayer(const json& j, std::size_t index, RecordedPlayer& p, std::string& error) {
    Reader r{j, "player " + std::to_string(index + 1) + ": ", error};
    if (!j.is_object()) return r.fail("player", "is not an object");
    // The && chain stops at the first bad field. Name and colour may be empty: the recorder leaves
    // the colour blank for a seat outside 0 to 3.
    return r.text("id", p.id, false) && r.text("name", p.name) && r.number("actor", p.actor, 0, 1 << 20) &&
           r.flag("inRoom", p.inRoomAtStart) && r.text("colour", p.colour);
}

}  // namespace

// Linear search by id, null when nobody matches. The pointer goes into `players`, so adding or
// removing players can invalidate it.
const RecordedPlayer* MatchRecord::player(std::string_view id) const {
    for (const auto& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

std::string writeMatchRecord(const MatchRecord& m) {
    json players = json::array();
    for (const auto& p : m.players)
        players.push_back(
            {{"id", p.id}, {"name", p.name}, {"actor", p.actor}, {"inRoom", p.inRoomAtStart}, {"colour", p.colour}});
    // Starting from an explicit array makes a match without events write [] rather than null,
    // which the reader would refuse.
    json events = json::array();
    for (const auto& e : m.events) events.push_back(eventJson(e));
    // playerTime is stored as whole milliseconds because Reader::number takes integers only. The
    // added 0.5 rounds to the nearest: 20 s gives 20000.5, cut to 20000.
    const json match{{"version", MatchRecord::kVersion},
                     {"matchId", m.matchId},
                     {"playedAt", m.playedAt},
                     {"room", m.room},
                     {"localId", m.localId},
                     {"localActor", m.localActor},
                     {"mode", m.mode},
                     {"type", m.type},
                     {"stake", m.stake},
                     {"requiredPlayers", m.requiredPlayers},
                     {"firstPlayer", m.firstPlayer},
                     {"playerTimeMs", static_cast<int64_t>(m.playerTime * 1000 + 0.5f)},
                     {"secondPlayerOnDiagonal", m.secondPlayerOnDiagonal},
                     {"botScript", m.botScript},
                     {"diceCommitment", m.diceCommitment},
                     {"ownSeed", m.ownSeed},
                     {"revealedSeed", m.revealedSeed},
                     {"players", players},
                     {"events", events}};
    const std::string body = match.dump();
    // One line per part, the match's events on one long line: small, and quick to read back.
    return json{{"format", kFormat}, {"digest", rules::sha256Hex(body)}, {"match", match}}.dump() + "\n";
}

bool readMatchRecord(std::string_view text, MatchRecord& out, std::string& error) {
    // Reader::fail writes only into an empty text, so a message left from an earlier call would
    // hide this one's reason.
    error.clear();
    // The false turns exceptions off: bad input gives a discarded value, tested next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = text.empty() ? "the file is empty" : "the file is damaged or cut short (it is not whole JSON)";
        return false;
    }
    // The order matters: value() throws on anything but an object, and operator[] on a const
    // object needs the key to exist.
    if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("match") || !doc["match"].is_object()) {
        error = "the file is not a replay";
        return false;
    }
    const json& match = doc["match"];
    // The digest is taken over the parsed match dumped again, not over the raw file text. This
    // works because nlohmann::json keeps object keys sorted and dump() without arguments adds no
    // whitespace, so equal content gives equal text.
    if (!doc.contains("digest") || !doc["digest"].is_string() ||
        doc["digest"].get<std::string>() != rules::sha256Hex(match.dump())) {
        error = "the file is damaged: its content does not match its digest";
        return false;
    }
    // Fields are gathered in a local record, so a failure further down leaves `out` as it was.
    MatchRecord m;
    Reader r{match, "", error};
    int version = 0;
    // Read ahead of the other fields, so a file of another version is reported as that and not as
    // a missing or bad field.
    if (!r.number("version", version, 1, 1 << 20)) return false;
    if (version != MatchRecord::kVersion) {
        error = "the replay is of version " + std::to_string(version) + ", this game reads version " +
                std::to_string(MatchRecord::kVersion);
        return false;
    }
    int64_t playerTimeMs = 0;
    if (!r.text("matchId", m.matchId, false) || !r.number("playedAt", m.playedAt, 0, INT64_MAX) ||
        !r.text("room", m.room) || !r.text("localId", m.localId, false) ||
        !r.number("localActor", m.localActor, 0, 1 << 20) || !r.number("mode", m.mode, 0, 2) ||
        !r.number("type", m.type, 0, 2) || !r.number("stake", m.stake, 0, INT32_MAX) ||
        !r.number("requiredPlayers", m.requiredPlayers, 2, 4) || !r.number("firstPlayer", m.firstPlayer, 0, 3) ||
        !r.number("playerTimeMs", playerTimeMs, 1, 3600 * 1000) ||
        !r.flag("secondPlayerOnDiagonal", m.secondPlayerOnDiagonal) || !r.text("botScript", m.botScript) ||
        !r.text("diceCommitment", m.diceCommitment) || !r.text("ownSeed", m.ownSeed) ||
        !r.text("revealedSeed", m.revealedSeed))
        return false;
    m.playerTime = static_cast<float>(playerTimeMs) / 1000;
    const auto players = match.find("players");
    if (players == match.end() || !players->is_array() || players->size() < 2 || players->size() > 4) {
        error = "\"players\" must list 2 to 4 players";
        return false;
    }
    for (std::size_t i = 0; i < players->size(); ++i) {
        RecordedPlayer p;
        if (!readPlayer((*players)[i], i, p, error)) return false;
        // Checked before the push, so the new entry cannot match itself. Unique ids keep player()
        // unambiguous.
        if (m.player(p.id)) {
            error = "player " + std::to_string(i + 1) + ": \"" + p.id + "\" is listed twice";
            return false;
        }
        m.players.push_back(std::move(p));
    }
    if (!m.player(m.localId)) {
        error = "the local player \"" + m.localId + "\" is not one of the players";
        return false;
    }
    const auto events = match.find("events");
    if (events == match.end() || !events->is_array() || events->size() > MatchRecord::kMaxEvents) {
        error = "\"events\" is missing or too long";
        return false;
    }
    int64_t last = 0;
    for (std::size_t i = 0; i < events->size(); ++i) {
        RecordedEvent e;
        if (!readEvent((*events)[i], i, e, error)) return false;
        // Equal times are allowed, and needed: a dice reveal that arrives after the match is
        // appended with the last event's time. 500 then 500 passes, 500 then 499 is refused.
        if (e.atMs < last) {
            error = "event " + std::to_string(i + 1) + " comes before the one ahead of it";
            return false;
        }
        last = e.atMs;
        m.events.push_back(std::move(e));
    }
    out = std::move(m);
    return true;
}
