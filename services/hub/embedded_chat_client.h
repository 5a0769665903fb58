// The chat client of one device in the embedded hub: operations go out at service(), notices come
// back on the device's main thread between frames.
#pragma once

#include <memory>

#include "services/chat/chat_client_base.h"
#include "services/chat/chat_service.h"

namespace services {

// Joins the two directions of a device's chat traffic. Requests leave through the send functions,
// which pass them to ChatService under this client's connection id; notices enter through
// deliver(), which posts them to the device. The connection is opened in the constructor and
// closed in the destructor, so the service must outlive the client. A posted notice holds only a
// weak reference, so the client has to be owned by a shared_ptr.
class EmbeddedChatClient : public ChatClientBase,
                           public ChatSink,
                           public std::enable_shared_from_this<EmbeddedChatClient> {
public:
    // The connection opens before a shared_ptr owns the object, so a notice delivered during
    // construction would be dropped.
    EmbeddedChatClient(ChatService& service, platform::Device& device);
    ~EmbeddedChatClient() override;

    void deliver(ChatNotice notice) override;

protected:
    void sendConnect(const platform::ChatConnectSettings& settings) override {
        service_.connect(connection_, settings);
    }
    void sendDisconnect() override { service_.disconnect(connection_); }
    void sendSubscribe(const std::vector<std::string>& channels) override { service_.subscribe(connection_, channels); }
    void sendUnsubscribe(const std::vector<std::string>& channels) override {
        service_.unsubscribe(connection_, channels);
    }
    bool sendPublish(const std::string& channel, const std::string& message) override {
        return service_.publish(connection_, channel, message);
    }
    void sendStatus(int status, const std::string& message) override {
        service_.setStatus(connection_, status, message);
    }
    bool sendPrivate(const std::string& target, const std::string& message) override {
        return service_.sendPrivate(connection_, target, message);
    }
    void sendAddFriends(const std::vector<std::string>& userIds) override { service_.addFriends(connection_, userIds); }
    void sendRemoveFriends(const std::vector<std::string>& userIds) override {
        service_.removeFriends(connection_, userIds);
    }

private:
    ChatService& service_;
    ChatConnectionId connection_;
};

}  // namespace services
