// What every chat client shares, whatever carries its requests: operations queued until service(),
// the connection state, and the listeners that hear the service's notices.
#include "services/chat/chat_client_base.h"

#include <algorithm>

#include "platform/log.h"

namespace services {

using platform::ChatState;

// Queues each request as a closure and hands it to the derived transport when service() runs,
// while apply() turns the service's notices into state changes and listener calls. Requests other
// than connecting need a state other than Disconnected at the moment they are queued. Connecting
// is entered at once by connect(), but Connected and Disconnected are set only by notices. The
// stored settings outlive a disconnect, which is what lets reconnect() work.
ChatClientBase::ChatClientBase(platform::Device& device) : device_(device) {}

// Null and already registered listeners are ignored, so a listener hears each notice once and a
// single removeListener is enough.
void ChatClientBase::addListener(platform::ChatListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ChatClientBase::removeListener(platform::ChatListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class Fn>
void ChatClientBase::notify(Fn fn) {
    // Handlers may add or remove listeners, which would invalidate iterators into listeners_, so
    // the loop walks a copy.
    const auto snapshot = listeners_;
    // A listener removed by an earlier handler of the same notice is skipped, since it may already
    // be destroyed. One added meanwhile first hears the next notice.
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

// The settings are kept even when a connection exists, for a later reconnect(). Moving to
// Connecting right away makes a second call send nothing more and lets operations be queued before
// the service has answered.
void ChatClientBase::connect(const platform::ChatConnectSettings& settings) {
    settings_ = settings;
    if (state_ != ChatState::Disconnected) return;
    state_ = ChatState::Connecting;
    outgoing_.push_back([this, settings] { sendConnect(settings); });
}

void ChatClientBase::reconnect() {
    if (!settings_) {
        device_.log().warning("Chat: reconnect needs an earlier connect (no stored settings)");
        return;
    }
    connect(*settings_);
}

// The state stays as it is until the Disconnected notice arrives, so a connect() made before then
// only stores its settings.
void ChatClientBase::disconnect() {
    if (state_ == ChatState::Disconnected) return;
    outgoing_.push_back([this] { sendDisconnect(); });
}

void ChatClientBase::service() {
    // Operations queued by a notice handler during this drain go out at the next service().
    auto ops = std::move(outgoing_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // operations run and possibly queue more.
    outgoing_.clear();
    for (auto& op : ops) op();
}

// The state is checked here and not again when the operation is sent. `what` serves only the
// warning.
void ChatClientBase::queue(const char* what, std::function<void()> op) {
    if (state_ == ChatState::Disconnected) {
        device_.log().warning(std::string("Chat: ") + what + " needs a connection (connect first)");
        return;
    }
    outgoing_.push_back(std::move(op));
}

// The closure captures the list by value, because the caller's vector may be gone by the time
// service() runs; the other operations do the same.
void ChatClientBase::subscribe(const std::vector<std::string>& channels) {
    queue("subscribe", [this, channels] { sendSubscribe(channels); });
}

void ChatClientBase::unsubscribe(const std::vector<std::string>& channels) {
    queue("unsubscribe", [this, channels] { sendUnsubscribe(channels); });
}

void ChatClientBase::publishMessage(const std::string& channel, const std::string& message) {
    // A refusal becomes known only when service() sends the message, so it is logged from there
    // and the caller gets no result.
    queue("publishMessage", [this, channel, message] {
        if (!sendPublish(channel, message))
            device_.log().warning("Chat: message to channel " + channel + " refused (not subscribed, or longer than " +
                                  std::to_string(platform::ChatLimits::maxMessageLength) + " characters)");
    });
}

void ChatClientBase::setOnlineStatus(int status, const std::string& message) {
    queue("setOnlineStatus", [this, status, message] { sendStatus(status, message); });
}

void ChatClientBase::sendPrivateMessage(const std::string& targetUserId, const std::string& message) {
    queue("sendPrivateMessage", [this, targetUserId, message] {
        if (!sendPrivate(targetUserId, message))
            device_.log().warning("Chat: private message refused (empty target, or longer than " +
                                  std::to_string(platform::ChatLimits::maxMessageLength) + " characters)");
    });
}

void ChatClientBase::addFriends(const std::vector<std::string>& userIds) {
    queue("addFriends", [this, userIds] { sendAddFriends(userIds); });
}

void ChatClientBase::removeFriends(const std::vector<std::string>& userIds) {
    queue("removeFriends", [this, userIds] { sendRemoveFriends(userIds); });
}

// State and user id are updated before the listeners are told, so a handler sees the new values. A
// handler of onDisconnected can therefore call reconnect() directly, and the request is queued.
void ChatClientBase::apply(const ChatNotice& n) {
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
        // A refusal reaches the log only; no listener is called and the state is unchanged.
        case K::Refused:
            device_.log().warning("Chat: " + n.status.message);
            break;
    }
}

}  // namespace services
