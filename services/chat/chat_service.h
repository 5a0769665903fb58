// The chat service's logic, apart from its transport: who is connected, channels, private messages
// and the status reports of watched friends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
    StatusUpdate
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

class ChatService {
public:
    ChatService(TokenVerifier verifier, std::function<int64_t()> nowMs);
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    ChatConnectionId open(ChatSink* sink);
    void close(ChatConnectionId id);  // as a disconnection, without a notice to the closed end

    // A second connection of the same user replaces the first, which is told so.
    void connect(ChatConnectionId id, const platform::ChatConnectSettings& settings);
    void disconnect(ChatConnectionId id);
    void subscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    void unsubscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    // Every subscriber of the channel hears it, the sender too. False when refused (not connected,
    // not subscribed, oversized).
    bool publish(ChatConnectionId id, const std::string& channel, const std::string& message);
    // The target hears it if connected; the sender always hears its own message back.
    bool sendPrivate(ChatConnectionId id, const std::string& target, const std::string& message);
    void setStatus(ChatConnectionId id, int status, const std::string& message);
    void addFriends(ChatConnectionId id, const std::vector<std::string>& userIds);
    void removeFriends(ChatConnectionId id, const std::vector<std::string>& userIds);

    std::size_t connectedUsers() const { return byUser_.size(); }

private:
    struct Connection;
    Connection* connected(ChatConnectionId id);
    void endSession(Connection& c);
    // What watchers see: Invisible shows as Offline.
    static int visibleStatus(int status);
    void reportStatus(const Connection& c);

    TokenVerifier verifier_;
    std::function<int64_t()> nowMs_;
    ChatConnectionId next_ = 1;
    std::unordered_map<ChatConnectionId, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, ChatConnectionId> byUser_;
    std::map<std::string, std::set<ChatConnectionId>> subscribers_;  // channel -> connections
    std::map<std::string, std::set<ChatConnectionId>> watchers_;     // user id -> connections watching it
};

}  // namespace services
