// Room service logic: who is connected, which rooms exist, who is in them, and the relay of events.
#include "services/rooms/room_service.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "platform/text.h"
#include "rules/match_codes.h"
#include "rules/match_referee.h"
#include "rules/match_rules.h"
#include "services/rooms/room_referee.h"

namespace services {

using platform::RoomState;
using platform::ServiceErrorCode;
using platform::ServiceStatus;
using L = platform::RoomLimits;

// Quick-chat phrases, emoji and friend requests (SendChatMessage .. AddFriend).
constexpr uint8_t kFirstSocialCode = 175;
constexpr uint8_t kLastSocialCode = 177;
// Answers to one connection's LogWanted: this many at once, then one each so many seconds (a log is
// far larger than the request); a request beyond them is answered once the next one is due.
constexpr double kLogAnswersAtOnce = 8;
constexpr double kLogAnswerSeconds = 5;

namespace {

// Returns the reason for a refusal, or an empty text when the properties are acceptable. Keys are
// checked for each entry, the length only for text values.
std::string checkProperties(const platform::RoomProperties& props) {
    if (props.size() > L::maxProperties)
        return "A room holds at most " + std::to_string(L::maxProperties) + " custom properties.";
    for (const auto& [key, value] : props) {
        if (key.empty() || key.size() > L::maxPropertyKeyLength || !platform::isPrintableText(key))
            return "A property key must be 1 to " + std::to_string(L::maxPropertyKeyLength) + " printable characters.";
        if (const auto* text = std::get_if<std::string>(&value); text && text->size() > L::maxPropertyTextLength)
            return "The property \"" + key + "\" is longer than " + std::to_string(L::maxPropertyTextLength) +
                   " characters.";
    }
    return {};
}

RoomNotice notice(RoomNoticeKind kind) {
    RoomNotice n;
    n.kind = kind;
    return n;
}

RoomNotice notice(RoomNoticeKind kind, std::shared_ptr<const RoomState> room) {
    RoomNotice n = notice(kind);
    n.room = std::move(room);
    return n;
}

RoomNotice notice(RoomNoticeKind kind, std::shared_ptr<const RoomState> room, const platform::RoomPlayer& player) {
    RoomNotice n = notice(kind, std::move(room));
    n.player = player;
    return n;
}

RoomNotice masterNotice(const std::string& userId) {
    RoomNotice n = notice(RoomNoticeKind::ConnectedToMaster);
    n.userId = userId;
    return n;
}

RoomNotice listNotice(std::shared_ptr<const std::vector<platform::RoomInfo>> rooms) {
    RoomNotice n = notice(RoomNoticeKind::RoomList);
    n.rooms = std::move(rooms);
    return n;
}

}  // namespace

// Every expected entry must be present with an equal value; extra properties of the room do not
// matter, and an empty filter fits any room. Values of different types differ, so the number 1
// does not match the text "1".
bool roomMatches(const platform::RoomProperties& have, const platform::RoomProperties& expected) {
    for (const auto& [key, value] : expected) {
        const auto it = have.find(key);
        if (it == have.end() || it->second != value) return false;
    }
    return true;
}

// Opened means no token accepted yet, Master connected but in neither lobby nor room. handOver
// passes the state on as a number, so services that exchange connections must agree on the order
// of these values.
enum class ConnState { Opened, Master, Lobby, Room };

struct RoomService::Connection {
    ConnectionId id = 0;
    // Not owned and not deleted here: the sink must stay valid until the connection is closed or
    // handed over.
    RoomSink* sink = nullptr;
    ConnState state = ConnState::Opened;
    std::string userId;
    std::string scope;  // app id and version: clients of different scopes never meet
    // Not owned; `rooms_` holds the room. It is set exactly while `state` is Room, and the methods
    // that change one change the other and `actor` with it.
    Room* room = nullptr;
    int actor = 0;
    float backgroundTimeout = 60.0f;
    // A paused player can run into the background time-out, have its turns passed and have its
    // seat taken back by a new connection. `away` does none of this: it only counts when random
    // rooms are chosen and in the summary given to the placement.
    bool paused = false;
    bool away = false;
    double pausedFor = 0;
    double spokeAt = 0;                     // service time of its last event, or of entering its room
    double awaySince = 0;                   // while paused: since when
    double logAnswers = kLogAnswersAtOnce;  // LogWanted answers it may have now
    bool logOwed = false;                   // asked for beyond them: answered when one is due
};

struct RoomService::Room {
    uint64_t seq = 0;
    std::string scope;
    RoomState state;
    // removeFromRoom uses one index for both vectors, so whatever adds or erases in one must do
    // the same at the same place in the other.
    std::vector<Connection*> members;  // parallel to state.players
    // Only ever rises, so a number is not given twice in a room and the lowest one present belongs
    // to whoever has been there longest.
    int nextActor = 1;
    // An immutable copy shared by the notices. After a change to `state` it must be rebuilt with
    // snapshot() before the next notice, or clients get the old room.
    std::shared_ptr<const RoomState> snapshot;
    std::unique_ptr<RoomReferee> referee;
    // The match's coins: set when its stakes were asked for.
    struct Coins {
        std::string match;
        int stake = 0;
        int players = 0;
        std::vector<std::string> ids;  // the match's player list
        // How many entries of the match's finish order have been dealt with, bots included, so
        // each place is handled once.
        std::size_t placesSettled = 0;
        bool refunded = false;
    };
    std::optional<Coins> coins;
    MatchLog log;
    double turnEventAt = 0;  // the last throw, move, turn end, finish, pass or departure
};

RoomService::RoomService(TokenVerifier verifier, std::function<int64_t()> nowMs, RoomServiceConfig config)
    : verifier_(std::move(verifier)), nowMs_(std::move(nowMs)), config_(config) {}

RoomService::~RoomService() = default;

RoomService::Connection* RoomService::find(ConnectionId id) {
    const auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second.get();
}

void RoomService::send(Connection& c, RoomNotice notice) { c.sink->deliver(std::move(notice)); }
void RoomService::sendShared(Connection& c, const RoomNotice& notice) { c.sink->deliverShared(notice); }

void RoomService::fail(Connection& c, RoomNoticeKind kind, ServiceErrorCode code, std::string message) {
    RoomNotice n;
    n.kind = kind;
    n.status = ServiceStatus::failure(code, std::move(message));
    send(c, std::move(n));
}

ConnectionId RoomService::open(RoomSink* sink) {
    auto c = std::make_unique<Connection>();
    c->id = nextConnection_++;
    c->sink = sink;
    c->backgroundTimeout = config_.defaultBackgroundTimeout;
    // Copied first because the pointer is empty once it has been moved into the map.
    const ConnectionId id = c->id;
    connections_.emplace(id, std::move(c));
    return id;
}

void RoomService::close(ConnectionId id) {
    Connection* c = find(id);
    if (!c) return;
    // The room's member list holds a plain pointer to this connection, so the seat must be given
    // up before the connection is destroyed. The closing client gets no notice of its own.
    removeFromRoom(*c);
    connections_.erase(id);
}

void RoomService::connect(ConnectionId id, const platform::RoomConnectSettings& settings) {
    Connection* c = find(id);
    if (!c) return;
    if (c->state != ConnState::Opened) return;  // connected already: the client knows where it is
    const auto token = settings.authParameters.find("Token");
    const auto username = settings.authParameters.find("username");
    const auto claims =
        token == settings.authParameters.end() ? std::nullopt : verifier_.verify(token->second, "rooms", nowMs_());
    // The token has to verify and to name both the user and the app the client claims. The
    // separate username parameter may be missing, but if it is present it must agree too.
    const bool accepted = claims && claims->subject == settings.userId && claims->audience == settings.appId &&
                          (username == settings.authParameters.end() || username->second == settings.userId);
    // After a refusal the state is still Opened, so the same connection may try again with another
    // token.
    if (!accepted) {
        RoomNotice n;
        n.kind = RoomNoticeKind::Disconnected;
        n.cause = platform::DisconnectCause::AuthenticationFailed;
        n.status = ServiceStatus::failure(ServiceErrorCode::InvalidToken,
                                          "The room service refused the token: ask the backend for a new one.");
        send(*c, std::move(n));
        return;
    }
    c->userId = settings.userId;
    // The line break keeps the two parts apart: app "a" with version "bc" and app "ab" with
    // version "c" give different scopes.
    c->scope = settings.appId + '\n' + settings.appVersion;
    c->state = ConnState::Master;
    c->pausedFor = 0;
    send(*c, masterNotice(c->userId));
}

void RoomService::disconnect(ConnectionId id) {
    Connection* c = find(id);
    if (!c || c->state == ConnState::Opened) return;
    removeFromRoom(*c);
    // Must follow removeFromRoom, which leaves the connection in Master. The entry itself stays in
    // `connections_`, so connect() can be used on it again.
    c->state = ConnState::Opened;
    RoomNotice n;
    n.kind = RoomNoticeKind::Disconnected;
    n.cause = platform::DisconnectCause::ClientRequest;
    send(*c, std::move(n));
}

void RoomService::joinLobby(ConnectionId id) {
    Connection* c = find(id);
    if (!c) return;
    // Joining again from the lobby is allowed and simply sends the confirmation and a new list.
    if (c->state != ConnState::Master && c->state != ConnState::Lobby) return;  // the client refuses before us
    c->state = ConnState::Lobby;
    send(*c, notice(RoomNoticeKind::JoinedLobby));
    RoomNotice list;
    list.kind = RoomNoticeKind::RoomList;
    list.rooms = roomList();
    std::vector<platform::RoomInfo> mine;
    // The cached list covers all scopes, so this connection's rooms are copied out and the shared
    // list is left alone. The lookup finds each name because the cache is dropped whenever a room
    // is erased.
    for (const auto& info : *list.rooms)
        if (rooms_.at(info.name)->scope == c->scope) mine.push_back(info);
    list.rooms = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(mine));
    send(*c, std::move(list));
}

