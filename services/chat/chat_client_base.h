// What every chat client shares, whatever carries its requests to the chat service (in-process or
// over the network): operations queued until service(), the connection state kept current by the
// service's notices (apply), and the listeners that hear them.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/chat.h"
#include "platform/device.h"
#include "services/chat/chat_service.h"

namespace services {

class ChatClientBase : public platform::ChatClient {
public:
    explicit ChatClientBase(platform::Device& device);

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

protected:
    // Applies one notice of the service and tells the listeners; on the device's main thread.
    void apply(const ChatNotice& notice);

    // The transport, called from service(). The two that return false were refused at once.
    virtual void sendConnect(const platform::ChatConnectSettings& settings) = 0;
    virtual void sendDisconnect() = 0;
    virtual void sendSubscribe(const std::vector<std::string>& channels) = 0;
    virtual void sendUnsubscribe(const std::vector<std::string>& channels) = 0;
    virtual bool sendPublish(const std::string& channel, const std::string& message) = 0;
    virtual void sendStatus(int status, const std::string& message) = 0;
    virtual bool sendPrivate(const std::string& target, const std::string& message) = 0;
    virtual void sendAddFriends(const std::vector<std::string>& userIds) = 0;
    virtual void sendRemoveFriends(const std::vector<std::string>& userIds) = 0;

    platform::Device& device_;

private:
    // Queues an operation that needs a connection; refused with a log line without one.
    void queue(const char* what, std::function<void()> op);
    template <class Fn>
    void notify(Fn fn);

    std::vector<platform::ChatListener*> listeners_;
    std::vector<std::function<void()>> outgoing_;
    platform::ChatState state_ = platform::ChatState::Disconnected;
    std::optional<platform::ChatConnectSettings> settings_;
    std::string userId_;
};

}  // namespace services
