// Room-service frames.
#include "services/wire/room_messages.h"

#include <memory>

#include "services/wire/fields.h"

namespace wire {
namespace {

// Transport bounds; the room service checks the real limits and answers with a clear failure.
constexpr std::size_t kTextCap = 8192;
constexpr std::size_t kListCap = 4096;

// The tag byte tells the reader which alternative follows: 0 for an integer, 1 for a text. Both
// ends depend on these numbers, so readValue must change together with them.
void writeValue(Writer& w, const platform::RoomPropertyValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) {
        w.u8(0);
        w.i32(*i);
    } else {
        w.u8(1);
        w.str(std::get<std::string>(v));
    }
}

// An unknown tag fails the reader. The 0 returned then is a placeholder, dropped when the
// enclosing message is refused at its final check.
platform::RoomPropertyValue readValue(Reader& r) {
    switch (r.u8()) {
        case 0:
            return r.i32();
        case 1:
            return r.str(kTextCap);
        default:
            r.fail();
            return int32_t{0};
    }
}

void writeProperties(Writer& w, const platform::RoomProperties& p) {
    w.u32(static_cast<uint32_t>(p.size()));
    for (const auto& [key, value] : p) {
        w.str(key);
        writeValue(w, value);
    }
}

platform::RoomProperties readProperties(Reader& r) {
    platform::RoomProperties p;
    // The 9 equals the fewest bytes one entry can take: 4 for the length of an empty key, 1 for
    // the tag, 4 for an integer or for the length of an empty text.
    const uint32_t n = r.count(kListCap, 9);
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        // The key is read in a statement of its own because an assignment evaluates its right side
        // first: with both reads in one expression, the value would be taken from the bytes before
        // the key. A repeated key keeps its last value.
        std::string key = r.str(kTextCap);
        p[std::move(key)] = readValue(r);
    }
    return p;
}

// These tags are not those of writeValue: 0 means no content here and an integer there, so the two
// encodings cannot be exchanged.
void writeContent(Writer& w, const platform::EventContent& c) {
    if (std::holds_alternative<std::monostate>(c)) {
        w.u8(0);
    } else if (const auto* i = std::get_if<int32_t>(&c)) {
        w.u8(1);
        w.i32(*i);
    } else {
        w.u8(2);
        w.str(std::get<std::string>(c));
    }
}

// Text is limited to kContentCap rather than kTextCap, the same limit appendRoomRequest checks
// before it encodes an event.
platform::EventContent readContent(Reader& r) {
    switch (r.u8()) {
        case 0:
            return std::monostate{};
        case 1:
            return r.i32();
        case 2:
            return r.str(kContentCap);
        default:
            r.fail();
            return std::monostate{};
    }
}

void writePlayer(Writer& w, const platform::RoomPlayer& p) {
    w.i32(p.actorNumber);
    w.str(p.name);
}

platform::RoomPlayer readPlayer(Reader& r) {
    platform::RoomPlayer p;
    p.actorNumber = r.i32();
    p.name = r.str(kTextCap);
    return p;
}

void writeStatus(Writer& w, const platform::ServiceStatus& s) {
    w.u32(static_cast<uint32_t>(s.code));
    w.str(s.message);
}

// The code is compared as a plain number before the result is used, so a value above Unavailable
// fails the reader. A code added after Unavailable would be refused until this bound moves with
// it.
platform::ServiceStatus readStatus(Reader& r) {
    platform::ServiceStatus s;
    const uint32_t code = r.u32();
    if (code > static_cast<uint32_t>(platform::ServiceErrorCode::Unavailable)) r.fail();
    s.code = static_cast<platform::ServiceErrorCode>(code);
    s.message = r.str(kTextCap);
    return s;
}

// A room and the options that make one share their settings, in this order on the wire.
template <class Settings>
void writeSettings(Writer& w, const Settings& s) {
    w.i32(s.maxPlayers);
    w.boolean(s.isOpen);
    w.boolean(s.isVisible);
    writeProperties(w, s.customProperties);
    w.strings(s.lobbyProperties);
}

// The fields carry no names on the wire, so this order must follow writeSettings exactly: a field
// added on one side alone shifts everything after it.
template <class Settings>
void readSettings(Reader& r, Settings& s) {
    s.maxPlayers = r.i32();
    s.isOpen = r.boolean();
    s.isVisible = r.boolean();
    s.customProperties = readProperties(r);
    s.lobbyProperties = r.strings(kListCap, kTextCap);
}

void writeRoom(Writer& w, const platform::RoomState& s) {
    w.str(s.name);
    writeSettings(w, s);
    w.u32(static_cast<uint32_t>(s.players.size()));
    for (const auto& p : s.players) writePlayer(w, p);
    w.i32(s.masterActorNumber);
}

platform::RoomState readRoom(Reader& r) {
    platform::RoomState s;
    s.name = r.str(kTextCap);
    readSettings(r, s);
    // The 8 is the smallest player: a 4-byte actor number and the length of an empty name. The
    // loop stops at the first failure, so a false count does not go on adding blank players.
    const uint32_t n = r.count(kListCap, 8);
    for (uint32_t i = 0; i < n && r.ok(); ++i) s.players.push_back(readPlayer(r));
    s.masterActorNumber = r.i32();
    return s;
}