void RoomService::leaveLobby(ConnectionId id) {
    Connection* c = find(id);
    if (!c || c->state != ConnState::Lobby) return;
    c->state = ConnState::Master;
    send(*c, notice(RoomNoticeKind::LeftLobby));
}

// Sends the failure notice itself, of the kind the caller names, so a caller that gets false only
// has to return.
bool RoomService::readyForRooms(Connection& c, RoomNoticeKind failKind) {
    if (c.state == ConnState::Master || c.state == ConnState::Lobby) return true;
    if (c.state == ConnState::Room)
        fail(c, failKind, ServiceErrorCode::Busy, "Already in a room: leave it first.");
    else
        fail(c, failKind, ServiceErrorCode::NotConnected, "Not connected to the room service.");
    return false;
}

// Looks at every room and takes the one created first among those that fit. When none does, the
// client gets a failure and no room is created for it.
void RoomService::joinRandomRoom(ConnectionId id, const platform::RoomProperties& expected) {
    Connection* c = find(id);
    if (!c || !readyForRooms(*c, RoomNoticeKind::JoinRandomFailed)) return;
    Room* best = nullptr;
    for (auto& [name, room] : rooms_) {
        const RoomState& s = room->state;
        if (room->scope != c->scope || !s.isOpen || !s.isVisible || s.playerCount() >= s.maxPlayers) continue;
        if (!roomMatches(s.customProperties, expected)) continue;
        // An account already seated in a room is not matched into it a second time; a seat left by
        // a paused connection is regained through joinRoom.
        if (std::any_of(room->members.begin(), room->members.end(),
                        [&](Connection* m) { return m->userId == c->userId; }))
            continue;
        // A room where everyone is away would leave the newcomer waiting alone, so it is passed
        // over.
        if (std::all_of(room->members.begin(), room->members.end(), [](Connection* m) { return m->away; })) continue;
        if (!best || room->seq < best->seq) best = room.get();
    }
    if (!best) {
        fail(*c, RoomNoticeKind::JoinRandomFailed, ServiceErrorCode::NoMatchFound,
             "No match found: no open room fits the filter.");
        return;
    }
    enterRoom(*c, *best, false);
}

