/*
 * Runs the client side of a wire session over one blocking TCP socket. Outgoing frames pass
 * through send(), which keeps a copy of the sequenced ones; incoming bytes gather in in_ and leave
 * next() as whole frames, with the sequenced ones counted in received_. signIn() has to come
 * first, because it sets the session id, secret and counts that follow() needs to resume on
 * another node. A room request goes out with one of the send calls, answer() then reads its
 * outcome, and a redirect found there is handed to follow().
 */
#include "tests/cluster_net/wire_player.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "services/wire/backend_messages.h"
#include "services/wire/room_messages.h"

namespace clusternet {

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kApp = "race-app";
}  // namespace

// Drops the connection without the Bye that leave() sends first.
WirePlayer::~WirePlayer() { close(); }

// Keeps the first error, so a follow-on such as "no welcome" doesn't hide the closed connection
// that caused it. The result is false in both cases, so callers can return it directly.
bool WirePlayer::fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}

// The host must be a numeric IPv4 address: inet_pton() looks up no names.
bool WirePlayer::open(const std::string& host, uint16_t port) {
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (fd_ < 0 || ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return fail("cannot connect to " + host + ":" + std::to_string(port));
    // Without this, small requests could be held back by the kernel while earlier data waits for
    // its acknowledgement.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

// May be called repeatedly. Clearing in_ keeps half a frame from the old connection from being
// joined to the first bytes of the next one. The session id, secret, sent_ and received_ stay,
// since follow() resumes with them after open() has closed the old socket.
void WirePlayer::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
}

void WirePlayer::send(const std::vector<uint8_t>& bytes, bool sequenced) {
    // Recorded before the write, so a frame whose write fails is still there for follow() to send
    // again.
    if (sequenced) sent_.push_back(bytes);
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // One call may take only part of the bytes: if 600 of 1000 go out, the next round starts
        // at offset 600. MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            fail("write failed");
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// True only when bytes were added to in_. A timeout gives false with no error recorded, while an
// ended connection also closes the socket and records one.
bool WirePlayer::readSome(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buf[16384];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
        close();
        return fail("the node closed the connection");
    }
    in_.insert(in_.end(), buf, buf + n);
    return true;
}

std::optional<WirePlayer::Frame> WirePlayer::next(double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        // Decoding comes before the deadline check, so a frame already in in_ is returned even
        // when `seconds` is 0.
        const auto r = wire::decodeFrame(in_);
        if (r.status == wire::DecodeStatus::Frame) {
            Frame f{r.frame.kind, std::vector<uint8_t>(r.frame.payload.begin(), r.frame.payload.end())};
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(r.consumed));
            if (wire::isSequenced(f.kind)) {
                ++received_;
                // Counted first, so the acknowledgement includes this frame: the 64th sequenced
                // frame sends a Pong carrying 64.
                if (received_ % 64 == 0) {
                    std::vector<uint8_t> ack;
                    wire::appendHeartbeat(ack, wire::Kind::Pong, received_);
                    send(ack, false);
                }
            } else if (f.kind == wire::Kind::Ping) {
                std::vector<uint8_t> pong;
                wire::appendHeartbeat(pong, wire::Kind::Pong, received_);
                send(pong, false);
                continue;
            }
            return f;
        }
        if (r.status != wire::DecodeStatus::NeedMore) {
            fail("a malformed frame from the node");
            return std::nullopt;
        }
        // The cast drops fractions of a millisecond: 0.4 ms past the end still gives 0 and one
        // more poll without waiting, and a full millisecond past gives -1 and stops.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left < 0 || fd_ < 0) return std::nullopt;
        readSome(static_cast<int>(left));
    }
}

// Reading a notice also updates the tallies, so a frame should be passed here just once.
std::optional<services::RoomNotice> WirePlayer::roomNotice(const Frame& f) {
    if (f.kind != wire::Kind::RoomNotice) return std::nullopt;
    auto n = wire::readRoomNotice(f.kind, f.payload);
    if (!n) return std::nullopt;
    using K = services::RoomNoticeKind;
    if (n->room) mostPlayers_ = std::max(mostPlayers_, n->room->playerCount());
    if (n->kind == K::PlayerEntered) ++entered_;
    if (n->kind == K::PlayerLeft) ++left_;
    return n;
}

