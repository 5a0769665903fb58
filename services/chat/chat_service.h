// The chat service's logic, apart from its transport: who is connected, channels, private messages
// and the status reports of watched friends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/chat.h"
#include "services/backend/token_signer.h"

namespace services {

enum class ChatNoticeKind {
    Connected,
    Disconnected,
    Subscribed,
    Unsubscribed,
    ChannelMessages,
    PrivateMessage,
    StatusUpdate,
    Refused  // a request of this client was dropped (a private message to a stranger): `status` says why
};

struct ChatNotice {
    ChatNoticeKind kind = ChatNoticeKind::Connected;
    platform::ServiceStatus status;     // Disconnected: why
    std::vector<std::string> channels;  // Subscribed, Unsubscribed
    std::string channel;                // ChannelMessages
    std::vector<std::string> senders;   // ChannelMessages
    std::vector<std::string> messages;  // ChannelMessages
    std::string user;                   // PrivateMessage: the sender; StatusUpdate: the friend
    std::string message;                // PrivateMessage text; StatusUpdate status text
    int userStatus = 0;                 // StatusUpdate
    bool gotMessage = false;            // StatusUpdate
};

// The transport's end of one chat connection: queues the notice for its client.
class ChatSink {
public:
    virtual ~ChatSink() = default;
    virtual void deliver(ChatNotice notice) = 0;
};

using ChatConnectionId = uint64_t;

// What a chat service tells the services of other nodes (the nodes of a cluster): which users it
// holds, private messages to users it does not hold, and its users' status for watchers elsewhere.
class ChatRemote {
public:
    virtual ~ChatRemote() = default;
    virtual void userArrived(const std::string& userId) = 0;  // its first connection here
    virtual void userLeft(const std::string& userId) = 0;     // its last connection here went
    virtual void privateMessage(const std::string& from, const std::string& target, const std::string& message) = 0;
    virtual void statusChanged(const std::string& userId, int shownStatus, const std::string& message) = 0;
};

// A chat connection's state as it goes to another node with its session (in the session's signed
// join ticket): the user, its channels, the friends it watches and the status it shows.
struct ChatHandover {
    std::string userId;
    std::vector<std::string> channels;
    std::vector<std::string> watching;
    int status = platform::ChatUserStatus::Offline;
    std::string statusMessage;
};

class ChatService {
public:
    // The channel the game listens on for the service's invitations; clients only read it.
    static constexpr const char* kInvitationsChannel = "invitationsChannel";

    ChatService(TokenVerifier verifier, std::function<int64_t()> nowMs);
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    ChatConnectionId open(ChatSink* sink);
    void close(ChatConnectionId id);  // as a disconnection, without a notice to the closed end

    // A user may be connected from several devices at once: each hears the user's private
    // messages, and the user shows offline only when the last of them is gone. (Replacing the older
    // connection instead would make two devices that reconnect on every disconnection take the
    // connection from each other forever.)
    void connect(ChatConnectionId id, const platform::ChatConnectSettings& settings);
    void disconnect(ChatConnectionId id);
    void subscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    void unsubscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    // Every subscriber of the channel hears it, the sender too. False when refused (not connected,
    // not subscribed, oversized).
    bool publish(ChatConnectionId id, const std::string& channel, const std::string& message);
    // Every connection of the target hears it; the sending connection always hears its own message back.
    bool sendPrivate(ChatConnectionId id, const std::string& target, const std::string& message);
    // The status of the connection's user (the last one set from any of its devices).
    void setStatus(ChatConnectionId id, int status, const std::string& message);
    void addFriends(ChatConnectionId id, const std::vector<std::string>& userIds);
    void removeFriends(ChatConnectionId id, const std::vector<std::string>& userIds);

    std::size_t connectedUsers() const { return users_.size(); }

    // The connection's chat goes on at another node: its state, and it is disconnected here
    // without a notice or an offline report (its watchers see it stay). None when not connected.
    std::optional<ChatHandover> handOver(ChatConnectionId id);
    // The connection goes on connected as `h` says (another node vouched for it): no notice but the
    // status of the watched friends who are here, as addFriends sends it.
    void adopt(ChatConnectionId id, const ChatHandover& h);

    // Shares this service's users with other nodes' (null: alone).
    void setRemote(ChatRemote* remote) { remote_ = remote; }
    // From another node: a private message to a user connected here, and a status change of a user
    // connected there for the watchers here.
    void deliverPrivate(const std::string& from, const std::string& target, const std::string& message);
    // `node` names the node it came from: its users' status is kept for watchers who come later,
    // until they go offline or their node is gone.
    void remoteStatus(const std::string& userId, int shownStatus, const std::string& message,
                      const std::string& node = {});
    // A node of the cluster is gone: the watchers here see its users go offline.
    void nodeGone(const std::string& node);
    // The user a connection speaks for; empty while it is not connected.
    std::string userOf(ChatConnectionId id) const;

private:
    struct Connection;
    struct User {
        std::vector<ChatConnectionId> connections;  // in order of connecting
        int status = platform::ChatUserStatus::Offline;
        std::string statusMessage;
    };
    Connection* connected(ChatConnectionId id);
    // `reportOffline`: the watchers hear that a user whose last connection this was went offline.
    void endSession(Connection& c, bool reportOffline = true);
    // What watchers see: Invisible shows as Offline.
    static int visibleStatus(int status);
    void reportStatus(const std::string& userId, const User& user);

    TokenVerifier verifier_;
    std::function<int64_t()> nowMs_;
    ChatConnectionId next_ = 1;
    std::unordered_map<ChatConnectionId, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, User> users_;                    // connected users
    std::map<std::string, std::set<ChatConnectionId>> subscribers_;  // channel -> connections
    std::map<std::string, std::set<ChatConnectionId>> watchers_;     // user id -> connections watching it
    struct RemoteUser {
        int status = platform::ChatUserStatus::Offline;
        std::string message, node;
    };
    std::unordered_map<std::string, RemoteUser> remoteUsers_;  // shown on other nodes, not offline
    // A status report to every watcher of `userId`.
    void tellWatchers(const std::string& userId, int shownStatus, const std::string& message);
    ChatNotice statusNotice(const std::string& userId, int shownStatus, const std::string& message) const;
    ChatRemote* remote_ = nullptr;
};

}  // namespace services