// Everything that can be wrong with the options is checked before the name is looked at, so a
// faulty request asks the placement for no name.
void RoomService::createRoom(ConnectionId id, const std::string& requestedName, const platform::RoomOptions& options) {
    Connection* c = find(id);
    if (!c || !readyForRooms(*c, RoomNoticeKind::CreateRoomFailed)) return;
    if (requestedName.size() > L::maxRoomNameLength || !platform::isPrintableText(requestedName)) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::InvalidInput,
             "A room name must be at most " + std::to_string(L::maxRoomNameLength) + " printable characters.");
        return;
    }
    if (options.maxPlayers < 1 || options.maxPlayers > L::maxPlayers) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::InvalidInput,
             "A room holds 1 to " + std::to_string(L::maxPlayers) + " players; maxPlayers was " +
                 std::to_string(options.maxPlayers) + ".");
        return;
    }
    if (const std::string why = checkProperties(options.customProperties); !why.empty()) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::InvalidInput, why);
        return;
    }
    const bool listedKeysOk = std::all_of(options.lobbyProperties.begin(), options.lobbyProperties.end(), [](auto& k) {
        return !k.empty() && k.size() <= L::maxPropertyKeyLength && platform::isPrintableText(k);
    });
    if (options.lobbyProperties.size() > L::maxProperties || !listedKeysOk) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::InvalidInput,
             "At most " + std::to_string(L::maxProperties) + " lobby-listed properties, each named by 1 to " +
                 std::to_string(L::maxPropertyKeyLength) + " printable characters.");
        return;
    }
    // Counts what each listing of this room would carry: the key plus its text, or four bytes for
    // a number. "m" with "ClassicTwoPlayer500" takes 1 + 19 and "pc" with a number 2 + 4, together
    // 26. Listed keys without a property add nothing.
    std::size_t listed = 0;
    for (const auto& key : options.lobbyProperties)
        if (const auto it = options.customProperties.find(key); it != options.customProperties.end()) {
            const auto* text = std::get_if<std::string>(&it->second);
            listed += key.size() + (text ? text->size() : sizeof(int32_t));
        }
    if (listed > config_.maxListedBytes) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::InvalidInput,
             "A room's lobby-listed properties take at most " + std::to_string(config_.maxListedBytes) +
                 " bytes; these take " + std::to_string(listed) + ".");
        return;
    }
    std::string name = requestedName;
    // The placement is asked only about names that are free in this service, since the first test
    // ends the expression.
    const auto taken = [&](const std::string& n) {
        return rooms_.count(n) || (placement_ && !placement_->claimName(n));
    };
    if (name.empty()) {
        const std::string prefix = placement_ ? placement_->namePrefix() : "room-";
        // Numbers whose names are taken are skipped. The same counter also supplies `seq` below,
        // so with the counter at 5 the room becomes "room-5" with `seq` 6.
        do name = prefix + std::to_string(nextRoomSeq_++);
        while (taken(name));
    } else if (taken(name)) {
        fail(*c, RoomNoticeKind::CreateRoomFailed, ServiceErrorCode::RoomNameTaken,
             "A room named \"" + name + "\" exists already.");
        return;
    }
    auto room = std::make_unique<Room>();
    room->seq = nextRoomSeq_++;
    room->scope = c->scope;
    room->state.name = name;
    room->state.maxPlayers = options.maxPlayers;
    room->state.isOpen = options.isOpen;
    room->state.isVisible = options.isVisible;
    room->state.customProperties = options.customProperties;
    room->state.lobbyProperties = options.lobbyProperties;
    // Every room's match is refereed; where the service draws the dice, their digest is published
    // before anyone can throw and the bots' dice come from the same seed.
    if (refereeing_ || config_.drawDice)
        room->referee = std::make_unique<RoomReferee>(
            name, config_.drawDice && config_.secretSeed ? config_.secretSeed() : std::string(), config_.drawDice);
    if (config_.drawDice) {
        // Written after the client's properties were copied in, so a "dh" sent by the client is
        // replaced. The referee exists here because the condition above covers `drawDice` as well.
        room->state.customProperties["dh"] = room->referee->dice().commitment();
        // The bot script is rewritten before anyone enters, so the first snapshot already shows
        // the drawn values, and the referee reads the same text when the terms arrive.
        auto& props = room->state.customProperties;
        if (const auto bt = props.find("bt"); bt != props.end())
            if (const auto* script = std::get_if<std::string>(&bt->second))
                bt->second = room->referee->dice().withDrawnBotDice(*script);
    }
    // The reference is taken before the pointer is moved. The room stays at the same address
    // inside its unique_ptr, which is what lets connections keep a plain pointer to it.
    Room& r = *room;
    rooms_.emplace(name, std::move(room));
    enterRoom(*c, r, true);
}

// The outcome is given twice: as a notice to the client and as the returned code for the caller.
ServiceErrorCode RoomService::joinRoom(ConnectionId id, const std::string& name) {
    Connection* c = find(id);
    if (!c) return ServiceErrorCode::NotConnected;
    if (!readyForRooms(*c, RoomNoticeKind::JoinRoomFailed))
        return c->state == ConnState::Room ? ServiceErrorCode::Busy : ServiceErrorCode::NotConnected;
    const auto failed = [&](ServiceErrorCode code, std::string message) {
        fail(*c, RoomNoticeKind::JoinRoomFailed, code, std::move(message));
        return code;
    };
    const auto it = rooms_.find(name);
    // A room of another scope gets the same answer as one that does not exist.
    if (it == rooms_.end() || it->second->scope != c->scope)
        return failed(ServiceErrorCode::RoomNotFound,
                      "Game does not exist: no room is named \"" + name.substr(0, L::maxRoomNameLength) + "\".");
    Room& room = *it->second;
    const auto mine =
        std::find_if(room.members.begin(), room.members.end(), [&](Connection* m) { return m->userId == c->userId; });
    // Comes before the checks for a closed or full room, so a returning player gets its seat back
    // in both cases: the seat is already counted as its own.
    if (mine != room.members.end() && (*mine)->paused) {
        takeSeatBack(*c, room, **mine);
        return ServiceErrorCode::Ok;
    }
    if (mine != room.members.end())
        return failed(ServiceErrorCode::AlreadyExists, "This account is in the room already (on another device).");
    if (!room.state.isOpen) return failed(ServiceErrorCode::RoomClosed, "Game closed: the room takes no new players.");
    if (room.state.playerCount() >= room.state.maxPlayers)
        return failed(ServiceErrorCode::RoomFull, "Game full: the room has no free seat.");
    enterRoom(*c, room, false);
    return ServiceErrorCode::Ok;
}

