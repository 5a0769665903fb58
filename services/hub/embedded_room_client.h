// The room-service client of one device in the embedded hub: forwards calls to the room logic and
// replays its notices on the device's main thread between frames.
#pragma once

#include <memory>
#include <vector>

#include "platform/rooms.h"
#include "services/rooms/room_service.h"

namespace services {

class EmbeddedRoomClient : public platform::RoomClient,
                           public RoomSink,
                           public std::enable_shared_from_this<EmbeddedRoomClient> {
public:
    EmbeddedRoomClient(RoomService& service, platform::Device& device);
    ~EmbeddedRoomClient() override;

    void addListener(platform::RoomListener* listener) override;
    void removeListener(platform::RoomListener* listener) override;

    void connect(const platform::RoomConnectSettings& settings) override;
    void disconnect() override;
    platform::RoomClientState state() const override { return state_; }
    void joinLobby() override;
    void leaveLobby() override;
    const std::vector<platform::RoomInfo>& roomList() const override;
    void joinRandomRoom(const platform::RoomProperties& expected) override;
    void createRoom(const std::string& name, const platform::RoomOptions& options) override;
    void joinRoom(const std::string& name) override;
    void leaveRoom() override;
    const platform::RoomState* currentRoom() const override { return room_.get(); }
    void setRoomOpen(bool open) override;
    void setRoomVisible(bool visible) override;
    int localActorNumber() const override { return room_ ? localActor_ : 0; }
    bool isMasterClient() const override { return room_ && room_->masterActorNumber == localActor_; }
    const std::string& userId() const override { return userId_; }
    void raiseEvent(uint8_t code, const platform::EventContent& content) override;
    void setBackgroundTimeout(float seconds) override;
    float backgroundTimeout() const override { return backgroundTimeout_; }
    void sendOutgoingCommands() override {}  // nothing is ever held back in-process

    // RoomSink: called by the service; queues the notice for the device.
    void deliver(RoomNotice notice) override;

    ConnectionId connection() const { return connection_; }
    platform::Device& device() { return device_; }

private:
    void apply(const RoomNotice& notice);
    template <class Fn>
    void notify(Fn fn);
    platform::RoomClientState restingState() const;

    RoomService& service_;
    platform::Device& device_;
    ConnectionId connection_;
    std::vector<platform::RoomListener*> listeners_;
    platform::RoomClientState state_ = platform::RoomClientState::Disconnected;
    bool inLobby_ = false;
    std::string userId_;
    std::shared_ptr<const platform::RoomState> room_;
    int localActor_ = 0;
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomList_;
    float backgroundTimeout_;
};

}  // namespace services
