// The room-service client over ludo-server: requests become frames on the device's link, notices
// come back in order and are applied as the embedded client applies them.
#pragma once

#include <functional>
#include <memory>

#include "services/net/net_link.h"
#include "services/rooms/room_client_base.h"
#include "services/wire/room_messages.h"

namespace services::net {

class NetRoomClient : public RoomClientBase, public LinkListener {
public:
    explicit NetRoomClient(std::shared_ptr<NetLink> link);
    ~NetRoomClient() override;

    void sendOutgoingCommands() override { link_->flush(); }

    void onFrame(wire::Kind kind, std::span<const uint8_t> payload) override;
    void onLinkLost(LinkLoss why, const std::string& message) override;
    void onPoll() override;

protected:
    void sendConnect(const platform::RoomConnectSettings& settings) override;
    void sendDisconnect() override;
    void sendJoinLobby() override;
    void sendLeaveLobby() override;
    void sendJoinRandomRoom(const platform::RoomProperties& expected) override;
    void sendCreateRoom(const std::string& name, const platform::RoomOptions& options) override;
    void sendJoinRoom(const std::string& name) override;
    void sendLeaveRoom() override;
    void sendSetRoomOpen(bool open) override;
    void sendSetRoomVisible(bool visible) override;
    void sendRemoveStalledPlayer(const std::string& userId) override;
    bool sendRaiseEvent(uint8_t code, const platform::EventContent& content) override;
    void sendBackgroundTimeout(float seconds) override;

private:
    bool request(wire::Kind kind, const std::function<void(wire::RoomRequest&)>& fill);

    std::shared_ptr<NetLink> link_;
    bool paused_ = false;  // as last told to the server
};

}  // namespace services::net