void RoomService::snapshot(Room& room) {
    // A new object each time, so notices already queued keep the room as it was when they were
    // made.
    room.snapshot = std::make_shared<const RoomState>(room.state);
    share(room);
}

void RoomService::share(const Room& room) {
    if (!placement_) return;
    RoomSummary s;
    s.name = room.state.name;
    s.scope = room.scope;
    s.isOpen = room.state.isOpen;
    s.isVisible = room.state.isVisible;
    s.players = room.state.playerCount();
    s.maxPlayers = room.state.maxPlayers;
    s.customProperties = room.state.customProperties;
    s.listedProperties = listedProperties(room.state);
    // Starts true and turns false at the first member who is not away.
    s.allAway = true;
    for (const Connection* m : room.members) {
        s.userIds.push_back(m->userId);
        s.allAway = s.allAway && m->away;
    }
    placement_->roomChanged(s);
}

// Seats the player, then tells everyone. The caller has checked that the connection is free and
// that there is room; nothing is refused here.
void RoomService::enterRoom(Connection& c, Room& room, bool created) {
    const platform::RoomPlayer player{room.nextActor++, c.userId};
    room.state.players.push_back(player);
    room.members.push_back(&c);
    if (room.referee) room.referee->playerEntered(c.userId);
    if (created) room.state.masterActorNumber = player.actorNumber;
    c.room = &room;
    c.actor = player.actorNumber;
    c.spokeAt = time_;
    c.state = ConnState::Room;
    // Taken once seat, actor number and master are all set, because every notice below carries it.
    snapshot(room);
    // The creator is in its room already when it hears of the creation (it reads the room's name).
    for (const RoomNoticeKind kind : {RoomNoticeKind::CreatedRoom, RoomNoticeKind::JoinedRoom}) {
        if (kind == RoomNoticeKind::CreatedRoom && !created) continue;
        RoomNotice n = notice(kind, room.snapshot);
        n.localActorNumber = player.actorNumber;
        send(c, std::move(n));
    }
    for (Connection* other : room.members)
        if (other != &c) send(*other, notice(RoomNoticeKind::PlayerEntered, room.snapshot, player));
    publishRoomList();
}

// Gives up the seat and informs those who stay, but sends the leaver nothing: each caller adds the
// notice that suits its case. Without a room it does nothing, and otherwise the connection ends in
// Master.
void RoomService::removeFromRoom(Connection& c) {
    Room* room = c.room;
    if (!room) return;
    const auto at = std::find(room->members.begin(), room->members.end(), &c) - room->members.begin();
    // A copy, because the entry is erased just below and the notices still need the leaver's name
    // and number.
    const platform::RoomPlayer leaver = room->state.players[static_cast<std::size_t>(at)];
    room->members.erase(room->members.begin() + at);
    room->state.players.erase(room->state.players.begin() + at);
    c.room = nullptr;
    c.actor = 0;
    c.state = ConnState::Master;
    // Done before the branch for an empty room, which destroys the referee: coins that fall due
    // through this departure are asked for even when the last member goes.
    if (room->referee) {
        room->referee->playerLeft(c.userId);
        settleCoins(*room);
    }
    room->log.departure(leaver.name, leaver.actorNumber, time_);
    // The departure restarts the countdown that passAwayTurns measures.
    room->turnEventAt = time_;
    if (room->members.empty()) {
        if (placement_) placement_->roomEnded(room->state.name);
        // Destroys the room together with its log and referee, so `room` must not be used after
        // this line.
        rooms_.erase(room->state.name);
        publishRoomList();
        return;
    }
    bool masterSwitched = false;
    if (room->state.masterActorNumber == leaver.actorNumber) {
        // The longest-present player (lowest actor number) takes over.
        const auto next = std::min_element(room->state.players.begin(), room->state.players.end(),
                                           [](const auto& a, const auto& b) { return a.actorNumber < b.actorNumber; });
        room->state.masterActorNumber = next->actorNumber;
        masterSwitched = true;
    }
    // Taken after the new master is chosen, so the PlayerLeft notice already shows a room with a
    // valid master. With actors 1, 2 and 3 and 1 leaving, it names 2.
    snapshot(*room);
    for (Connection* other : room->members) send(*other, notice(RoomNoticeKind::PlayerLeft, room->snapshot, leaver));
    // The leaver may have been the last player with a seed whom the reveal was waiting for.
    revealIfOver(*room);
    if (masterSwitched) {
        const platform::RoomPlayer master =
            *std::find_if(room->state.players.begin(), room->state.players.end(),
                          [&](const auto& p) { return p.actorNumber == room->state.masterActorNumber; });
        for (Connection* other : room->members)
            send(*other, notice(RoomNoticeKind::MasterSwitched, room->snapshot, master));
    }
    publishRoomList();
}

