/*
 * Keeps the sessions of one event loop in a map that owns them, and tells the room service, the
 * chat service and the loop directory of what happens to them. A client comes in through hello or
 * takeUp, and both make a new session in open, where the directory's caps are asked first. A
 * session that loses its socket stays in the map until hello resumes it or expire ends it. Closing
 * goes through end, while release and adopt move a live session between tables without closing
 * anything.
 */
#include "server/session_table.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "server/connection.h"
#include "server/loop_directory.h"
#include "server/shared_chat.h"
#include "services/chat/chat_service.h"
#include "services/rooms/room_service.h"

namespace server {
namespace {

// Two digits a byte, high half first: 0x3f becomes "3f", and 16 bytes give 32 characters. The
// bytes come from libsodium's cryptographic generator, since session secrets are made here too.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// sodium_memcmp takes the same time wherever the bytes differ, but reads one length from both
// sides, so the sizes must be compared first.
bool sameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

SessionTable::SessionTable(services::RoomService& rooms, SharedChat& chat, LoopDirectory& directory, int loop,
                           SessionLimits limits, std::function<void(Session&)> queued, Log log)
    : rooms_(rooms),
      chat_(chat),
      directory_(directory),
      loop_(loop),
      limits_(limits),
      queued_(std::move(queued)),
      log_(std::move(log)) {}

// Ending sessions calls the rooms, the chat, the directory and the log, so all of them must
// outlive the table.
SessionTable::~SessionTable() { endAll("server gone"); }

SessionTable::Answer SessionTable::hello(const wire::Hello& hello, const std::string& address, uint32_t heartbeatMs) {
    Answer a;
    a.welcome.heartbeatMs = heartbeatMs;
    if (!hello.sessionId.empty()) {
        const auto it = sessions_.find(hello.sessionId);
        // The order matters: rewind acts on the stream, so it runs only once the id is found, the
        // secret matches and the session is not closing.
        if (it == sessions_.end() || !sameSecret(it->second->secret(), hello.secret) || it->second->closing ||
            !it->second->stream().rewind(hello.lastReceived)) {
            // Unknown (expired, or from before a restart), or not this client's: it starts again.
            a.welcome.sessionId = hello.sessionId;
            a.welcome.resumed = false;
            a.logLine = "could not resume its session (gone or not its own)";
            return a;
        }
        Session* s = it->second.get();
        a.session = s;
        a.welcome.sessionId = s->id();
        a.welcome.resumed = true;
        // Tells the client how many of its own frames were handled, so it can work out which to
        // send again.
        a.welcome.lastReceived = s->received;
        if (s->redirect) {
            // It waits for its client at another node: the client hears where again, the grace runs on.
            a.logLine = "resumed a session that goes on at another node";
            return a;
        }
        // Undoes what detached set. The pause returns to the client's own last word, not to false,
        // so an app still in the background stays paused. The connection is not set here, and
        // until it is, expire goes on counting.
        s->detachedFor = 0;
        directory_.setAttached(s->id(), true);
        rooms_.setPaused(s->roomConnection, s->appPaused);
        rooms_.setAway(s->roomConnection, false);
        a.logLine = "resumed its session";
        return a;
    }
    Session* s = open(address, randomHex(16), randomHex(16), a);
    if (!s) return a;
    // open sets the default on the session only; the room connection has to be told separately.
    // takeUp needs no such call, as its room connection arrives with a time-out.
    rooms_.setBackgroundTimeout(s->roomConnection, s->backgroundTimeout);
    a.welcome.secret = s->secret();
    a.logLine = "began a session";
    return a;
}

// The directory is asked before anything is made, so a refusal leaves no room or chat connection
// to undo.
Session* SessionTable::open(const std::string& address, std::string id, std::string secret, Answer& a) {
    std::size_t total = 0, fromAddress = 0;
    if (!directory_.openSession(address, limits_.maxSessions, limits_.maxPerAddress, total, fromAddress)) {
        // Picks the message: with the default caps, 20000 sessions in total reads as full, even if
        // the address is at its cap too, while 128 from one address among 500 blames the address.
        const bool full = total >= limits_.maxSessions;
        a.refusal = wire::ErrorFrame{wire::ErrorCode::ServerBusy,
                                     full ? "the server is full; try again later"
                                          : "too many sessions from your address; close some and try again"};
        refusals_.note(log_, "a session from " + address + " was refused: " +
                                 (full ? std::to_string(total) + " sessions open"
                                       : std::to_string(fromAddress) + " sessions from that address"));
        return nullptr;
    }
    auto owned = std::make_unique<Session>(std::move(id), std::move(secret), queued_);
    // The services keep working with this pointer; it stays good when the map grows or the session
    // changes tables, because only the owning pointer moves.
    Session* s = owned.get();
    s->address = address;
    s->roomLists = roomLists_;
    s->backgroundTimeout = limits_.defaultBackgroundTimeout;
    s->roomConnection = rooms_.open(s);
    // With one loop this is the session itself; with several it is a relay owned by the session,
    // which therefore lives until end has closed the chat connection.
    services::ChatSink* sink = chat_.sinkFor(s->id(), s, s->chatRelay);
    s->chatConnection = chat_.use([&](services::ChatService& c) { return c.open(sink); });
    directory_.placeSession(s->id(), loop_);
    sessions_[s->id()] = std::move(owned);
    a.session = s;
    a.welcome.sessionId = s->id();
    a.welcome.resumed = false;
    return s;
}

SessionTable::Answer SessionTable::takeUp(const wire::Hello& hello, const Arrival& arrival, const std::string& address,
                                          uint32_t heartbeatMs) {
    Answer a;
    a.welcome.heartbeatMs = heartbeatMs;
    // Looks in this table and, through the directory, on the other loops. Without it, open would
    // overwrite the map entry of a live session with the same id.
    if (sessions_.count(hello.sessionId) || directory_.loopOfSession(hello.sessionId)) {
        a.refusal = wire::ErrorFrame{wire::ErrorCode::ResumeRefused, "this session is here already"};
        return a;
    }
    Session* s = open(address, hello.sessionId, hello.secret, a);
    if (!s) return a;
    // Its room connection as it was on the other node; what the client has of the stream, it keeps.
    rooms_.close(s->roomConnection);
    s->roomConnection = rooms_.takeOver(s, arrival.room);
    s->backgroundTimeout = arrival.room.backgroundTimeout;
    // The stream goes on from the client's last received frame, so its numbering does not start
    // over.
    s->stream().startAt(hello.lastReceived);
    s->received = arrival.clientFrames;
    if (!arrival.account.empty()) signedIn(*s, arrival.account);
    a.welcome.resumed = true;
    a.welcome.lastReceived = s->received;
    a.logLine = "took up its session from another node";
    return a;
}

Session* SessionTable::find(const std::string& id) {
    const auto it = sessions_.find(id);
    return it == sessions_.end() || it->second->closing ? nullptr : it->second.get();
}

// The session must be in this table, as the lookup is not checked. Taking the pointer out before
// erasing the entry keeps the session alive.
std::unique_ptr<Session> SessionTable::release(Session& s) {
    const auto it = sessions_.find(s.id());
    std::unique_ptr<Session> owned = std::move(it->second);
    sessions_.erase(it);
    return owned;
}

void SessionTable::adopt(std::unique_ptr<Session> s) {
    s->setQueued(queued_);
    // It comes to join a room: the lobby list of its old loop is not owed any more.
    s->roomLists = roomLists_;
    s->lobby = LobbyView{};
    const std::string id = s->id();
    sessions_[id] = std::move(s);
}

void SessionTable::end(Session& s, const std::string& why) {
    if (s.closing) return;
    // Set before anything closes: push then drops whatever the closing raises, and a nested call
    // to end returns at once.
    s.closing = true;
    if (s.connection) s.connection->detach();
    s.connection = nullptr;
    rooms_.close(s.roomConnection);  // the others hear the player leave
    chat_.use([&](services::ChatService& c) { c.close(s.chatConnection); });
    directory_.closeSession(s.id(), s.address, s.account);
    log_("session ended: " + why);
    // After this the caller's reference dangles.
    sessions_.erase(s.id());  // destroys s
}

void SessionTable::endAll(const std::string& why) {
    while (!sessions_.empty()) end(*sessions_.begin()->second, why);
}

void SessionTable::detached(Session& s) {
    s.connection = nullptr;
    s.detachedFor = 0;
    // A session without its socket counts as an app in the background: the room's time-out runs.
    rooms_.setPaused(s.roomConnection, true);
    rooms_.setAway(s.roomConnection, true);
    directory_.setAttached(s.id(), false);
}

void SessionTable::signedIn(Session& s, const std::string& account) {
    // Signing in again to the same account changes nothing, so the directory is not asked twice.
    if (s.closing || s.account == account) return;
    const std::string previous = std::exchange(s.account, account);
    const std::string why = "the account signed in on " + std::to_string(limits_.maxPerAccount) + " newer sessions";
    // The previous account goes along so that the directory can move the session from one account
    // to the other.
    for (const auto& [id, loop] : directory_.signIn(s.id(), previous, account, limits_.maxPerAccount)) {
        if (loop == loop_)
            endForAccount(id, why);
        else if (loop >= 0 && endElsewhere_)
            endElsewhere_(loop, id, why);
    }
}

void SessionTable::endForAccount(const std::string& id, const std::string& why) {
    // Finds nothing when the session has ended or moved away before the word came; then nothing is
    // done.
    Session* v = find(id);
    if (!v) return;
    v->account.clear();  // out of the account's list already
    end(*v, why);
}

// By default 1000 becomes 300 and -5 becomes 0. NaN would pass through clamp and make the
// comparison in expire false for good, so values that are not finite become 0.
float SessionTable::backgroundTimeout(float asked) const {
    return std::isfinite(asked) ? std::clamp(asked, 0.0f, limits_.maxBackgroundTimeout) : 0.0f;
}

void SessionTable::expire(double dt, std::size_t maxBytes, std::size_t maxFrames) {
    // Collected first, since end erases from the map being walked. The limits are exclusive: with
    // a time-out of 60 and steps of 1, a session survives at 60 and ends at 61.
    std::vector<Session*> expired;
    for (auto& [id, s] : sessions_) {
        if (s->connection) continue;
        s->detachedFor += dt;
        if (s->detachedFor > s->backgroundTimeout || s->stream().bytes() > maxBytes || s->stream().frames() > maxFrames)
            expired.push_back(s.get());
    }
    for (Session* s : expired) end(*s, "no resume within the time-out");
}

void SessionTable::flushLogs() { refusals_.flush(log_); }

// Walks every session, attached or not, so the cost grows with the table.
std::size_t SessionTable::replayFrames() const {
    std::size_t n = 0;
    for (const auto& [id, s] : sessions_) n += s->stream().frames();
    return n;
}

}  // namespace server
