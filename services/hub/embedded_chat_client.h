// The chat client of one device in the embedded hub: operations go out at service(), notices come
// back on the device's main thread between frames.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/chat.h"
#include "services/chat/chat_service.h"

namespace services {

class EmbeddedChatClient : public platform::ChatClient,
                           public ChatSink,
                           public std::enable_shared_from_this<EmbeddedChatClient> {
public:
    EmbeddedChatClient(ChatService& service, platform::Device& device);
    ~EmbeddedChatClient() override;

    void addListener(platform::ChatListener* listener) override;
    void removeListener(platform::ChatListener* listener) override;
    void connect(const platform::ChatConnectSettings& settings) override;
    void reconnect() override;
    void disconnect() override;
    platform::ChatState state() const override { return state_; }
    void service() override;
    void subscribe(const std::vector<std::string>& channels) override;
    void unsubscribe(const std::vector<std::string>& channels) override;
    void publishMessage(const std::string& channel, const std::string& message) override;
    void setOnlineStatus(int status, const std::string& message) override;
    void sendPrivateMessage(const std::string& targetUserId, const std::string& message) override;
    void addFriends(const std::vector<std::string>& userIds) override;
    void removeFriends(const std::vector<std::string>& userIds) override;
    const std::string& userId() const override { return userId_; }

    void deliver(ChatNotice notice) override;

private:
    // Queues an operation that needs a connection; refused with a log line without one.
    void queue(const char* what, std::function<void()> op);
    void apply(const ChatNotice& notice);
    template <class Fn>
    void notify(Fn fn);

    ChatService& service_;
    platform::Device& device_;
    ChatConnectionId connection_;
    std::vector<platform::ChatListener*> listeners_;
    std::vector<std::function<void()>> outgoing_;
    platform::ChatState state_ = platform::ChatState::Disconnected;
    std::optional<platform::ChatConnectSettings> settings_;
    std::string userId_;
};

}  // namespace services