void RoomService::leaveRoom(ConnectionId id) {
    Connection* c = find(id);
    if (!c) return;
    if (c->state != ConnState::Room) {
        // Nothing to leave; the client hears that it is on the master server, which it then is
        // (out of the lobby too, as after leaving a room), so both ends agree.
        if (c->state == ConnState::Opened) return;
        c->state = ConnState::Master;
        send(*c, masterNotice(c->userId));
        return;
    }
    // The room is told first, then the leaver hears LeftRoom and after it ConnectedToMaster.
    removeFromRoom(*c);
    send(*c, notice(RoomNoticeKind::LeftRoom));
    send(*c, masterNotice(c->userId));
}

void RoomService::setRoomOpen(ConnectionId id, bool open) {
    Connection* c = find(id);
    // Setting the value it already has sends no notices and publishes no list.
    if (!c || !c->room || c->room->state.isOpen == open) return;
    c->room->state.isOpen = open;
    snapshot(*c->room);
    for (Connection* m : c->room->members) send(*m, notice(RoomNoticeKind::RoomChanged, c->room->snapshot));
    publishRoomList();
}

void RoomService::setRoomVisible(ConnectionId id, bool visible) {
    Connection* c = find(id);
    if (!c || !c->room || c->room->state.isVisible == visible) return;
    c->room->state.isVisible = visible;
    snapshot(*c->room);
    for (Connection* m : c->room->members) send(*m, notice(RoomNoticeKind::RoomChanged, c->room->snapshot));
    publishRoomList();
}

// Takes an event through the referee, then to the other members, then into the log. False means
// only that the sender is in no room or the text is too long; an event the referee refuses still
// gives true, since the sender hears the reason by notice.
bool RoomService::raiseEvent(ConnectionId id, uint8_t code, const platform::EventContent& content) {
    Connection* c = find(id);
    if (!c || !c->room) return false;
    if (const auto* text = std::get_if<std::string>(&content); text && text->size() > L::maxEventTextLength)
        return false;
    // Counts as a sign of life whatever becomes of the event; removeStalledPlayer measures silence
    // from here.
    c->spokeAt = time_;
    Room& room = *c->room;
    if (code == rules::codes::LogWanted) {
        // For the service alone.
        c->logOwed = true;
        // Sends the log now if the connection's allowance permits. Otherwise `logOwed` stays set,
        // and advance() tries again as the allowance refills.
        answerLogWanted(*c);
        return true;
    }
    // A finisher's own word on its place, from devices of an earlier version: the referee's finish
    // order is the only one paid, so it is neither believed nor relayed.
    if (room.referee && code == rules::codes::FinishPlace) return true;
    if (room.referee) {
        EventVerdict verdict = room.referee->onEvent(room.state, c->userId, code, content);
        if (!verdict.logLine.empty()) log("room " + room.state.name + ": " + verdict.logLine);
        if (!verdict.refusal.empty()) {
            log("refused event " + std::to_string(code) + " from " + c->userId + " in room " + room.state.name + ": " +
                verdict.refusal);
            // The sender gets the refused event's code and the reason, joined as "code;reason", in
            // the service's name.
            RoomNotice refused;
            refused.kind = RoomNoticeKind::Event;
            refused.event = platform::RoomEvent{
                rules::codes::EventRefused, std::to_string(code) + ";" + verdict.refusal, rules::codes::ServiceActor};
            send(*c, std::move(refused));
        }
        if (verdict.answer) {
            RoomNotice answer;
            answer.kind = RoomNoticeKind::Event;
            answer.event = platform::RoomEvent{verdict.answerCode, *verdict.answer, rules::codes::ServiceActor};
            send(*c, std::move(answer));
        }
        // Runs before the test for relaying, because terms or a finish may just have changed what
        // is due. settleCoins remembers what it has asked for, so calling it after every event
        // repeats nothing.
        settleCoins(room);
        if (!verdict.relay) return true;
    }
    // From here on the event has been accepted. The other members get it with the sender's actor
    // number, and the sender gets no echo.
    RoomNotice n;
    n.kind = RoomNoticeKind::Event;
    n.event = platform::RoomEvent{code, content, c->actor};
    for (Connection* other : room.members)
        if (other != c) sendShared(*other, n);
    // Chat and friend requests are not the match's: a flood of them must not fill its log.
    if (code < kFirstSocialCode || code > kLastSocialCode) room.log.event(c->userId, c->actor, code, content, time_);
    // Refused events have returned by now, so a throw out of turn does not lengthen the awaited
    // player's countdown.
    if (code == rules::codes::DiceRoll || code == rules::codes::PawnMove || code == rules::codes::NextPlayerTurn ||
        code == rules::codes::FinishedGame)
        room.turnEventAt = time_;
    revealIfOver(room);
    return true;
}

// Null when no such room exists. The log belongs to the room, so the pointer is good only as long
// as the room is.
const MatchLog* RoomService::matchLog(const std::string& roomName) const {
    const auto it = rooms_.find(roomName);
    return it == rooms_.end() ? nullptr : &it->second->log;
}

// Unlike tellOthers, this also writes the event to the log, so a player who takes its seat back
// later receives it with the rest.
void RoomService::raiseToAll(Room& room, uint8_t code, const platform::EventContent& content) {
    RoomNotice n;
    n.kind = RoomNoticeKind::Event;
    n.event = platform::RoomEvent{code, content, rules::codes::ServiceActor};
    for (Connection* m : room.members) sendShared(*m, n);
    room.log.event({}, rules::codes::ServiceActor, code, content, time_);
}

// Presence is not logged. A returning player learns who is away from the end of sendLog instead.
void RoomService::tellOthers(Room& room, const Connection& about, uint8_t code) {
    RoomNotice n;
    n.kind = RoomNoticeKind::Event;
    n.event = platform::RoomEvent{code, about.userId, rules::codes::ServiceActor};
    for (Connection* m : room.members)
        if (m != &about) sendShared(*m, n);
}

