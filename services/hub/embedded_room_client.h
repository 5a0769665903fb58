// The room-service client of one device in the embedded hub: forwards calls to the room logic and
// replays its notices on the device's main thread between frames.
#pragma once

#include <memory>

#include "services/rooms/room_client_base.h"
#include "services/rooms/room_service.h"

namespace services {

class EmbeddedRoomClient : public RoomClientBase,
                           public RoomSink,
                           public std::enable_shared_from_this<EmbeddedRoomClient> {
public:
    EmbeddedRoomClient(RoomService& service, platform::Device& device);
    ~EmbeddedRoomClient() override;

    void sendOutgoingCommands() override {}  // nothing is ever held back in-process

    // RoomSink: called by the service; queues the notice for the device.
    void deliver(RoomNotice notice) override;

    ConnectionId connection() const { return connection_; }

protected:
    void sendConnect(const platform::RoomConnectSettings& settings) override {
        service_.connect(connection_, settings);
    }
    void sendDisconnect() override { service_.disconnect(connection_); }
    void sendJoinLobby() override { service_.joinLobby(connection_); }
    void sendLeaveLobby() override { service_.leaveLobby(connection_); }
    void sendJoinRandomRoom(const platform::RoomProperties& expected) override {
        service_.joinRandomRoom(connection_, expected);
    }
    void sendCreateRoom(const std::string& name, const platform::RoomOptions& options) override {
        service_.createRoom(connection_, name, options);
    }
    void sendJoinRoom(const std::string& name) override { service_.joinRoom(connection_, name); }
    void sendLeaveRoom() override { service_.leaveRoom(connection_); }
    void sendSetRoomOpen(bool open) override { service_.setRoomOpen(connection_, open); }
    void sendSetRoomVisible(bool visible) override { service_.setRoomVisible(connection_, visible); }
    bool sendRaiseEvent(uint8_t code, const platform::EventContent& content) override {
        return service_.raiseEvent(connection_, code, content);
    }
    void sendBackgroundTimeout(float seconds) override { service_.setBackgroundTimeout(connection_, seconds); }

private:
    RoomService& service_;
    ConnectionId connection_;
};

}  // namespace services
