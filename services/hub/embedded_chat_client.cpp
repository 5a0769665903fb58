// Embedded chat client.
#include "services/hub/embedded_chat_client.h"

#include <algorithm>

#include "platform/log.h"
#include "services/hub/guarded_post.h"

namespace services {

using platform::ChatState;

EmbeddedChatClient::EmbeddedChatClient(ChatService& service, platform::Device& device)
    : service_(service), device_(device), connection_(service.open(this)) {}

EmbeddedChatClient::~EmbeddedChatClient() { service_.close(connection_); }

void EmbeddedChatClient::addListener(platform::ChatListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void EmbeddedChatClient::removeListener(platform::ChatListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class Fn>
void EmbeddedChatClient::notify(Fn fn) {
    const auto snapshot = listeners_;
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

void EmbeddedChatClient::connect(const platform::ChatConnectSettings& settings) {
    settings_ = settings;
    if (state_ != ChatState::Disconnected) return;
    state_ = ChatState::Connecting;
    outgoing_.push_back([this, settings] { service_.connect(connection_, settings); });
}

void EmbeddedChatClient::reconnect() {
    if (!settings_) {
        device_.log().warning("Chat: reconnect needs an earlier connect (no stored settings)");
        return;
    }
    connect(*settings_);
}

void EmbeddedChatClient::disconnect() {
    if (state_ == ChatState::Disconnected) return;
    outgoing_.push_back([this] { service_.disconnect(connection_); });
}

void EmbeddedChatClient::service() {
    // Operations queued by a notice handler during this drain go out at the next service().
    auto ops = std::move(outgoing_);
    outgoing_.clear();
    for (auto& op : ops) op();
}

void EmbeddedChatClient::queue(const char* what, std::function<void()> op) {
    if (state_ == ChatState::Disconnected) {
        device_.log().warning(std::string("Chat: ") + what + " needs a connection (connect first)");
        return;
    }
    outgoing_.push_back(std::move(op));
}

void EmbeddedChatClient::subscribe(const std::vector<std::string>& channels) {
    queue("subscribe", [this, channels] { service_.subscribe(connection_, channels); });
}

void EmbeddedChatClient::unsubscribe(const std::vector<std::string>& channels) {
    queue("unsubscribe", [this, channels] { service_.unsubscribe(connection_, channels); });
}

void EmbeddedChatClient::publishMessage(const std::string& channel, const std::string& message) {
    queue("publishMessage", [this, channel, message] {
        if (!service_.publish(connection_, channel, message))
            device_.log().warning("Chat: message to channel " + channel +
                                  " refused (not subscribed, or longer than 2000 characters)");
    });
}

void EmbeddedChatClient::setOnlineStatus(int status, const std::string& message) {
    queue("setOnlineStatus", [this, status, message] { service_.setStatus(connection_, status, message); });
}

void EmbeddedChatClient::sendPrivateMessage(const std::string& targetUserId, const std::string& message) {
    queue("sendPrivateMessage", [this, targetUserId, message] {
        if (!service_.sendPrivate(connection_, targetUserId, message))
            device_.log().warning("Chat: private message refused (empty target, or longer than 2000 characters)");
    });
}

void EmbeddedChatClient::addFriends(const std::vector<std::string>& userIds) {
    queue("addFriends", [this, userIds] { service_.addFriends(connection_, userIds); });
}

void EmbeddedChatClient::removeFriends(const std::vector<std::string>& userIds) {
    queue("removeFriends", [this, userIds] { service_.removeFriends(connection_, userIds); });
}

void EmbeddedChatClient::deliver(ChatNotice notice) {
    postGuarded(device_, weak_from_this(),
                [notice = std::move(notice)](EmbeddedChatClient& self) { self.apply(notice); });
}

void EmbeddedChatClient::apply(const ChatNotice& n) {
    using K = ChatNoticeKind;
    switch (n.kind) {
        case K::Connected:
            state_ = ChatState::Connected;
            userId_ = settings_ ? settings_->userId : std::string();
            notify([](auto& l) { l.onConnected(); });
            break;
        case K::Disconnected:
            state_ = ChatState::Disconnected;
            userId_.clear();
            if (!n.status.ok()) device_.log().warning("Chat: " + n.status.message);
            notify([&](auto& l) { l.onDisconnected(n.status); });
            break;
        case K::Subscribed:
            notify([&](auto& l) { l.onSubscribed(n.channels); });
            break;
        case K::Unsubscribed:
            notify([&](auto& l) { l.onUnsubscribed(n.channels); });
            break;
        case K::ChannelMessages:
            notify([&](auto& l) { l.onChannelMessages(n.channel, n.senders, n.messages); });
            break;
        case K::PrivateMessage:
            notify([&](auto& l) { l.onPrivateMessage(n.user, n.message); });
            break;
        case K::StatusUpdate:
            notify([&](auto& l) { l.onStatusUpdate(n.user, n.userStatus, n.gotMessage, n.message); });
            break;
    }
}

}  // namespace services
