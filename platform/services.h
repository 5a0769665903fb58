// What the outside-service clients share: the result of an operation, and where a script finds the
// clients of its device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/device.h"

namespace platform {

class Backend;
class RoomClient;
class RoomListener;
class ChatClient;
class ChatListener;

// Why an operation failed. Ok means it succeeded. The numbers are stable (they are logged and travel
// over the network front).
enum class ServiceErrorCode {
    Ok = 0,
    InvalidInput = 1,        // a malformed or out-of-range argument (empty id, too long a value, ...)
    InvalidCredentials = 2,  // wrong address/password pair, unknown custom id without create
    AccountNotFound = 3,     // no account for that id or address
    AlreadyExists = 4,       // the address, social account or friend is taken already
    NotSignedIn = 5,         // the backend call needs a signed-in session
    NotAllowed = 6,          // the caller may not do this (another player's record, ...)
    InvalidToken = 7,        // a token that is forged, altered, expired or for someone else
    NotConnected = 8,        // the client is not connected (or not ready for this operation)
    RoomNotFound = 9,
    RoomFull = 10,
    RoomClosed = 11,
    RoomNameTaken = 12,
    NoMatchFound = 13,  // no open visible room matches the random-join filter
    NotInRoom = 14,
    Busy = 15,           // another operation of the same kind is still running
    StorageFailed = 16,  // the service could not store the change (nothing was changed)
    Unavailable = 17,    // the service is unreachable or was shut down
};

// A short stable name of the code ("RoomFull").
inline const char* serviceErrorName(ServiceErrorCode code) {
    static const char* const names[] = {
        "Ok",          "InvalidInput",  "InvalidCredentials", "AccountNotFound", "AlreadyExists",
        "NotSignedIn", "NotAllowed",    "InvalidToken",       "NotConnected",    "RoomNotFound",
        "RoomFull",    "RoomClosed",    "RoomNameTaken",      "NoMatchFound",    "NotInRoom",
        "Busy",        "StorageFailed", "Unavailable"};
    const auto i = static_cast<std::size_t>(code);
    return i < sizeof names / sizeof names[0] ? names[i] : "Unknown";
}

// The outcome of an operation: Ok, or a code with a message that a person can read and act upon.
// Messages never contain a password or a token.
struct ServiceStatus {
    ServiceErrorCode code = ServiceErrorCode::Ok;
    std::string message;

    bool ok() const { return code == ServiceErrorCode::Ok; }
    static ServiceStatus success() { return {}; }
    static ServiceStatus failure(ServiceErrorCode c, std::string m) { return {c, std::move(m)}; }
};

// The outside-service clients of one device. The app (or a test) fills them in at start-up, before
// the first scene starts, from whatever serves them (the embedded hub, or the network clients of
// ludo-server); scripts only read them. Pointers stay valid for the life of the device; null means
// the service is not available on this device, which a script treats like a failed connection.
struct OnlineServices {
    Backend* backend = nullptr;
    RoomClient* rooms = nullptr;
    ChatClient* chat = nullptr;
};

// The clients of `device` (one block per device, made empty on first use).
inline OnlineServices& onlineServices(Device& device) { return device.global<OnlineServices>(); }
// The clients of the current device (Device::current()).
inline OnlineServices& onlineServices() { return onlineServices(Device::current()); }

// A listener's place with the room client of its device, for a script that listens while it lives:
// listen() in its creation step, stop() in its destroy step (the destructor stops too). The removal
// only reaches a client that still serves the device: one that has gone (the hub shut down, the
// device disconnected) went with its listeners, and is never touched again.
class RoomSubscription {
public:
    RoomSubscription() = default;
    ~RoomSubscription() { stop(); }
    RoomSubscription(const RoomSubscription&) = delete;
    RoomSubscription& operator=(const RoomSubscription&) = delete;

    // Adds `listener` to the device's room client (after stopping an earlier subscription). False,
    // and nothing listens, when the device has no room client.
    bool listen(Device& device, RoomListener& listener);
    void stop();
    // The client listened to while it still serves the device; else null.
    RoomClient* client() const;

private:
    uint64_t device_ = 0;
    RoomClient* client_ = nullptr;
    RoomListener* listener_ = nullptr;
};

// The same for the chat client of the device.
class ChatSubscription {
public:
    ChatSubscription() = default;
    ~ChatSubscription() { stop(); }
    ChatSubscription(const ChatSubscription&) = delete;
    ChatSubscription& operator=(const ChatSubscription&) = delete;

    bool listen(Device& device, ChatListener& listener);
    void stop();
    ChatClient* client() const;

private:
    uint64_t device_ = 0;
    ChatClient* client_ = nullptr;
    ChatListener* listener_ = nullptr;
};

}  // namespace platform
