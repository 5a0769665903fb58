// The room-service client of one device in the embedded hub: forwards calls to the room logic and
// replays its notices on the device's main thread between frames.
#pragma once

#include <deque>
#include <functional>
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

    // A network of its own between this device and the service, for tests: every request and
    // every notice waits the seconds `delay` draws for it, and never overtakes the one before it
    // on its way (a connection keeps its order, as TCP does). Without one, both go at once.
    void setLink(std::function<double()> delay);
    // Passes on what has waited long enough by service time `now`; the hub calls it as time moves.
    void pumpLink(double now);

protected:
    void sendConnect(const platform::RoomConnectSettings& settings) override {
        up([=](RoomService& s, ConnectionId c) { s.connect(c, settings); });
    }
    void sendDisconnect() override {
        up([](RoomService& s, ConnectionId c) { s.disconnect(c); });
    }
    void sendJoinLobby() override {
        up([](RoomService& s, ConnectionId c) { s.joinLobby(c); });
    }
    void sendLeaveLobby() override {
        up([](RoomService& s, ConnectionId c) { s.leaveLobby(c); });
    }
    void sendJoinRandomRoom(const platform::RoomProperties& expected) override {
        up([=](RoomService& s, ConnectionId c) { s.joinRandomRoom(c, expected); });
    }
    void sendCreateRoom(const std::string& name, const platform::RoomOptions& options) override {
        up([=](RoomService& s, ConnectionId c) { s.createRoom(c, name, options); });
    }
    void sendJoinRoom(const std::string& name) override {
        up([=](RoomService& s, ConnectionId c) { s.joinRoom(c, name); });
    }
    void sendLeaveRoom() override {
        up([](RoomService& s, ConnectionId c) { s.leaveRoom(c); });
    }
    void sendSetRoomOpen(bool open) override {
        up([=](RoomService& s, ConnectionId c) { s.setRoomOpen(c, open); });
    }
    void sendSetRoomVisible(bool visible) override {
        up([=](RoomService& s, ConnectionId c) { s.setRoomVisible(c, visible); });
    }
    void sendRemoveStalledPlayer(const std::string& userId) override {
        up([=](RoomService& s, ConnectionId c) { s.removeStalledPlayer(c, userId); });
    }
    bool sendRaiseEvent(uint8_t code, const platform::EventContent& content) override;
    void sendBackgroundTimeout(float seconds) override {
        up([=](RoomService& s, ConnectionId c) { s.setBackgroundTimeout(c, seconds); });
    }

private:
    using Request = std::function<void(RoomService&, ConnectionId)>;
    // Now, or in its turn on the link.
    void up(Request request);
    double due(double& last);

    RoomService& service_;
    ConnectionId connection_;
    std::function<double()> delay_;
    double upLast_ = 0, downLast_ = 0;
    std::deque<std::pair<double, Request>> upQueue_;
    std::deque<std::pair<double, RoomNotice>> downQueue_;
};

}  // namespace services