// Puts the new connection in the old one's place. The player list, the actor number and the master
// stay as they were, so the others hear PlayerBack and no leaving or entering. `old` must be a
// member of `room`, as joinRoom has made sure.
void RoomService::takeSeatBack(Connection& c, Room& room, Connection& old) {
    const auto at = std::find(room.members.begin(), room.members.end(), &old);
    *at = &c;
    c.room = &room;
    // Must be read before the old connection's number is cleared below.
    c.actor = old.actor;
    c.state = ConnState::Room;
    c.spokeAt = time_;
    old.room = nullptr;
    old.actor = 0;
    old.state = ConnState::Master;
    // The connection left behind (a session that may still resume) hears that it is out.
    send(old, notice(RoomNoticeKind::LeftRoom));
    send(old, masterNotice(old.userId));
    snapshot(room);
    RoomNotice joined = notice(RoomNoticeKind::JoinedRoom, room.snapshot);
    joined.localActorNumber = c.actor;
    send(c, std::move(joined));
    // The order matters to the client: first the room it has joined, then the log of what happened
    // in it.
    sendLog(c, room);
    tellOthers(room, c, rules::codes::PlayerBack);
    log(c.userId + " is back in room " + room.state.name + " (" + std::to_string(room.log.size()) + " entries" +
        (room.log.truncated() ? ", truncated" : "") + ")");
}

// Answers only when a log is owed, the connection is in a room and at least one whole answer is
// left. Requests made while waiting share the one flag, so they end in a single answer.
void RoomService::answerLogWanted(Connection& c) {
    if (!c.logOwed || !c.room || c.logAnswers < 1) return;
    c.logOwed = false;
    c.logAnswers -= 1;
    sendLog(c, *c.room);
    log(c.userId + " took the log of room " + c.room->state.name + " again (" + std::to_string(c.room->log.size()) +
        " entries)");
}

// Sends the entries in their order, then LogEnd with their count, then who is away. With three
// entries the client gets three LoggedEvent notices and a LogEnd of 3, by which it can tell that
// it has them all.
void RoomService::sendLog(Connection& c, const Room& room) {
    for (const rules::LogEntry& e : room.log.entries()) {
        RoomNotice n;
        n.kind = RoomNoticeKind::Event;
        n.event = platform::RoomEvent{rules::codes::LoggedEvent, rules::packLogEntry(e), rules::codes::ServiceActor};
        send(c, std::move(n));
    }
    RoomNotice end;
    end.kind = RoomNoticeKind::Event;
    end.event =
        platform::RoomEvent{rules::codes::LogEnd, static_cast<int32_t>(room.log.size()), rules::codes::ServiceActor};
    send(c, std::move(end));
    // Who is away now, as the others see it.
    for (Connection* m : room.members)
        if (m != &c && m->paused) {
            RoomNotice away;
            away.kind = RoomNoticeKind::Event;
            away.event = platform::RoomEvent{rules::codes::PlayerAway, m->userId, rules::codes::ServiceActor};
            send(c, std::move(away));
        }
}

// Ends a turn in the name of a player whose connection is paused once a full countdown has gone
// by. Each room has at most one turn passed per call.
void RoomService::passAwayTurns() {
    for (auto& [name, room] : rooms_) {
        if (!room->referee) continue;
        const std::string awaited = room->referee->awaitedPlayer();
        if (awaited.empty()) continue;
        const auto m = std::find_if(room->members.begin(), room->members.end(),
                                    [&](Connection* x) { return x->userId == awaited; });
        // An awaited player who is connected and not paused is left to end its own turn, however
        // long it takes.
        if (m == room->members.end() || !(*m)->paused) continue;
        // The room's own countdown, the one its devices count.
        const double countdown = room->referee->turnSeconds().value_or(config_.turnSeconds);
        // The countdown runs from the later of the last turn event and the moment the player went
        // away. With an event at 100, away since 110 and 20 seconds to count, the turn passes at
        // 130.
        if (time_ < std::max(room->turnEventAt, (*m)->awaySince) + countdown) continue;
        const int index = room->referee->passTurnOf(awaited);
        if (index < 0) continue;
        // Gives the next player a full countdown, too.
        room->turnEventAt = time_;
        log("the turn of " + awaited + " in room " + name + " passes: away for one countdown");
        raiseToAll(*room, rules::codes::TurnPassed, static_cast<int32_t>(index));
        revealIfOver(*room);
    }
}

const RoomReferee* RoomService::referee(const std::string& roomName) const {
    const auto it = rooms_.find(roomName);
    return it == rooms_.end() ? nullptr : it->second->referee.get();
}

void RoomService::revealIfOver(Room& room) {
    if (!room.referee) return;
    // takeReveal hands the secret out once, so this may be called after anything that could end
    // the match without a second reveal.
    const auto secret = room.referee->takeReveal();
    if (!secret) return;
    raiseToAll(room, rules::codes::DiceReveal, *secret);
}

namespace {

// The room's stake: a private room's "pc", else the end of its quick-game matching key "m"
// (mode, type and stake, "ClassicTwoPlayer500"). 0 when the room names none.
int roomStake(const RoomState& room) {
    // A number in "pc" wins, whatever "m" says; a "pc" of another type is ignored.
    if (const auto pc = room.customProperties.find("pc"); pc != room.customProperties.end())
        if (const auto* v = std::get_if<int32_t>(&pc->second)) return *v;
    const auto m = room.customProperties.find("m");
    const auto* key = m == room.customProperties.end() ? nullptr : std::get_if<std::string>(&m->second);
    if (!key) return 0;
    // The position after the last character that is not a digit. In "ClassicTwoPlayer500" that is
    // 16, which leaves "500". For a key of digits only, npos + 1 wraps to 0 and the whole key is
    // taken.
    const auto digits = key->find_last_not_of("0123456789") + 1;
    // A key without digits at its end gives 0. So do more than nine digits, which keeps std::stoi
    // within the range of int.
    if (digits >= key->size() || key->size() - digits > 9) return 0;
    return std::stoi(key->substr(digits));
}

}  // namespace

