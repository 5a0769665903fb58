// One client's session on the server: its room and chat connections, and the sequenced stream of
// frames it is owed, kept in a bounded replay ring until the client acknowledges them, so that a
// client that comes back after a short drop misses nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/token_bucket.h"
#include "services/chat/chat_service.h"
#include "services/rooms/room_notice.h"
#include "services/rooms/room_service.h"
#include "services/wire/replay_ring.h"

namespace server {

class Connection;
class RoomListFeed;

// The friends of a session's chat user as the store last told them: private messages go only to
// them, and only their status may be watched. Messages and watches wait (in order) while the store
// is asked.
struct KnownFriends {
    std::string of;  // the chat user they belong to
    std::unordered_set<std::string> ids;
    TokenBucket::Clock::time_point at{};  // when the store answered; never: not known
    bool asking = false;
    std::vector<std::pair<std::string, std::string>> waiting;  // target, message
    std::vector<std::string> watches;                          // users whose status is to be watched
};

// The lobby list as far as the server sent it to the client, and the one held back meanwhile.
struct LobbyView {
    std::shared_ptr<const std::vector<platform::RoomInfo>> sent;    // null: the next list goes whole
    std::shared_ptr<const std::vector<platform::RoomInfo>> latest;  // waits for the interval to pass
    TokenBucket::Clock::time_point sentAt{};
};

class Session : public services::RoomSink, public services::ChatSink {
public:
    // `queued` runs whenever a frame joins the stream (the server schedules a write).
    Session(std::string id, std::string secret, std::function<void(Session&)> queued);

    const std::string& id() const { return id_; }
    const std::string& secret() const { return secret_; }
    // The session moved to another event loop: frames joining the stream tell that loop.
    void setQueued(std::function<void(Session&)> queued) { queued_ = std::move(queued); }

    // Appends one sequenced frame (already encoded) to the stream.
    void push(std::span<const uint8_t> frame);
    // The replay ring of the stream to the client.
    wire::ReplayRing& stream() { return stream_; }
    const wire::ReplayRing& stream() const { return stream_; }

    void deliver(services::RoomNotice notice) override;
    void deliverShared(const services::RoomNotice& notice) override;
    void deliver(services::ChatNotice notice) override;

    Connection* connection = nullptr;  // the socket it is attached to; null while it waits for a resume
    std::string address;               // the remote address that opened it
    std::string account;               // the account it signed in to last; empty before
    services::ConnectionId roomConnection = 0;
    services::ChatConnectionId chatConnection = 0;
    std::unique_ptr<services::ChatSink> chatRelay;  // its chat notices' way to its loop, with several loops
    int passwordChecks = 0;                         // hashing on the password workers for this session
    // What the cluster answered for the client's frame number `cluster->frame` (a join or a private
    // room's creation that had to ask the shared directory first), while that frame waits; none
    // otherwise (most sessions never have one: it is held apart).
    struct ClusterAnswer {
        enum class Kind { None, Here, Refused, Elsewhere };
        uint64_t frame = 0;
        Kind kind = Kind::None;
        services::RoomNotice refusal;  // Refused: what the client hears instead
        std::string node, address;     // Elsewhere: where the session goes on
    };
    std::unique_ptr<ClusterAnswer> cluster;
    // Sent on to another node: the Redirect frame it was given, for a client that comes back here
    // before it read it. The session waits (without room or chat) until that node has taken it up,
    // or for the grace of a redirect. None for the others (most sessions: it is held apart).
    std::unique_ptr<const std::vector<uint8_t>> redirect;
    uint64_t received = 0;  // sequenced frames of the client handled
    bool appPaused = false;
    float backgroundTimeout = 60.0f;
    double detachedFor = 0;  // seconds without a socket
    bool closing = false;    // no more frames: the session is being taken down
    uint64_t undeliverable = 0;
    // What it may still raise in its room: events and their bytes.
    TokenBucket events, eventBytes;
    TokenBucket::Clock::time_point lastRefusal{};
    KnownFriends friends;
    // Where the room service's lists go instead of straight to the stream (none: straight).
    RoomListFeed* roomLists = nullptr;
    LobbyView lobby;
    // How far behind its client stays: every frame up to `behindMark` was in the stream at
    // `behindSince`; once the client acknowledges them the mark moves on.
    uint64_t behindMark = 0;
    TokenBucket::Clock::time_point behindSince{};

private:
    std::string id_;
    std::string secret_;
    std::function<void(Session&)> queued_;
    wire::ReplayRing stream_;
};

}  // namespace server
