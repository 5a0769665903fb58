// What every room client shares, whatever carries its requests to the room service (in-process or
// over the network): the local view of the connection, lobby and room, kept current by the
// service's notices (apply), and the listeners that hear them.
#pragma once

#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/rooms.h"
#include "services/rooms/room_notice.h"

namespace services {

class RoomClientBase : public platform::RoomClient {
public:
    explicit RoomClientBase(platform::Device& device);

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
    void removeStalledPlayer(const std::string& userId) override;
    int localActorNumber() const override { return room_ ? localActor_ : 0; }
    bool isMasterClient() const override { return room_ && room_->masterActorNumber == localActor_; }
    const std::string& userId() const override { return userId_; }
    void raiseEvent(uint8_t code, const platform::EventContent& content) override;
    void setBackgroundTimeout(float seconds) override;
    float backgroundTimeout() const override { return backgroundTimeout_; }

    platform::Device& device() { return device_; }

protected:
    // Applies one notice of the service and tells the listeners; on the device's main thread.
    void apply(const RoomNotice& notice);

    // The transport: each carries one request to the service, which answers with notices.
    virtual void sendConnect(const platform::RoomConnectSettings& settings) = 0;
    virtual void sendDisconnect() = 0;
    virtual void sendJoinLobby() = 0;
    virtual void sendLeaveLobby() = 0;
    virtual void sendJoinRandomRoom(const platform::RoomProperties& expected) = 0;
    virtual void sendCreateRoom(const std::string& name, const platform::RoomOptions& options) = 0;
    virtual void sendJoinRoom(const std::string& name) = 0;
    virtual void sendLeaveRoom() = 0;
    virtual void sendSetRoomOpen(bool open) = 0;
    virtual void sendSetRoomVisible(bool visible) = 0;
    virtual void sendRemoveStalledPlayer(const std::string& userId) = 0;
    // False when the event cannot be sent (outside a room, or a text over the cap).
    virtual bool sendRaiseEvent(uint8_t code, const platform::EventContent& content) = 0;
    virtual void sendBackgroundTimeout(float seconds) = 0;

    platform::Device& device_;
    float backgroundTimeout_ = 60.0f;

private:
    template <class Fn>
    void notify(Fn fn);
    platform::RoomClientState restingState() const;

    std::vector<platform::RoomListener*> listeners_;
    platform::RoomClientState state_ = platform::RoomClientState::Disconnected;
    bool inLobby_ = false;
    std::string userId_;
    std::shared_ptr<const platform::RoomState> room_;
    int localActor_ = 0;
    std::shared_ptr<const std::vector<platform::RoomInfo>> roomList_;
};

}  // namespace services
