// The sessions of ludo-server: opened and resumed by Hello, kept while their client is away for up
// to its background time-out, ended on expiry, and held within caps per remote address and per
// account so that one client cannot fill the server, or the rooms, with sessions nobody uses.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/burst_log.h"
#include "server/session.h"
#include "services/rooms/room_service.h"
#include "services/wire/session_messages.h"

namespace services {
class RoomService;
}

namespace server {

class LoopDirectory;
class RoomListFeed;
class SharedChat;

struct SessionLimits {
    std::size_t maxSessions = 20000;
    std::size_t maxPerAddress = 128;
    std::size_t maxPerAccount = 4;
    // What a session's room connection gets until its client asks, and the most a client may ask:
    // the game asks for 300 s while it is in the background, so that a phone call does not end a match.
    float defaultBackgroundTimeout = 60.0f;
    float maxBackgroundTimeout = 300.0f;
};

class SessionTable {
public:
    using Log = std::function<void(const std::string&)>;

    // The sessions of the event loop `loop`, whose rooms are `rooms`; `directory` holds the caps'
    // counts of every loop. `queued` runs whenever a frame joins a session's stream.
    SessionTable(services::RoomService& rooms, SharedChat& chat, LoopDirectory& directory, int loop,
                 SessionLimits limits, std::function<void(Session&)> queued, Log log);
    ~SessionTable();
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    struct Answer {
        Session* session = nullptr;  // null: refused, or nothing to resume
        wire::Welcome welcome;       // goes out in either case but a refusal
        std::optional<wire::ErrorFrame> refusal;
        std::string logLine;  // what happened, for the connection's log line
    };
    // A Hello from `address`: a new session, a resumed one, or a refusal.
    Answer hello(const wire::Hello& hello, const std::string& address, uint32_t heartbeatMs);
    // A session another node of the cluster handed over (its Hello carried a checked join ticket):
    // it goes on here with its id, its secret and its room connection, its stream where the client
    // has it. A refusal when a cap is reached.
    struct Arrival {
        uint64_t clientFrames = 0;
        std::string account;
        services::RoomHandover room;
    };
    Answer takeUp(const wire::Hello& hello, const Arrival& arrival, const std::string& address, uint32_t heartbeatMs);

    Session* find(const std::string& id);
    // The lobby lists of this table's sessions go through `feed` (this loop's).
    void setRoomListFeed(RoomListFeed* feed) { roomLists_ = feed; }
    // Takes a session out of this table as it moves to another loop (its caps' counts stay), and
    // takes one in there. Its room connection goes separately (RoomService::handOver).
    std::unique_ptr<Session> release(Session& s);
    void adopt(std::unique_ptr<Session> s);
    // Ends the session: its room and chat connections close (the others hear the player leave).
    void end(Session& s, const std::string& why);
    void endAll(const std::string& why);

    // The session's client is away: its background time-out starts.
    void detached(Session& s);
    // The session signed in to `account`; the oldest sessions of that account beyond the cap end,
    // on whichever loop they are (`endElsewhere` ends one on another loop).
    void signedIn(Session& s, const std::string& account);
    using EndElsewhere = std::function<void(int loop, const std::string& id, const std::string& why)>;
    void setEndElsewhere(EndElsewhere endElsewhere) { endElsewhere_ = std::move(endElsewhere); }
    // Ends the session `id` when it is here (another loop's word: its account has newer sessions).
    void endForAccount(const std::string& id, const std::string& why);
    // The background time-out a client asks for, within the ceiling.
    float backgroundTimeout(float asked) const;

    // Advances the clocks of sessions away from their client; ends those past their time-out or
    // holding more than `maxBytes` / `maxFrames` for a client that is not there.
    void expire(double dt, std::size_t maxBytes, std::size_t maxFrames);
    void flushLogs();

    std::size_t size() const { return sessions_.size(); }
    std::size_t replayFrames() const;

private:
    // A new session of `id` and `secret` from `address` within the caps, in `a`; null (and the
    // refusal in `a`) when a cap is reached.
    Session* open(const std::string& address, std::string id, std::string secret, Answer& a);

    services::RoomService& rooms_;
    SharedChat& chat_;
    LoopDirectory& directory_;
    int loop_;
    SessionLimits limits_;
    std::function<void(Session&)> queued_;
    Log log_;
    std::unordered_map<std::string, std::unique_ptr<Session>> sessions_;
    EndElsewhere endElsewhere_;
    BurstLog refusals_;
    RoomListFeed* roomLists_ = nullptr;
};

}  // namespace server
