// The room service's logic, apart from its transport: connections, the lobby, rooms and event relay,
// on a clock that only advance() moves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rooms.h"
#include "services/backend/match_coins.h"
#include "services/backend/token_signer.h"
#include "services/rooms/match_log.h"
#include "services/rooms/room_notice.h"

namespace services {

using ConnectionId = uint64_t;
class RoomReferee;

// What the services that share one name space of rooms (the loops of one server) know of each
// other's rooms: enough to place a join on the service that holds the room.
struct RoomSummary {
    std::string name;
    std::string scope;
    bool isOpen = true;
    bool isVisible = true;
    int players = 0;
    int maxPlayers = 0;
    platform::RoomProperties customProperties;
    platform::RoomProperties listedProperties;  // what the lobby's list shows of them
    std::vector<std::string> userIds;
    bool allAway = false;  // every player's client is away: a random join passes it by
};

class RoomPlacement {
public:
    virtual ~RoomPlacement() = default;
    // Takes `name` for a new room of this service; false when a room of any service has it.
    virtual bool claimName(const std::string& name) = 0;
    // A room of this service was made or changed (players, open, visible).
    virtual void roomChanged(const RoomSummary& room) = 0;
    // A room of this service ended: its name is free again.
    virtual void roomEnded(const std::string& name) = 0;
    // How the names this service makes for rooms begin (a number follows).
    virtual std::string namePrefix() const { return "room-"; }
};

// The properties of a room that its creator listed for the lobby, with their values.
platform::RoomProperties listedProperties(const platform::RoomState& room);

// True when `have` holds every property of `expected` with the same value (a random join's filter).
bool roomMatches(const platform::RoomProperties& have, const platform::RoomProperties& expected);

// A connection that is in no room, as it leaves one service for another.
struct RoomHandover {
    int state = 0;
    std::string userId;
    std::string scope;
    float backgroundTimeout = 60.0f;
    bool paused = false;
    bool away = false;
    double pausedFor = 0;
};

struct RoomServiceConfig {
    float defaultBackgroundTimeout = 60.0f;  // seconds a paused client is kept
    // Every room's dice are drawn by the service (commit-reveal), and throws are checked against them.
    bool drawDice = true;
    // Draws each room's secret seed (64 hex digits). Empty: the system's secure random source, as a
    // service must; reproducible headless runs set a fixed sequence.
    std::function<std::string()> secretSeed;
    // Where the service's log lines go (refused events); empty: standard error.
    std::function<void(const std::string&)> log;
    // Seconds a player must have sent no event before the others may have it taken out of the room
    // (removeStalledPlayer): longer than an honest turn, which ends after one countdown.
    double stallSeconds = 30.0;
    // Settles a refereed match's coins with the backend: each player's stake once the match's terms
    // are set, each place's prize as the finish order grows, the stakes back when the devices turn
    // out to disagree on the match. `done` runs later (or at once) on the service's thread. Empty:
    // matches are played for no coins.
    std::function<void(const MatchCoins& coins, std::function<void(const SettledCoins&)> done)> settle;
    // What a room's lobby-listed properties may take (keys and values): every lobby member gets
    // them with each change of the room, so a few numbers fit, a page of text does not.
    std::size_t maxListedBytes = 1024;
    // A turn countdown of the game (its playerTime): the longest a match waits for a player who is
    // away before the service ends that player's turn, where the devices' terms name no countdown
    // of their own (each room's devices say which they count).
    double turnSeconds = 20.0;
};

class RoomService {
public:
    // Tokens are checked with `verifier` at `nowMs()`.
    RoomService(TokenVerifier verifier, std::function<int64_t()> nowMs, RoomServiceConfig config = {});
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // A transport attaches a connection; `sink` must outlive it (until close()).
    ConnectionId open(RoomSink* sink);
    // The transport is gone: the connection leaves its room (the others hear it) and is forgotten.
    void close(ConnectionId id);

    void connect(ConnectionId id, const platform::RoomConnectSettings& settings);
    void disconnect(ConnectionId id);
    void joinLobby(ConnectionId id);
    void leaveLobby(ConnectionId id);
    void joinRandomRoom(ConnectionId id, const platform::RoomProperties& expected);
    void createRoom(ConnectionId id, const std::string& name, const platform::RoomOptions& options);
    // Joins by name. An account whose seat in that room is held by a connection of its own that is
    // away (paused, or its socket gone) takes that seat back, with the same actor number: it hears
    // JoinedRoom, then the room's match so far (LoggedEvent..., LogEnd) and PlayerAway for each other
    // player away now; the others hear that it is back (PlayerBack). Nobody hears it leave or enter.
    // Ok when the connection joined; else what the client heard (RoomNotFound: no room of that name).
    platform::ServiceErrorCode joinRoom(ConnectionId id, const std::string& name);
    void leaveRoom(ConnectionId id);
    void setRoomOpen(ConnectionId id, bool open);
    void setRoomVisible(ConnectionId id, bool visible);
    // Relays to the other players of the sender's room, stamped with the sender's actor number.
    // Returns false (nothing sent) outside a room or for an oversized content.
    bool raiseEvent(ConnectionId id, uint8_t code, const platform::EventContent& content);

