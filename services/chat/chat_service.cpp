// Chat service logic.
#include "services/chat/chat_service.h"

#include "platform/text.h"

namespace services {

using platform::ServiceErrorCode;
using platform::ServiceStatus;
using L = platform::ChatLimits;

// Keeps the chat state of one node in memory and turns each client request into notices for the
// sinks it concerns. A connection is opened first, becomes connected through connect or adopt, and
// only then can subscribe, publish, watch friends or set a status. Channels and watched friends
// are stored twice, in the connection and in the reverse maps subscribers_ and watchers_, and both
// sides must change together. endSession undoes all of this, which is why ids found in those maps
// can be looked up with at(). Nothing here takes a lock, so calls must come one at a time.
struct ChatService::Connection {
    ChatConnectionId id = 0;
    ChatSink* sink = nullptr;
    bool connected = false;
    std::string userId;
    std::set<std::string> channels;
    std::set<std::string> watching;
};

namespace {
ChatNotice chatNotice(ChatNoticeKind kind) {
    ChatNotice n;
    n.kind = kind;
    return n;
}

// The game subscribes to one channel; a few more leave room, thousands would only cost memory.
constexpr std::size_t kMaxChannelsPerConnection = 16;

// Used wherever a channel name enters from outside, in subscribe and adopt, so the other methods
// can take stored names as they are. The length is counted in bytes, not characters.
bool validChannel(const std::string& name) {
    return !name.empty() && name.size() <= L::maxChannelNameLength && platform::isPrintableText(name);
}
}  // namespace

ChatService::ChatService(TokenVerifier verifier, std::function<int64_t()> nowMs)
    : verifier_(std::move(verifier)), nowMs_(std::move(nowMs)) {}

ChatService::~ChatService() = default;

// The service keeps the bare sink pointer and never deletes it, so the sink must live until close.
// Ids start at 1 and only count up, so a closed id is not handed to a later connection.
ChatConnectionId ChatService::open(ChatSink* sink) {
    auto c = std::make_unique<Connection>();
    c->id = next_++;
    c->sink = sink;
    // Read before the move below: afterwards c is null and its id is out of reach.
    const auto id = c->id;
    connections_.emplace(id, std::move(c));
    return id;
}

void ChatService::close(ChatConnectionId id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // Must come before the erase: it takes the id out of the subscriber, watcher and user maps,
    // whose loops would otherwise look up a connection that is gone.
    if (it->second->connected) endSession(*it->second);
    connections_.erase(it);
}

// The gate for the client requests: null both for an unknown id and for one that is open but not
// connected. The pointer holds until close erases the connection; disconnect leaves it valid.
ChatService::Connection* ChatService::connected(ChatConnectionId id) {
    const auto it = connections_.find(id);
    return it != connections_.end() && it->second->connected ? it->second.get() : nullptr;
}

std::string ChatService::userOf(ChatConnectionId id) const {
    const auto it = connections_.find(id);
    return it != connections_.end() && it->second->connected ? it->second->userId : std::string();
}

void ChatService::connect(ChatConnectionId id, const platform::ChatConnectSettings& settings) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    // A repeated connect is answered with Connected again, without looking at the new settings;
    // changing the user takes a disconnect first.
    if (c.connected) {
        c.sink->deliver(chatNotice(ChatNoticeKind::Connected));
        return;
    }
    // The token is required, the username optional, but a username that is given must equal the
    // user id. A missing token takes the same refusal path as one that fails verification, and the
    // connection stays open for another try.
    const auto token = settings.authParameters.find("Token");
    const auto username = settings.authParameters.find("username");
    const auto claims =
        token == settings.authParameters.end() ? std::nullopt : verifier_.verify(token->second, "rooms", nowMs_());
    // The backend issues one token per application for its room and chat services together.
    if (!claims || claims->subject != settings.userId || claims->audience != settings.appId ||
        (username != settings.authParameters.end() && username->second != settings.userId)) {
        ChatNotice n = chatNotice(ChatNoticeKind::Disconnected);
        n.status = ServiceStatus::failure(ServiceErrorCode::InvalidToken,
                                          "The chat service refused the token: ask the backend for a new one.");
        c.sink->deliver(std::move(n));
        return;
    }
    c.connected = true;
    c.userId = settings.userId;
    // Creates the user on the first device, with status Offline until setStatus is called. A
    // further device joins the existing entry and leaves its status alone.
    auto& connections = users_[c.userId].connections;
    connections.push_back(c.id);
    // From now on this node's own entry speaks for the user, so the status kept from another node
    // goes. remoteStatus keeps the same rule by ignoring users who are connected here.
    remoteUsers_.erase(c.userId);
    if (remote_ && connections.size() == 1) remote_->userArrived(c.userId);
    c.sink->deliver(chatNotice(ChatNoticeKind::Connected));
}

