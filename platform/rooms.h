// The room service client: connection, lobby, rooms with custom properties, the player list and
// master client, and events relayed to the other players of a room.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/services.h"

namespace platform {

// A room's custom property value: an integer or a text. A text never equals an integer.
using RoomPropertyValue = std::variant<int32_t, std::string>;
using RoomProperties = std::map<std::string, RoomPropertyValue>;

// An event's content: nothing, a 32-bit integer, or a text.
using EventContent = std::variant<std::monostate, int32_t, std::string>;

struct RoomLimits {
    static constexpr std::size_t maxRoomNameLength = 64;
    static constexpr std::size_t maxProperties = 32;
    static constexpr std::size_t maxPropertyKeyLength = 32;
    static constexpr std::size_t maxPropertyTextLength = 4096;
    static constexpr std::size_t maxEventTextLength = 4096;
    static constexpr int maxPlayers = 16;
};

struct RoomPlayer {
    int actorNumber = 0;  // unique within the room, given by the service in order of joining
    std::string name;     // the authenticated user id (the backend id); the service sets it
};

// The state of the room the client is in, as last reported by the service.
struct RoomState {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;     // new players may join
    bool isVisible = true;  // listed in the lobby and found by a random join
    RoomProperties customProperties;
    std::vector<std::string> lobbyProperties;  // the keys the lobby's room list shows
    std::vector<RoomPlayer> players;           // in order of joining
    int masterActorNumber = 0;

    int playerCount() const { return static_cast<int>(players.size()); }
};

// One room of the lobby's list: open or closed, but only visible rooms appear.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    RoomProperties customProperties;  // the lobby-listed keys only
};

struct RoomOptions {
    int maxPlayers = 4;  // 1 .. RoomLimits::maxPlayers
    bool isOpen = true;
    bool isVisible = true;
    RoomProperties customProperties;
    std::vector<std::string> lobbyProperties;
};

struct RoomEvent {
    uint8_t code = 0;
    EventContent content;
    int senderActor = 0;  // stamped by the service: the actor of the connection that raised it
};

struct RoomConnectSettings {
    std::string appId;                                  // the room-service application id
    std::string appVersion = "1.4";                     // clients of different versions never meet
    std::string userId;                                 // the backend id; must be the token's account
    std::map<std::string, std::string> authParameters;  // "username" (the backend id) and "Token"
};

enum class RoomClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,
    InRoom,
    Leaving
};

// Why the client lost its connection.
enum class DisconnectCause { ClientRequest, AuthenticationFailed, BackgroundTimeout, ServerShutdown };

// Room-service notifications. All are delivered on the device's main thread between frames, one at
// a time, to the listeners registered at delivery time. Default: ignore.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    virtual void onLeftLobby() {}
    virtual void onRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void onCreatedRoom() {}  // then onJoinedRoom
    virtual void onCreateRoomFailed(const ServiceStatus&) {}
    virtual void onJoinedRoom() {}
    virtual void onJoinRoomFailed(const ServiceStatus&) {}    // RoomNotFound, RoomFull, RoomClosed, ...
    virtual void onJoinRandomFailed(const ServiceStatus&) {}  // NoMatchFound
    virtual void onLeftRoom() {}                              // then onConnectedToMaster again
    virtual void onPlayerEnteredRoom(const RoomPlayer&) {}
    virtual void onPlayerLeftRoom(const RoomPlayer&) {}
    virtual void onMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
    virtual void onEvent(const RoomEvent&) {}
    virtual void onDisconnected(DisconnectCause) {}
};

// Operations that change state answer through the listeners (no result callbacks), in the order the
// service handled them. An operation that cannot be served in the present state answers with its
// failure callback (NotConnected, NotInRoom) rather than being dropped.
class RoomClient {
public:
    virtual ~RoomClient() = default;

    virtual void addListener(RoomListener* listener) = 0;
    virtual void removeListener(RoomListener* listener) = 0;

    // Connects to the master server; the service checks the token. Success: onConnectedToMaster;
    // a refused token: onDisconnected(AuthenticationFailed).
    virtual void connect(const RoomConnectSettings& settings) = 0;
    virtual void disconnect() = 0;  // onDisconnected(ClientRequest)
    virtual RoomClientState state() const = 0;
    bool isConnectedAndReady() const {
        const RoomClientState s = state();
        return s == RoomClientState::ConnectedToMaster || s == RoomClientState::InLobby || s == RoomClientState::InRoom;
    }
    bool inLobby() const { return state() == RoomClientState::InLobby; }
    bool inRoom() const { return state() == RoomClientState::InRoom; }

    // The default lobby: onJoinedLobby, then onRoomListUpdate whenever the list changes.
    virtual void joinLobby() = 0;
    virtual void leaveLobby() = 0;  // onLeftLobby
    // The visible rooms, as last reported (empty outside the lobby).
    virtual const std::vector<RoomInfo>& roomList() const = 0;

    // Joins a random open visible room, not full, whose custom properties hold every entry of
    // `expected` with an equal value (any maximum player count). None: onJoinRandomFailed.
    virtual void joinRandomRoom(const RoomProperties& expected) = 0;
    // Creates a room and joins it as its master client. An empty name: the service assigns a unique
    // one. A taken name: onCreateRoomFailed(RoomNameTaken).
    virtual void createRoom(const std::string& name, const RoomOptions& options) = 0;
    // Joins by name: onJoinRoomFailed with RoomNotFound, RoomFull or RoomClosed (and a message).
    virtual void joinRoom(const std::string& name) = 0;
    // Leaves the room: onLeftRoom, then onConnectedToMaster (the client is back on the master server).
    virtual void leaveRoom() = 0;

    // The current room (none outside a room).
    virtual const RoomState* currentRoom() const = 0;
    // Any player in the room may close it (no new players) or hide it (not in the lobby, not found
    // by a random join); the others see the change in their RoomState.
    virtual void setRoomOpen(bool open) = 0;
    virtual void setRoomVisible(bool visible) = 0;

    virtual int localActorNumber() const = 0;  // 0 outside a room
    virtual bool isMasterClient() const = 0;
    // The authenticated user id of this client (empty before connecting).
    virtual const std::string& userId() const = 0;

    // Sends an event to every other player in the room, reliably and in order; the sender never
    // receives it. Outside a room it is dropped with a log line (nobody could receive it).
    virtual void raiseEvent(uint8_t code, const EventContent& content) = 0;

    // Asks the service to take a player out of this client's room because the turn has waited
    // on that player for too long. The service does it only when that player has sent nothing for
    // its stall time while this client has sent one since; everyone then hears onPlayerLeftRoom,
    // and the player removed hears onLeftRoom.
    virtual void removeStalledPlayer(const std::string& userId) = 0;

    // How long the client may stay paused (the app in the background) before the service drops it:
    // it then leaves its room (the others hear onPlayerLeftRoom) and is disconnected, and hears
    // onDisconnected(BackgroundTimeout) when it runs again. Seconds of service time.
    virtual void setBackgroundTimeout(float seconds) = 0;
    virtual float backgroundTimeout() const = 0;
    // Sends whatever is queued at once (pause and resume call it).
    virtual void sendOutgoingCommands() = 0;
};

}  // namespace platform
