// Frames to the services: a session's sequenced frames become calls of the backend, room and chat
// services. Room and chat requests are answered on the loop (they touch memory only); backend calls
// touch the store, so they run on a store worker, one after another per session, and their replies
// join the session's stream on the loop. A new request kind is one more case here and one more
// message in services/wire/.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "server/abuse_limits.h"
#include "server/burst_log.h"
#include "services/wire/backend_messages.h"
#include "services/wire/chat_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace services {
class EmbeddedHub;
class RoomService;
}  // namespace services

namespace server {

class LoopDirectory;
class SharedChat;
struct AddressGuards;
class OffLoopWork;
class OrderedWork;
class Session;
class SessionTable;

// What one session may raise in its room (see ServerConfig).
struct EventLimits {
    double perSecond = 20, burst = 120, bytesPerSecond = 32 * 1024, byteBurst = 256 * 1024;
};

class Dispatch {
public:
    using Log = std::function<void(const std::string&)>;

    // `store` runs backend calls (ordered per session); `passwords` hashes e-mail passwords; `rooms`
    // are this event loop's; `guards` and `chat` are every loop's.
    Dispatch(services::EmbeddedHub& hub, services::RoomService& rooms, SharedChat& chat, AddressGuards& guards,
             SessionTable& sessions, OrderedWork& store, OffLoopWork& passwords, Log log, EventLimits events = {},
             const AbuseLimits& abuse = {});

    // One sequenced frame of `s`. A refusal when the frame is malformed or not the client's to send.
    std::optional<wire::ErrorFrame> handle(Session& s, const wire::FrameView& frame);

    // With several event loops (`directory` shared by them, this one `loop`): the loop that holds
    // the room a join of `s` goes to, when another loop does. The session moves there with its
    // connection before the frame is handled.
    void shareRooms(LoopDirectory* directory, int loop) {
        directory_ = directory;
        loop_ = loop;
    }
    std::optional<int> otherLoopFor(Session& s, const wire::FrameView& frame);
    // True while backend calls of `s` wait or run (a session moves once they are answered).
    bool backendBusy(const Session& s) const;

    // Password checks the server runs at once at most (each holds its hashing memory while it runs).
    static constexpr std::size_t kMaxPasswordChecks = 64;
    // Backend calls of one session waiting or running at once; more are answered busy.
    static constexpr std::size_t kMaxStoreCallsPerSession = 64;
    // Private messages of one session waiting for its friends list.
    static constexpr std::size_t kMaxWaitingPrivateMessages = 16;

    // Tells what the burst logs counted (the server's tick).
    void flushLogs();

private:
    void backend(Session& s, wire::BackendCall call);
    // A refusal of a call over its address's rate, or nothing.
    std::optional<std::string> overRate(Session& s, const wire::BackendCall& call);
    struct Answerer;
    // Runs on the store worker: the call's answer.
    wire::BackendReply answer(const wire::BackendCall& call);
    // E-mail sign-in or registration: the store's part on the store worker, the hashing on the
    // password workers, the reply once both are done.
    void passwordCall(Session& s, wire::BackendCall call);
    void reply(const std::string& sessionId, const wire::BackendReply& reply);
    static wire::BackendReply busy(uint32_t id, wire::BackendOp op, const std::string& message);
    void room(Session& s, const wire::RoomRequest& q);
    // A join by name: a name no room has counts as a guess, and too many make the session and its
    // address wait.
    void joinByName(Session& s, const std::string& name);
    // True when `s` may raise an event of `bytes` now; else the sender hears why (once a second).
    bool mayRaise(Session& s, std::size_t bytes);
    void chat(Session& s, const wire::ChatRequest& q);
    static void request(services::ChatService& chat, uint64_t id, const wire::ChatRequest& q);
    // A private message goes to a friend of the sender only; the friends come from the store.
    void privateMessage(Session& s, const std::string& target, const std::string& message);
    // The status of friends only may be watched.
    void watch(Session& s, const std::vector<std::string>& users);
    void watchKnown(Session& s, const std::vector<std::string>& users);
    void askFriends(Session& s, const std::string& user);
    void refusePrivate(Session& s);

    services::EmbeddedHub& hub_;
    services::RoomService& rooms_;
    SharedChat& chat_;
    LoopDirectory* directory_ = nullptr;
    int loop_ = 0;
    SessionTable& sessions_;
    OrderedWork& store_;
    OffLoopWork& passwords_;
    Log log_;
    AddressGuards& guards_;
    // One burst each: a burst of one kind must not hide the first refusal of another in its count.
    BurstLog mailsRefused_;
    BurstLog identitiesRefused_;
    EventLimits events_;
    BurstLog eventsRefused_;
    AbuseLimits abuse_;
    BurstLog guessesRefused_;
    BurstLog privateRefused_;
    BurstLog publishRefused_;
    BurstLog watchesRefused_;
};

}  // namespace server