void writeOptions(Writer& w, const platform::RoomOptions& o) { writeSettings(w, o); }

platform::RoomOptions readOptions(Reader& r) {
    platform::RoomOptions o;
    readSettings(r, o);
    return o;
}

void writeMap(Writer& w, const std::map<std::string, std::string>& m) {
    w.u32(static_cast<uint32_t>(m.size()));
    for (const auto& [k, v] : m) {
        w.str(k);
        w.str(v);
    }
}

std::map<std::string, std::string> readMap(Reader& r) {
    std::map<std::string, std::string> m;
    // The connect parameters have a lower limit than the other lists: 64 pairs, each at least the
    // two 4-byte lengths of an empty key and an empty value.
    const uint32_t n = r.count(64, 8);
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        // Read before the assignment for the same reason as in readProperties: key first, then
        // value.
        std::string k = r.str(kTextCap);
        m[std::move(k)] = r.str(kTextCap);
    }
    return m;
}

// Measures the payload alone, without the frame header, as payloadCap does. It has to be asked
// before appendFrame, which requires a payload within the cap.
bool fits(const Writer& w, Kind kind) { return w.bytes().size() <= payloadCap(kind); }

}  // namespace

void writeRoomInfo(Writer& w, const platform::RoomInfo& info) {
    w.str(info.name);
    w.i32(info.playerCount);
    w.i32(info.maxPlayers);
    w.boolean(info.isOpen);
    writeProperties(w, info.customProperties);
}

platform::RoomInfo readRoomInfo(Reader& r) {
    platform::RoomInfo info;
    info.name = r.str(kTextCap);
    info.playerCount = r.i32();
    info.maxPlayers = r.i32();
    info.isOpen = r.boolean();
    info.customProperties = readProperties(r);
    return info;
}

// A range test over the numbers 32 to 45; the notices, 48 and 49, fall outside it. A request kind
// added after RoomRemoveStalled needs the upper bound moved, or both the append and the read
// function refuse it.
bool isRoomRequest(Kind kind) {
    const auto k = static_cast<uint8_t>(kind);
    return k >= static_cast<uint8_t>(Kind::RoomConnect) && k <= static_cast<uint8_t>(Kind::RoomRemoveStalled);
}

// The payload is built in a local writer and `out` is touched last, so a refusal leaves the frames
// already in `out` as they were.
bool appendRoomRequest(std::vector<uint8_t>& out, const RoomRequest& q) {
    Writer w;
    switch (q.kind) {
        case Kind::RoomConnect:
            w.str(q.settings.appId);
            w.str(q.settings.appVersion);
            w.str(q.settings.userId);
            writeMap(w, q.settings.authParameters);
            break;
        case Kind::RoomJoinRandom:
            writeProperties(w, q.expected);
            break;
        case Kind::RoomCreate:
            w.str(q.name);
            writeOptions(w, q.options);
            break;
        case Kind::RoomJoin:
        case Kind::RoomRemoveStalled:
            w.str(q.name);
            break;
        case Kind::RoomSetOpen:
        case Kind::RoomSetVisible:
        case Kind::RoomSetPaused:
            w.boolean(q.flag);
            break;
        case Kind::RoomRaiseEvent:
            // The frame cap alone would not hold the content limit: it leaves 512 bytes above 4096
            // for the fixed fields, so a text of 4097 bytes would still fit the frame. Exactly
            // 4096 passes.
            if (const auto* t = std::get_if<std::string>(&q.content); t && t->size() > kContentCap) return false;
            w.u8(q.code);
            writeContent(w, q.content);
            break;
        case Kind::RoomSetBackgroundTimeout:
            w.f32(q.seconds);
            break;
        default:
            break;  // the requests without fields
    }
    // A kind that is no room request gets here through the default branch with an empty payload
    // and is refused. The range is tested first, so payloadCap is asked about request kinds alone.
    if (!isRoomRequest(q.kind) || !fits(w, q.kind)) return false;
    appendFrame(out, q.kind, w.bytes());
    return true;
}

std::optional<RoomRequest> readRoomRequest(Kind kind, std::span<const uint8_t> payload) {
    if (!isRoomRequest(kind)) return std::nullopt;
    Reader r(payload);
    RoomRequest q;
    q.kind = kind;
    switch (kind) {
        case Kind::RoomConnect:
            q.settings.appId = r.str(kTextCap);
            q.settings.appVersion = r.str(kTextCap);
            q.settings.userId = r.str(kTextCap);
            q.settings.authParameters = readMap(r);
            break;
        case Kind::RoomJoinRandom:
            q.expected = readProperties(r);
            break;
        case Kind::RoomCreate:
            q.name = r.str(kTextCap);
            q.options = readOptions(r);
            break;
        case Kind::RoomJoin:
        case Kind::RoomRemoveStalled:
            q.name = r.str(kTextCap);
            break;
        case Kind::RoomSetOpen:
        case Kind::RoomSetVisible:
        case Kind::RoomSetPaused:
            q.flag = r.boolean();
            break;
        case Kind::RoomRaiseEvent:
            q.code = r.u8();
            q.content = readContent(r);
            break;
        case Kind::RoomSetBackgroundTimeout:
            q.seconds = r.f32();
            break;
        default:
            break;
    }
    // One check at the end is enough, since a failed reader stays failed. It also refuses leftover
    // bytes, so a request without fields must come with an empty payload.
    if (!r.done()) return std::nullopt;
    return q;
}

