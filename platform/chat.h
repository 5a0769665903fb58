// The chat service client: channels, the own status, private messages and the status of watched friends.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {

// Status codes of the chat service (the numbers travel to other players).
namespace ChatUserStatus {
constexpr int Offline = 0;
constexpr int Invisible = 1;
constexpr int Online = 2;
constexpr int Away = 3;
constexpr int DoNotDisturb = 4;
constexpr int LookingForGame = 5;
constexpr int Playing = 6;
}  // namespace ChatUserStatus

struct ChatLimits {
    static constexpr std::size_t maxMessageLength = 2000;
    static constexpr std::size_t maxChannelNameLength = 64;
    static constexpr std::size_t maxWatchedFriends = 1000;
};

struct ChatConnectSettings {
    std::string appId;  // the chat application id: the application the backend token was issued for
    std::string appVersion = "1.4";
    std::string userId;                                 // the backend id; must be the token's account
    std::map<std::string, std::string> authParameters;  // "username" (the backend id) and "Token"
};

enum class ChatState { Disconnected, Connecting, Connected };

// Chat notifications, delivered on the device's main thread between frames. Default: ignore.
class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void onConnected() {}
    // Also after a refused token (status says why) and when the service drops the client.
    virtual void onDisconnected(const ServiceStatus&) {}
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void onChannelMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                                   const std::vector<std::string>& /*messages*/) {}
    // A private message: also delivered to its own sender (sender == own id), as the game expects.
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/) {}
    // A watched friend's status changed, or its current status when it was added to the watch list
    // while not offline. gotMessage: `message` carries the friend's status text.
    virtual void onStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
};

// Operations made between two service() calls are sent at the next service(): call it every frame.
// Operations need a connection; made without one they are dropped with a log line.
class ChatClient {
public:
    virtual ~ChatClient() = default;

    virtual void addListener(ChatListener* listener) = 0;
    virtual void removeListener(ChatListener* listener) = 0;

    // Connects with the backend token; onConnected or onDisconnected (InvalidToken).
    virtual void connect(const ChatConnectSettings& settings) = 0;
    // Connects again with the settings of the last connect() (the stored token).
    virtual void reconnect() = 0;
    virtual void disconnect() = 0;
    virtual ChatState state() const = 0;
    bool isConnected() const { return state() == ChatState::Connected; }

    // Sends queued operations; call once a frame from the main thread.
    virtual void service() = 0;

    virtual void subscribe(const std::vector<std::string>& channels) = 0;
    virtual void unsubscribe(const std::vector<std::string>& channels) = 0;
    virtual void publishMessage(const std::string& channel, const std::string& message) = 0;

    // The own status (ChatUserStatus), seen by everyone who watches this user.
    virtual void setOnlineStatus(int status, const std::string& message = {}) = 0;
    virtual void sendPrivateMessage(const std::string& targetUserId, const std::string& message) = 0;

    // The watch list of friends whose status changes this client hears.
    virtual void addFriends(const std::vector<std::string>& userIds) = 0;
    virtual void removeFriends(const std::vector<std::string>& userIds) = 0;

    // The authenticated user id (empty before connecting).
    virtual const std::string& userId() const = 0;
};

}  // namespace platform