// Can be called at any time: `room.coins` records how far the settling has come. Stakes are asked
// for when the match first exists, then prizes as places are filled, or refunds if the match is
// dropped.
void RoomService::settleCoins(Room& room) {
    if (!config_.settle || !room.referee) return;
    const rules::MatchReferee* match = room.referee->match();
    if (!room.coins) {
        if (!match) return;
        Room::Coins coins;
        // The room's name may come back for another match; its commitment never does.
        coins.match = room.state.name + "#" + room.referee->dice().commitment().substr(0, 32);
        coins.stake = roomStake(room.state);
        coins.players = match->players();
        // The ids are copied because the refund needs them after the match itself is gone.
        for (int i = 0; i < match->players(); ++i) coins.ids.push_back(match->idOf(i));
        // Stored before the first request goes out, so a later call finds the stakes already asked
        // for.
        room.coins = std::move(coins);
        for (const std::string& id : room.coins->ids) {
            // Only players in the room at this moment are asked for a stake; bots and people who
            // left earlier are not.
            const bool present = std::any_of(room.members.begin(), room.members.end(),
                                             [&](const Connection* m) { return m->userId == id; });
            if (present && !online::isBotId(id))
                askSettlement(room.state.name, {MatchCoins::Kind::Stake, room.coins->match, id, room.coins->stake,
                                                room.coins->players, 0});
        }
    }
    Room::Coins& coins = *room.coins;
    // A refund is final: no prize follows it.
    if (coins.refunded) return;
    if (!match) {
        // The devices disagreed on the match: nobody's place can be trusted, so every stake goes back.
        coins.refunded = true;
        for (const std::string& id : coins.ids)
            if (!online::isBotId(id))
                askSettlement(room.state.name,
                              {MatchCoins::Kind::Refund, coins.match, id, coins.stake, coins.players, 0});
        return;
    }
    const std::vector<int>& order = match->finishOrder();
    // Goes on where the last call stopped. With the order {2, 0} and one place settled, only
    // player 0 is handled, as place 2.
    for (; coins.placesSettled < order.size(); ++coins.placesSettled) {
        const std::string& id = coins.ids[static_cast<std::size_t>(order[coins.placesSettled])];
        // A bot uses up its place without a prize, so a person who finishes behind one bot is paid
        // for second place.
        if (online::isBotId(id)) continue;
        const int place = static_cast<int>(coins.placesSettled) + 1;
        askSettlement(room.state.name, {MatchCoins::Kind::Prize, coins.match, id, coins.stake, coins.players, place});
    }
}

// The answer may come after the player or the room has gone, so the callback keeps names and no
// references, and looks the room up again. The service itself must outlive every answer still to
// come.
void RoomService::askSettlement(const std::string& roomName, MatchCoins coins) {
    const std::string player = coins.accountId;
    const char* kind = coins.kind == MatchCoins::Kind::Stake   ? "stake"
                       : coins.kind == MatchCoins::Kind::Prize ? "prize"
                                                               : "refund";
    const int place = coins.place;
    config_.settle(coins, [this, roomName, player, kind, place](const SettledCoins& settled) {
        // A failure is logged even when the room is gone, which is why this comes before the
        // lookup.
        if (!settled.status.ok())
            log("room " + roomName + ": the " + kind + " of " + player + " was not settled: " + settled.status.message);
        // The player hears what the service settled, if it is still in the room.
        const auto it = rooms_.find(roomName);
        if (it == rooms_.end()) return;
        for (Connection* m : it->second->members) {
            if (m->userId != player) continue;
            RoomNotice n;
            n.kind = RoomNoticeKind::Event;
            // The fields are kind, amount, balance, place and message, so a prize for second place
            // may read "prize;500;1500;2;" with the status text at the end. The place is 0 for
            // stakes and refunds.
            n.event = platform::RoomEvent{rules::codes::CoinsSettled,
                                          std::string(kind) + ";" + std::to_string(settled.amount) + ";" +
                                              std::to_string(settled.balance) + ";" + std::to_string(place) + ";" +
                                              settled.status.message,
                                          rules::codes::ServiceActor};
            send(*m, std::move(n));
        }
    });
}

void RoomService::log(const std::string& line) const {
    if (config_.log)
        config_.log(line);
    else
        std::cerr << "rooms: " << line << '\n';
}

// Keys the room has no property for are left out, so the result may be smaller than
// `lobbyProperties`.
platform::RoomProperties listedProperties(const platform::RoomState& s) {
    platform::RoomProperties listed;
    for (const auto& key : s.lobbyProperties)
        if (const auto it = s.customProperties.find(key); it != s.customProperties.end()) listed[key] = it->second;
    return listed;
}

// Built on first use and then shared until publishRoomList drops it. It holds the visible rooms of
// all scopes, closed and full ones included, so callers must filter by scope.
std::shared_ptr<const std::vector<platform::RoomInfo>> RoomService::roomList() {
    if (roomListCache_) return roomListCache_;
    std::vector<platform::RoomInfo> list;
    for (const auto& [name, room] : rooms_) {
        const RoomState& s = room->state;
        if (!s.isVisible) continue;
        list.push_back(platform::RoomInfo{name, s.playerCount(), s.maxPlayers, s.isOpen, listedProperties(s)});
    }
    roomListCache_ = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(list));
    return roomListCache_;
}

void RoomService::publishRoomList() {
    // Dropped at once even when sending is put off, so a client that joins the lobby in the
    // meantime gets a current list.
    roomListCache_.reset();
    listPending_ = true;
    // While lists are gathered, several changes end in one sending by publishPendingRoomList;
    // otherwise each change is sent straight away.
    if (!listsGathered_) publishPendingRoomList();
}

void RoomService::publishPendingRoomList() {
    if (!listPending_) return;
    listPending_ = false;
    std::map<std::string, std::shared_ptr<const std::vector<platform::RoomInfo>>> byScope;
    for (auto& [id, c] : connections_) {
        if (c->state != ConnState::Lobby) continue;
        auto& list = byScope[c->scope];
        // The pointer is empty the first time a scope comes up. The list is built then, and all
        // lobby members of that scope share it.
        if (!list) {
            std::vector<platform::RoomInfo> mine;
            for (const auto& info : *roomList())
                if (rooms_.at(info.name)->scope == c->scope) mine.push_back(info);
            list = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(mine));
        }
        send(*c, listNotice(list));
    }
}