std::optional<ChatHandover> ChatService::handOver(ChatConnectionId id) {
    Connection* c = connected(id);
    if (!c) return std::nullopt;
    const User& user = users_.at(c->userId);
    // Copies everything first, because endSession clears both sets and may erase the user that
    // `user` refers to.
    ChatHandover h{c->userId,
                   {c->channels.begin(), c->channels.end()},
                   {c->watching.begin(), c->watching.end()},
                   user.status,
                   user.statusMessage};
    endSession(*c, false);  // the user's status goes on where it went
    return h;
}

// Takes the place of connect for a session that arrives from another node, so no token is
// verified. An unknown id, a connection already connected or an empty user id leaves everything as
// it was.
void ChatService::adopt(ChatConnectionId id, const ChatHandover& h) {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second->connected || h.userId.empty()) return;
    Connection& c = *it->second;
    c.connected = true;
    c.userId = h.userId;
    auto& user = users_[c.userId];
    user.connections.push_back(c.id);
    remoteUsers_.erase(c.userId);
    // The carried status counts only when this is the user's sole device here; otherwise the
    // status already held by this node stays.
    if (user.connections.size() == 1) {
        user.status = h.status;
        user.statusMessage = h.statusMessage;
        if (remote_) remote_->userArrived(c.userId);
    }
    for (const auto& channel : h.channels) {
        // The names and the limit are checked again as in subscribe. From a list of 20 different
        // valid names the first 16 are kept and the other 4 passed over.
        if (!validChannel(channel) || c.channels.size() >= kMaxChannelsPerConnection) continue;
        c.channels.insert(channel);
        subscribers_[channel].insert(c.id);
    }
    // Works only because the connection was marked connected above; addFriends ignores any other.
    addFriends(id, h.watching);
}

// Shared end of close, disconnect and handOver. It leaves the Connection object in place, so
// disconnect can still use its sink afterwards. The user's entry goes only with the last device,
// and remote_ hears userLeft then even when the offline report is held back.
void ChatService::endSession(Connection& c, bool reportOffline) {
    for (const auto& channel : c.channels) {
        auto& subs = subscribers_[channel];
        subs.erase(c.id);
        // An empty set is dropped, so the map holds only channels somebody listens to and does not
        // grow with every name ever used.
        if (subs.empty()) subscribers_.erase(channel);
    }
    for (const auto& user : c.watching) {
        auto& w = watchers_[user];
        w.erase(c.id);
        if (w.empty()) watchers_.erase(user);
    }
    c.channels.clear();
    c.watching.clear();
    c.connected = false;
    const auto it = users_.find(c.userId);
    if (it == users_.end()) return;
    User& user = it->second;
    std::erase(user.connections, c.id);
    if (!user.connections.empty()) return;  // still connected from another device
    // Taken before the status is overwritten. A user who was Invisible already looked offline to
    // watchers, so leaving brings no second report.
    const bool wasVisible = visibleStatus(user.status) != platform::ChatUserStatus::Offline;
    user.status = platform::ChatUserStatus::Offline;
    user.statusMessage.clear();
    // Must run before the erase below, since `user` refers into the map entry.
    if (wasVisible && reportOffline) reportStatus(c.userId, user);
    users_.erase(it);
    if (remote_) remote_->userLeft(c.userId);
}

void ChatService::disconnect(ChatConnectionId id) {
    Connection* c = connected(id);
    if (!c) return;
    endSession(*c);
    ChatNotice n = chatNotice(ChatNoticeKind::Disconnected);
    c->sink->deliver(std::move(n));
}