    // The turn waits on `userId`, a player of the sender's room: once that player has raised no
    // event for stallSeconds and the sender has raised one since (or the silence has lasted three
    // times as long), it is taken out of the room: the others hear it leave, it hears that it
    // left. Anything else (not in the room, the sender itself, not silent long enough) is ignored.
    void removeStalledPlayer(ConnectionId id, const std::string& userId);

    void setBackgroundTimeout(ConnectionId id, float seconds);
    // The client's app is paused (in the background) or runs again. A paused player is away: the
    // others of its room hear PlayerAway, and PlayerBack when it runs again.
    void setPaused(ConnectionId id, bool paused);
    // The client's link is gone (it may still come back). A random join never lands in a room
    // whose players are all away: nobody would be there to play.
    void setAway(ConnectionId id, bool away);
    // Moves service time: paused clients past their time-out are dropped, and the turn of a player
    // who is away ends (TurnPassed to everyone) once it has waited one turn countdown since the
    // last turn event of the room or the moment that player went away, whichever came later.
    void advance(double seconds);
    double now() const { return time_; }

    // Whether the connection is in the lobby.
    bool inLobby(ConnectionId id) const;
    // The user and scope of a connection that may join a room now (connected, in no room).
    std::optional<std::pair<std::string, std::string>> readyToJoin(ConnectionId id) const;
    // Forgets a connection that is in no room without a word to anyone; none when it is in a room.
    std::optional<RoomHandover> handOver(ConnectionId id);
    // Takes up a connection another service handed over; `sink` as for open().
    ConnectionId takeOver(RoomSink* sink, const RoomHandover& handover);
    // Shares this service's room names and rooms with others (null: alone). Set before any room exists.
    void setPlacement(RoomPlacement* placement) { placement_ = placement; }
    // Whether a change of the rooms sends the lobby members their list at once (the default) or at
    // the next publishPendingRoomList(): a server that sends lobby lists at an interval anyway gathers
    // a burst of changes (hundreds of rooms made in a turn) into one list, not one list a change.
    void setListsGathered(bool gathered) { listsGathered_ = gathered; }
    void publishPendingRoomList();
    bool hasRoom(const std::string& name) const { return rooms_.count(name) > 0; }

    std::size_t roomCount() const { return rooms_.size(); }
    // Whether rooms made from now on have their dice drawn by the service.
    void setDrawDice(bool on) { config_.drawDice = on; }
    // Whether rooms made from now on are refereed (always, but for tests that set boards by hand).
    void setRefereeing(bool on) { refereeing_ = on; }
    bool drawsDice() const { return config_.drawDice; }
    // The referee of a room's match (none for an unknown room, or one made while not refereeing).
    const RoomReferee* referee(const std::string& roomName) const;
    // The log of a room's match so far (none for an unknown room).
    const MatchLog* matchLog(const std::string& roomName) const;

private:
    struct Connection;
    struct Room;

    Connection* find(ConnectionId id);
    void send(Connection& c, RoomNotice notice);
    // The one notice `notice` to several connections in turn (see RoomSink::deliverShared).
    void sendShared(Connection& c, const RoomNotice& notice);
    void fail(Connection& c, RoomNoticeKind kind, platform::ServiceErrorCode code, std::string message);
    bool readyForRooms(Connection& c, RoomNoticeKind failKind);
    void enterRoom(Connection& c, Room& room, bool created);
    // Takes `c` out of its room and tells the others (departure, then a new master if needed).
    void removeFromRoom(Connection& c);
    void snapshot(Room& room);
    // Tells the placement shared with other services what the room is like now.
    void share(const Room& room);
    void publishRoomList();
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomList();
    void dropForBackground(Connection& c);
    void log(const std::string& line) const;
    // The secret seed to every player of the room, once its match is over.
    void revealIfOver(Room& room);
    // What the referee's match now owes: stakes at its start, prizes of new places, refunds.
    void settleCoins(Room& room);
    void askSettlement(const std::string& roomName, MatchCoins coins);
    // An event of the service itself to every player of the room, kept in its log.
    void raiseToAll(Room& room, uint8_t code, const platform::EventContent& content);
    void tellOthers(Room& room, const Connection& about, uint8_t code);
    void takeSeatBack(Connection& c, Room& room, Connection& old);
    // The room's match so far to `c` alone (LoggedEvent..., LogEnd), then who else is away now.
    void sendLog(Connection& c, const Room& room);
    // A LogWanted of `c` still owed, if an answer is due (see kLogAnswersAtOnce).
    void answerLogWanted(Connection& c);
    void passAwayTurns();

    TokenVerifier verifier_;
    std::function<int64_t()> nowMs_;
    RoomServiceConfig config_;
    double time_ = 0;
    ConnectionId nextConnection_ = 1;
    uint64_t nextRoomSeq_ = 1;
    std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomListCache_;
    bool listsGathered_ = false;
    bool listPending_ = false;  // gathered: a change the lobby members have not been sent yet
    RoomPlacement* placement_ = nullptr;
    bool refereeing_ = true;
};

}  // namespace services