// One member asks for another to be removed. The request is dropped silently unless the other has
// been quiet long enough by the service's own clock.
void RoomService::removeStalledPlayer(ConnectionId id, const std::string& userId) {
    Connection* c = find(id);
    if (!c || !c->room || userId == c->userId) return;
    Room& room = *c->room;
    const auto target =
        std::find_if(room.members.begin(), room.members.end(), [&](Connection* m) { return m->userId == userId; });
    if (target == room.members.end()) return;
    const double silent = time_ - (*target)->spokeAt;
    if (silent < config_.stallSeconds) return;
    // Whoever has played since the silent player last spoke saw the turn reach it and stop. One
    // who has not (it stalls its own turn, say) cannot have a player who merely waits thrown out,
    // unless the silence has lasted three times as long.
    if (c->spokeAt <= (*target)->spokeAt && silent < 3 * config_.stallSeconds) return;
    // Taken before the removal, which erases from `members` and so invalidates `target`. The
    // connection itself lives on in `connections_`, and the notices below still reach it.
    Connection& out = **target;
    removeFromRoom(out);
    send(out, notice(RoomNoticeKind::LeftRoom));
    send(out, masterNotice(out.userId));
}

bool RoomService::inLobby(ConnectionId id) const {
    const auto it = connections_.find(id);
    return it != connections_.end() && it->second->state == ConnState::Lobby;
}

// Gives the user id and scope only when a join could start now; a connection without an accepted
// token, or one in a room, gives nothing.
std::optional<std::pair<std::string, std::string>> RoomService::readyToJoin(ConnectionId id) const {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return std::nullopt;
    const Connection& c = *it->second;
    if (c.state != ConnState::Master && c.state != ConnState::Lobby) return std::nullopt;
    return std::make_pair(c.userId, c.scope);
}

// Packs a connection for another service and forgets it here, without a notice to the client. One
// seated in a room cannot be handed over, because the room holds a pointer to it.
std::optional<RoomHandover> RoomService::handOver(ConnectionId id) {
    Connection* c = find(id);
    if (!c || c->room) return std::nullopt;
    RoomHandover h;
    h.state = static_cast<int>(c->state);
    h.userId = c->userId;
    h.scope = c->scope;
    h.backgroundTimeout = c->backgroundTimeout;
    h.paused = c->paused;
    h.away = c->away;
    h.pausedFor = c->pausedFor;
    connections_.erase(id);
    return h;
}

// Opens a new connection with an id of this service and fills in what was handed over, including
// the identity, so the client need not present its token again.
ConnectionId RoomService::takeOver(RoomSink* sink, const RoomHandover& h) {
    const ConnectionId id = open(sink);
    Connection& c = *find(id);
    // A lobby member of another service hears this one's rooms from now on.
    c.state = static_cast<ConnState>(h.state) == ConnState::Room ? ConnState::Master : static_cast<ConnState>(h.state);
    c.userId = h.userId;
    c.scope = h.scope;
    c.backgroundTimeout = h.backgroundTimeout;
    c.paused = h.paused;
    c.away = h.away;
    c.pausedFor = h.pausedFor;
    return id;
}

void RoomService::setBackgroundTimeout(ConnectionId id, float seconds) {
    // Negative values become 0, which means that a paused connection is dropped at the next
    // advance by a positive time.
    if (Connection* c = find(id)) c->backgroundTimeout = std::max(0.0f, seconds);
}

void RoomService::setPaused(ConnectionId id, bool paused) {
    Connection* c = find(id);
    if (!c || c->paused == paused) return;
    c->paused = paused;
    // Each pause is measured on its own; earlier ones do not add up towards the time-out.
    c->pausedFor = 0;
    c->awaySince = time_;
    if (c->room) tellOthers(*c->room, *c, paused ? rules::codes::PlayerAway : rules::codes::PlayerBack);
}

void RoomService::setAway(ConnectionId id, bool away) {
    Connection* c = find(id);
    if (!c || c->away == away) return;
    c->away = away;
    // Only the summary for the placement depends on this flag, so the members get no notice.
    if (c->room) share(*c->room);
}

void RoomService::dropForBackground(Connection& c) {
    removeFromRoom(c);
    // After removeFromRoom, which would leave it in Master: the client has to connect again with a
    // token.
    c.state = ConnState::Opened;
    RoomNotice n;
    n.kind = RoomNoticeKind::Disconnected;
    n.cause = platform::DisconnectCause::BackgroundTimeout;
    n.status = ServiceStatus::failure(ServiceErrorCode::Unavailable,
                                      "The app stayed in the background longer than the room's time-out.");
    send(c, std::move(n));
}

// Moves the service's clock, which runs only through these calls. It refills log allowances, drops
// connections paused for too long, and then passes the turns of absent players.
void RoomService::advance(double seconds) {
    time_ += seconds;
    std::vector<Connection*> expired;
    for (auto& [id, c] : connections_) {
        // One answer comes back every five seconds, up to eight in store: advancing by one second
        // adds 0.2.
        c->logAnswers = std::min(kLogAnswersAtOnce, c->logAnswers + seconds / kLogAnswerSeconds);
        answerLogWanted(*c);
        if (!c->paused || c->state == ConnState::Opened) continue;
        c->pausedFor += seconds;
        // Only collected here. Dropping one changes rooms and may send lists to the whole lobby,
        // which waits until the walk over the connections is finished.
        if (c->pausedFor > c->backgroundTimeout) expired.push_back(c.get());
    }
    // Sorting by id makes the order of departures, and with it any change of master, independent
    // of the order in which the connections are stored.
    std::sort(expired.begin(), expired.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (Connection* c : expired) dropForBackground(*c);
    // Comes after the drops, so a player just removed is no longer looked at as an absent member
    // whose turn should pass.
    passAwayTurns();
}

}  // namespace services
