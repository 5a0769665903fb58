// The chat client over ludo-server: operations queued until service() become frames on the device's
// link; notices come back in order.
#pragma once

#include <memory>

#include "services/chat/chat_client_base.h"
#include "services/net/net_link.h"
#include "services/wire/chat_messages.h"

namespace services::net {

// Puts the link under the chat base class, which decides when an operation is sent and keeps the
// chat state. This class only translates: send methods into frames, and frames or a lost link into
// notices. It can share its link with other listeners and ignores their frames.
class NetChatClient : public ChatClientBase, public LinkListener {
public:
    explicit NetChatClient(std::shared_ptr<NetLink> link);
    ~NetChatClient() override;

    void service() override;

    void onFrame(wire::Kind kind, std::span<const uint8_t> payload) override;
    void onLinkLost(LinkLoss why, const std::string& message) override;

protected:
    void sendConnect(const platform::ChatConnectSettings& settings) override;
    void sendDisconnect() override;
    void sendSubscribe(const std::vector<std::string>& channels) override;
    void sendUnsubscribe(const std::vector<std::string>& channels) override;
    // Returns false when the message is refused on the device, in which case no frame is made.
    bool sendPublish(const std::string& channel, const std::string& message) override;
    void sendStatus(int status, const std::string& message) override;
    bool sendPrivate(const std::string& target, const std::string& message) override;
    void sendAddFriends(const std::vector<std::string>& userIds) override;
    void sendRemoveFriends(const std::vector<std::string>& userIds) override;

private:
    // The one way out for every send method here.
    bool request(wire::ChatRequest q);

    // Keeps the link alive until the destructor has unregistered from it.
    std::shared_ptr<NetLink> link_;
};

}  // namespace services::net