bool appendRoomNotice(std::vector<uint8_t>& out, const services::RoomNotice& n) {
    Writer w;
    // The frame kind already says that this is an event, so no notice kind is written, and the
    // notice's other fields (status, room, player) do not travel.
    if (n.kind == services::RoomNoticeKind::Event) {
        w.u8(n.event.code);
        writeContent(w, n.event.content);
        w.i32(n.event.senderActor);
        if (!fits(w, Kind::RoomEventNotice)) return false;
        appendFrame(out, Kind::RoomEventNotice, w.bytes());
        return true;
    }
    w.u8(static_cast<uint8_t>(n.kind));
    writeStatus(w, n.status);
    // A presence byte goes before the room, and another before the list, so that the reader can
    // tell an absent one from an empty one.
    w.boolean(n.room != nullptr);
    if (n.room) writeRoom(w, *n.room);
    writePlayer(w, n.player);
    w.boolean(n.rooms != nullptr);
    if (n.rooms) {
        w.u32(static_cast<uint32_t>(n.rooms->size()));
        for (const auto& info : *n.rooms) {
            writeRoomInfo(w, info);
        }
    }
    w.u8(static_cast<uint8_t>(n.cause));
    w.i32(n.localActorNumber);
    w.str(n.userId);
    // The one field that depends on the notice kind. readRoomNotice must test the same condition,
    // or its final check meets leftover or lacking bytes.
    if (n.kind == services::RoomNoticeKind::RoomListChanges) w.strings(n.removed);
    if (!fits(w, Kind::RoomNotice)) return false;
    appendFrame(out, Kind::RoomNotice, w.bytes());
    return true;
}

std::optional<services::RoomNotice> readRoomNotice(Kind kind, std::span<const uint8_t> payload) {
    Reader r(payload);
    services::RoomNotice n;
    if (kind == Kind::RoomEventNotice) {
        n.kind = services::RoomNoticeKind::Event;
        n.event.code = r.u8();
        n.event.content = readContent(r);
        n.event.senderActor = r.i32();
        if (!r.done()) return std::nullopt;
        return n;
    }
    if (kind != Kind::RoomNotice) return std::nullopt;
    const uint8_t k = r.u8();
    // The kind is checked before the cast. Event is refused although it lies in the range, because
    // events have a frame kind of their own with another layout.
    if (k > static_cast<uint8_t>(services::RoomNoticeKind::RoomListChanges) ||
        k == static_cast<uint8_t>(services::RoomNoticeKind::Event))
        return std::nullopt;
    n.kind = static_cast<services::RoomNoticeKind>(k);
    n.status = readStatus(r);
    if (r.boolean()) n.room = std::make_shared<const platform::RoomState>(readRoom(r));
    n.player = readPlayer(r);
    if (r.boolean()) {
        std::vector<platform::RoomInfo> list;
        // The 17 is the smallest room: 4 for the name's length, 4 and 4 for the two counts, 1 for
        // the open flag, 4 for the number of properties. A 1 MiB payload holds at most 61680 of
        // these, far below the limit of 1u << 20.
        const uint32_t count = r.count(1u << 20, 17);
        for (uint32_t i = 0; i < count && r.ok(); ++i) {
            list.push_back(readRoomInfo(r));
        }
        // Set even when the count was 0, so an empty lobby gives a list without rooms, not a null
        // pointer, and passes the needsList test below.
        n.rooms = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(list));
    }
    const uint8_t cause = r.u8();
    if (cause > static_cast<uint8_t>(platform::DisconnectCause::ServerShutdown)) return std::nullopt;
    n.cause = static_cast<platform::DisconnectCause>(cause);
    n.localActorNumber = r.i32();
    n.userId = r.str(kTextCap);
    if (n.kind == services::RoomNoticeKind::RoomListChanges) n.removed = r.strings(1u << 20, kTextCap);
    if (!r.done()) return std::nullopt;
    // Notices that carry a room or a list must have one: a client relies on it.
    using K = services::RoomNoticeKind;
    const bool needsRoom = n.kind == K::CreatedRoom || n.kind == K::JoinedRoom || n.kind == K::PlayerEntered ||
                           n.kind == K::PlayerLeft || n.kind == K::MasterSwitched || n.kind == K::RoomChanged;
    const bool needsList = n.kind == K::RoomList || n.kind == K::RoomListChanges;
    if ((needsRoom && !n.room) || (needsList && !n.rooms)) return std::nullopt;
    return n;
}

}  // namespace wire