void ChatService::subscribe(ChatConnectionId id, const std::vector<std::string>& channels) {
    Connection* c = connected(id);
    if (!c) return;
    ChatNotice n = chatNotice(ChatNoticeKind::Subscribed);
    for (const auto& channel : channels) {
        if (!validChannel(channel)) continue;
        // At the limit only channels already held pass. With 15 held, a request for new a, b and c
        // takes a as the 16th and ends at b, and the notice names a alone.
        if (c->channels.size() >= kMaxChannelsPerConnection && !c->channels.count(channel)) break;
        c->channels.insert(channel);
        subscribers_[channel].insert(c->id);
        n.channels.push_back(channel);
    }
    c->sink->deliver(std::move(n));
}

void ChatService::unsubscribe(ChatConnectionId id, const std::vector<std::string>& channels) {
    Connection* c = connected(id);
    if (!c) return;
    ChatNotice n = chatNotice(ChatNoticeKind::Unsubscribed);
    for (const auto& channel : channels) {
        // Channels that were not held are skipped and missing from the notice, which is sent even
        // when its list is empty.
        if (!c->channels.erase(channel)) continue;
        auto& subs = subscribers_[channel];
        subs.erase(c->id);
        if (subs.empty()) subscribers_.erase(channel);
        n.channels.push_back(channel);
    }
    c->sink->deliver(std::move(n));
}

bool ChatService::publish(ChatConnectionId id, const std::string& channel, const std::string& message) {
    Connection* c = connected(id);
    // The invitations channel carries what the service writes, never what a client publishes.
    if (!c || message.size() > L::maxMessageLength || !c->channels.count(channel) || channel == kInvitationsChannel ||
        !platform::isShowableText(message))
        return false;
    ChatNotice n = chatNotice(ChatNoticeKind::ChannelMessages);
    n.channel = channel;
    n.senders = {c->userId};
    n.messages = {message};
    // The set contains at least the sender, as membership was checked above. The loop walks the
    // live set, so a sink must not call back into the service to change subscriptions during
    // deliver.
    for (const auto sub : subscribers_[channel]) connections_.at(sub)->sink->deliver(n);
    return true;
}

bool ChatService::sendPrivate(ChatConnectionId id, const std::string& target, const std::string& message) {
    Connection* c = connected(id);
    if (!c || message.size() > L::maxMessageLength || target.empty() || !platform::isShowableText(message))
        return false;
    ChatNotice n = chatNotice(ChatNoticeKind::PrivateMessage);
    n.user = c->userId;
    n.message = message;
    // A target connected here is served here only; remote_ is asked just for users this node does
    // not hold.
    if (const auto it = users_.find(target); it != users_.end()) {
        for (const auto to : it->second.connections)
            if (to != c->id) connections_.at(to)->sink->deliver(n);
    } else if (remote_) {
        remote_->privateMessage(c->userId, target, message);
    }
    // The sender's copy comes last and once: the loop above skips this connection, so a user
    // writing to themselves does not get it twice on the same device.
    c->sink->deliver(std::move(n));
    return true;
}

// The receiving half of sendPrivate on another node. It repeats the size and text checks and sends
// nothing back when the target is not here.
void ChatService::deliverPrivate(const std::string& from, const std::string& target, const std::string& message) {
    const auto it = users_.find(target);
    if (it == users_.end() || message.size() > L::maxMessageLength || !platform::isShowableText(message)) return;
    ChatNotice n = chatNotice(ChatNoticeKind::PrivateMessage);
    n.user = from;
    n.message = message;
    for (const auto to : it->second.connections) connections_.at(to)->sink->deliver(n);
}

ChatNotice ChatService::statusNotice(const std::string& userId, int shownStatus, const std::string& message) const {
    ChatNotice n = chatNotice(ChatNoticeKind::StatusUpdate);
    n.user = userId;
    n.userStatus = shownStatus;
    // The text is left out when it is empty or the shown status is Offline, so a watcher of an
    // Invisible user does not receive it.
    n.gotMessage = !message.empty() && shownStatus != platform::ChatUserStatus::Offline;
    if (n.gotMessage) n.message = message;
    return n;
}