bool WirePlayer::signIn(const std::string& host, uint16_t port, const std::string& customId) {
    // follow() uses the node's count as an index into sent_, so both directions must start from
    // zero with the new session.
    sent_.clear();
    received_ = 0;
    if (!open(host, port)) return false;
    std::vector<uint8_t> f;
    wire::appendHello(f, {});
    send(f, false);
    auto welcome = next(10);
    const auto w = welcome && welcome->kind == wire::Kind::Welcome ? wire::readWelcome(welcome->payload) : std::nullopt;
    if (!w) return fail("no welcome");
    sessionId_ = w->sessionId;
    secret_ = w->secret;
    std::string ticket, token;
    // Two calls in a fixed order: the login yields the ticket and user id, and the second call
    // needs that ticket to obtain the room service token.
    for (int step = 0; step < 2; ++step) {
        wire::BackendCall call;
        call.id = static_cast<uint32_t>(step + 1);
        if (step == 0) {
            call.request = wire::backend::LoginWithCustomId{"LUDO1", customId, true};
        } else {
            call.ticket = ticket;
            call.request = wire::backend::GetRoomServiceToken{kApp};
        }
        f.clear();
        wire::appendBackendCall(f, call);
        send(f, true);
        std::optional<wire::BackendReply> reply;
        // Other frames are dropped while waiting. The 10 seconds apply to each frame, not to the
        // whole wait.
        while (!reply) {
            auto got = next(10);
            if (!got) return fail("no answer to a backend call");
            if (got->kind == wire::Kind::BackendReply) reply = wire::readBackendReply(got->payload);
        }
        if (!reply->status.ok()) return fail("backend: " + reply->status.message);
        if (step == 0) {
            ticket = reply->ticket;
            userId_ = reply->playFabId;
        } else {
            token = reply->token;
        }
    }
    wire::RoomRequest q;
    q.kind = wire::Kind::RoomConnect;
    q.settings.appId = kApp;
    q.settings.userId = userId_;
    q.settings.authParameters = {{"username", userId_}, {"Token", token}};
    f.clear();
    wire::appendRoomRequest(f, q);
    send(f, true);
    for (;;) {
        auto got = next(10);
        if (!got) return fail("not connected to the room service");
        const auto n = roomNotice(*got);
        if (n && n->kind == services::RoomNoticeKind::ConnectedToMaster) return true;
    }
}

void WirePlayer::leave() {
    if (fd_ < 0) return;
    std::vector<uint8_t> f;
    wire::appendBye(f, "leaving");
    send(f, false);
    close();
}

void WirePlayer::sendCreate(const std::string& name, const platform::RoomOptions& options) {
    wire::RoomRequest q;
    q.kind = wire::Kind::RoomCreate;
    q.name = name;
    q.options = options;
    std::vector<uint8_t> f;
    wire::appendRoomRequest(f, q);
    // Sequenced, so a create that this node hands over can be sent again by follow().
    send(f, true);
}

void WirePlayer::sendJoinRandom(const platform::RoomProperties& expected) {
    wire::RoomRequest q;
    q.kind = wire::Kind::RoomJoinRandom;
    q.expected = expected;
    std::vector<uint8_t> f;
    wire::appendRoomRequest(f, q);
    send(f, true);
}

void WirePlayer::sendLeaveRoom() {
    wire::RoomRequest q;
    q.kind = wire::Kind::RoomLeave;
    std::vector<uint8_t> f;
    wire::appendRoomRequest(f, q);
    send(f, true);
}

WirePlayer::Answer WirePlayer::answer(double seconds) {
    using K = services::RoomNoticeKind;
    Answer a;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        // Passes only the time left, so unrelated frames can't stretch the wait past `seconds`.
        auto got = next(std::chrono::duration<double>(end - Clock::now()).count());
        if (!got) break;
        if (got->kind == wire::Kind::Redirect) {
            const auto r = wire::readRedirect(got->payload);
            if (!r) break;
            a.kind = Answer::Redirected;
            a.redirect = *r;
            return a;
        }
        const auto n = roomNotice(*got);
        if (!n) continue;
        switch (n->kind) {
            case K::JoinedRoom:
            // Leaving shares the success branch; without a room in the notice, players stays 0 and
            // the name empty.
            case K::LeftRoom:
                a.kind = Answer::Joined;
                if (n->room) {
                    a.players = n->room->playerCount();
                    a.room = n->room->name;
                }
                return a;
            case K::CreateRoomFailed:
            case K::JoinRoomFailed:
            case K::JoinRandomFailed:
                a.kind = Answer::Failed;
                a.code = n->status.code;
                return a;
            // roomNotice() has already counted players coming and going; this break leaves only
            // the switch, and the wait goes on.
            default:
                break;
        }
    }
    fail("no answer from the node");
    return a;
}

bool WirePlayer::follow(const wire::Redirect& redirect) {
    if (!open(redirect.host, redirect.port)) return false;
    wire::Hello hello;
    hello.sessionId = sessionId_;
    hello.secret = secret_;
    // Tells the new node how many sequenced frames arrived here.
    hello.lastReceived = received_;
    hello.ticket = redirect.ticket;
    std::vector<uint8_t> f;
    wire::appendHello(f, hello);
    send(f, false);
    auto welcome = next(10);
    const auto w = welcome && welcome->kind == wire::Kind::Welcome ? wire::readWelcome(welcome->payload) : std::nullopt;
    if (!w || !w->resumed) return fail("the node did not take the session up");
    // What the old node did not handle (the held join) goes again, in order.
    for (std::size_t i = w->lastReceived; i < sent_.size(); ++i) send(sent_[i], false);
    return true;
}

void WirePlayer::service() {
    // Empties the socket first, so the loop below sees whatever has arrived.
    while (readSome(0)) {
    }
    for (;;) {
        const auto r = wire::decodeFrame(in_);
        if (r.status != wire::DecodeStatus::Frame) break;
        // Handled as next() does, without waiting for more.
        auto f = next(0);
        if (!f) break;
        roomNotice(*f);
    }
    // Sent even when no Ping came, which also acknowledges frames received since the last multiple
    // of 64.
    std::vector<uint8_t> pong;
    wire::appendHeartbeat(pong, wire::Kind::Pong, received_);
    send(pong, false);
}

}  // namespace clusternet
