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
#include "services/rooms/room_notice.h"

namespace services {

using ConnectionId = uint64_t;
class RoomReferee;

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
    // The client's app is paused (in the background) or runs again.
    void setPaused(ConnectionId id, bool paused);
    // The client's link is gone (it may still come back). A random join never lands in a room
    // whose players are all away: nobody would be there to play.
    void setAway(ConnectionId id, bool away);
    // Moves service time: paused clients past their time-out are dropped.
    void advance(double seconds);
    double now() const { return time_; }

    std::size_t roomCount() const { return rooms_.size(); }
    // Whether rooms made from now on have their dice drawn by the service.
    void setDrawDice(bool on) { config_.drawDice = on; }
    bool drawsDice() const { return config_.drawDice; }
    // The referee of a room's match (none for an unknown room, or where the devices draw the dice).
    const RoomReferee* referee(const std::string& roomName) const;

private:
    struct Connection;
    struct Room;

    Connection* find(ConnectionId id);
    void send(Connection& c, RoomNotice notice);
    void fail(Connection& c, RoomNoticeKind kind, platform::ServiceErrorCode code, std::string message);
    bool readyForRooms(Connection& c, RoomNoticeKind failKind);
    void enterRoom(Connection& c, Room& room, bool created);
    // Takes `c` out of its room and tells the others (departure, then a new master if needed).
    void removeFromRoom(Connection& c);
    void snapshot(Room& room);
    void publishRoomList();
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomList();
    void dropForBackground(Connection& c);
    void log(const std::string& line) const;
    // The secret seed to every player of the room, once its match is over.
    void revealIfOver(Room& room);
    // What the referee's match now owes: stakes at its start, prizes of new places, refunds.
    void settleCoins(Room& room);
    void askSettlement(const std::string& roomName, MatchCoins coins);
    // A finisher's own word on its place (FinishPlace), or its departure without one.
    void placeClaimed(Room& room, const std::string& userId, std::optional<int> place);

    TokenVerifier verifier_;
    std::function<int64_t()> nowMs_;
    RoomServiceConfig config_;
    double time_ = 0;
    ConnectionId nextConnection_ = 1;
    uint64_t nextRoomSeq_ = 1;
    std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomListCache_;
};

}  // namespace services