void ChatService::tellWatchers(const std::string& userId, int shownStatus, const std::string& message) {
    const auto it = watchers_.find(userId);
    if (it == watchers_.end()) return;
    const ChatNotice n = statusNotice(userId, shownStatus, message);
    for (const auto watcher : it->second) connections_.at(watcher)->sink->deliver(n);
}

void ChatService::remoteStatus(const std::string& userId, int shownStatus, const std::string& message,
                               const std::string& node) {
    if (users_.count(userId)) return;  // here too: this node's own word holds
    if (shownStatus == platform::ChatUserStatus::Offline)
        remoteUsers_.erase(userId);
    else
        remoteUsers_[userId] = RemoteUser{shownStatus, message, node};
    // Watchers are told in both cases, but an Offline user is not stored: absence from
    // remoteUsers_ already means offline.
    tellWatchers(userId, shownStatus, message);
}

void ChatService::nodeGone(const std::string& node) {
    // Entries reported without a node name carry an empty one, and an empty argument would match
    // them all.
    if (node.empty()) return;
    // Names are collected first because erasing inside the loop would invalidate the iterator it
    // stands on.
    std::vector<std::string> gone;
    for (const auto& [user, r] : remoteUsers_)
        if (r.node == node) gone.push_back(user);
    for (const auto& user : gone) {
        remoteUsers_.erase(user);
        tellWatchers(user, platform::ChatUserStatus::Offline, {});
    }
}

int ChatService::visibleStatus(int status) {
    return status == platform::ChatUserStatus::Invisible ? platform::ChatUserStatus::Offline : status;
}

void ChatService::reportStatus(const std::string& userId, const User& user) {
    if (remote_) remote_->statusChanged(userId, visibleStatus(user.status), user.statusMessage);
    tellWatchers(userId, visibleStatus(user.status), user.statusMessage);
}

void ChatService::setStatus(ChatConnectionId id, int status, const std::string& message) {
    Connection* c = connected(id);
    if (!c || status < 0 || message.size() > L::maxMessageLength || !platform::isShowableText(message)) return;
    User& user = users_.at(c->userId);
    // The old values are copied before being overwritten, to decide whether watchers would see a
    // difference. Going from Invisible to Offline is no visible change and reports nothing, nor
    // does a new message while Invisible.
    const int before = visibleStatus(user.status);
    const std::string beforeMessage = user.statusMessage;
    user.status = status;
    user.statusMessage = message;
    if (visibleStatus(status) != before ||
        (message != beforeMessage && visibleStatus(status) != platform::ChatUserStatus::Offline))
        reportStatus(c->userId, user);
}

void ChatService::addFriends(ChatConnectionId id, const std::vector<std::string>& userIds) {
    Connection* c = connected(id);
    if (!c) return;
    for (const auto& user : userIds) {
        if (user.empty() || user == c->userId) continue;
        if (c->watching.size() >= L::maxWatchedFriends) break;
        // A friend already watched is skipped, so asking again does not repeat the status notice.
        if (!c->watching.insert(user).second) continue;
        watchers_[user].insert(c->id);
        // The current status of a friend who is around (here or on another node), so the list does
        // not wait for a change.
        if (const auto online = users_.find(user); online != users_.end()) {
            const int shown = visibleStatus(online->second.status);
            // Nothing is sent for a friend who is offline or Invisible, so silence tells the
            // client the same in both cases.
            if (shown != platform::ChatUserStatus::Offline)
                c->sink->deliver(statusNotice(user, shown, online->second.statusMessage));
        } else if (const auto far = remoteUsers_.find(user); far != remoteUsers_.end()) {
            c->sink->deliver(statusNotice(user, far->second.status, far->second.message));
        }
    }
}

void ChatService::removeFriends(ChatConnectionId id, const std::vector<std::string>& userIds) {
    Connection* c = connected(id);
    if (!c) return;
    for (const auto& user : userIds) {
        if (!c->watching.erase(user)) continue;
        auto& w = watchers_[user];
        w.erase(c->id);
        if (w.empty()) watchers_.erase(user);
    }
}

}  // namespace services
