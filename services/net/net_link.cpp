// The device's link to ludo-server: the session, over a socket of link_socket_*.cpp polled once a
// frame on the main thread.
#include "services/net/net_link.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/log.h"
#include "services/net/link_io.h"
#include "services/wire/replay_ring.h"
#include "services/wire/session_messages.h"

namespace services::net {

namespace {
// Acknowledge at least every this many frames, so that the server's replay ring stays short.
constexpr uint64_t kAckEvery = 64;
// Frames a client may queue while it waits for the server before it gives the session up.
constexpr std::size_t kQueueFrameCap = 16384;
// The shift gives 8 * 1048576 = 8388608 bytes; flush() gives up when either cap is passed.
constexpr std::size_t kQueueByteCap = 8u << 20;
}  // namespace

// Seconds on the steady clock, so a change of the wall clock cannot trigger or delay a time-out.
// Only differences between two readings mean anything.
double NetLink::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A second call does nothing, since two posted pollers would poll the link twice a frame. The link
// must be owned by a shared_ptr, or weak_from_this() is empty and polling never begins.
void NetLink::start() {
    if (polling_) return;
    polling_ = true;
    // Reposts itself: every frame of the device polls the link once, between frames.
    struct Poller {
        // Weak, so the queued task does not keep the link alive; once the link is gone the lock
        // fails and the reposting ends.
        std::weak_ptr<NetLink> link;
        platform::Device* device;
        void operator()() const {
            if (auto l = link.lock()) {
                l->poll();
                device->post(Poller{link, device});
            }
        }
    };
    device_.post(Poller{weak_from_this(), &device_});
}

void NetLink::addListener(LinkListener* listener) {
    // Adding a listener twice has no effect, so it hears a frame once. The pointer is not owned
    // and must be removed before the listener dies.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void NetLink::removeListener(LinkListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void NetLink::send(std::vector<uint8_t> frame) {
    // Into the ring first, whatever the state: without a connection the frame waits there, and an
    // idle link starts one.
    buffers().ring.push(std::move(frame));
    if (state_ == State::Idle) {
        begin();
    } else if (!inPoll_) {
        // Out at once, as the embedded hub hands a request over at once: the other devices hear it
        // in the same frame as they would there. Frames sent while the poll runs go out at its end.
        writeOut();
    }
}

// Called for a first connection and for each reconnection. An empty sessionId_ in the hello asks
// for a new session; otherwise received_ tells the server how far this side got. The ring's frames
// are held back on a resume until the welcome has rewound it.
void NetLink::startSession() {
    LinkBuffers& io = buffers();
    state_ = State::Handshaking;
    lastHeard_ = now();
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {sessionId_, secret_, received_, ticket_});
    control(std::move(hello));
    // A new session has nothing to rewind: what is queued follows the hello at once.
    if (sessionId_.empty()) io.ring.takeUnwritten(io.out);
    writeOut();
    readable();
}

// Bytes may end in the middle of a frame. If 100 bytes hold frames of 40 and 50, `used` ends at 90
// and the last 10 stay for the next read.
bool NetLink::received(std::size_t n) {
    LinkBuffers& io = buffers();
    // A listener may reset the link while it handles a frame; a changed generation shows that, and
    // the buffer must then not be touched.
    const uint64_t gen = io.generation;
    lastHeard_ = now();
    io.in.insert(io.in.end(), io.scratch.begin(), io.scratch.begin() + static_cast<std::ptrdiff_t>(n));
    std::size_t used = 0;
    for (;;) {
        const auto r = wire::decodeFrame(std::span<const uint8_t>(io.in).subspan(used));
        if (r.status == wire::DecodeStatus::NeedMore) break;
        if (r.status != wire::DecodeStatus::Frame) {
            lose(LinkLoss::Refused, std::string("the server sent ") + wire::decodeStatusText(r.status));
            return false;
        }
        if (!handleFrame(r.frame) || io.generation != gen) return false;
        used += r.consumed;
    }
    // Erased only after the loop, because the decoded frames are views into this buffer.
    io.in.erase(io.in.begin(), io.in.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool NetLink::handleFrame(const wire::FrameView& f) {
    LinkBuffers& io = buffers();
    using wire::Kind;
    switch (f.kind) {
        case Kind::Welcome: {
            const auto w = wire::readWelcome(f.payload);
            if (!w || state_ != State::Handshaking) {
                lose(LinkLoss::Refused, "the server sent an unexpected welcome");
                return false;
            }
            if (!sessionId_.empty()) {
                // Both must hold: the server kept the session, and the ring still has what the
                // server did not receive. Otherwise frames would be missing from the stream, so
                // the session ends instead.
                if (!w->resumed || !io.ring.rewind(w->lastReceived)) {
                    lose(LinkLoss::ResumeRefused, "the server no longer knows this session");
                    return false;
                }
                ++resumes_;
                device_.log().info(ticket_.empty() ? "Server: connection back, session resumed"
                                                   : "Server: session moved to " + config_.host + ":" +
                                                         std::to_string(config_.port));
                // The redirect ticket has served its one handshake; a later drop resumes without
                // it.
                ticket_.clear();
            } else {
                sessionId_ = w->sessionId;
                secret_ = w->secret;
            }
            // A welcome of 2000 ms gives a heartbeat of 2 s and a time-out of 8 s. The floor of
            // 0.05 s keeps a zero from causing a ping at every poll.
            heartbeat_ = std::max(0.05, w->heartbeatMs / 1000.0);
            peerTimeout_ = heartbeat_ * 4;
            state_ = State::Up;
            droppedAt_ = -1;
            writeOut();
            return true;
        }
        case Kind::Ping:
        case Kind::Pong: {
            const auto ack = wire::readHeartbeat(f.payload);
            if (!ack) {
                lose(LinkLoss::Refused, "the server sent a malformed heartbeat");
                return false;
            }
            io.ring.acknowledge(*ack);
            // Only a Ping is answered; answering a Pong as well would keep the two sides replying
            // to each other.
            if (f.kind == Kind::Ping) {
                std::vector<uint8_t> pong;
                wire::appendHeartbeat(pong, Kind::Pong, received_);
                acked_ = received_;
                control(std::move(pong));
            }
            return true;
        }
        case Kind::Error: {
            const auto e = wire::readError(f.payload);
            lose(LinkLoss::Refused, e ? e->message : "the server refused the connection");
            return false;
        }
        case Kind::Bye: {
            const auto why = wire::readBye(f.payload);
            lose(LinkLoss::ServerShutdown, why ? *why : "the server shut down");
            return false;
        }
        case Kind::Redirect: {
            // The session goes on at another node: there at once, as after a drop, with the ticket.
            const auto r = wire::readRedirect(f.payload);
            // A redirect needs an established session, since dropped() would otherwise end it as
            // unreachable.
            if (!r || state_ != State::Up || sessionId_.empty()) {
                lose(LinkLoss::Refused, "the server sent a malformed redirect");
                return false;
            }
            config_.host = r->host;
            config_.port = r->port;
            ticket_ = r->ticket;
            dropped("redirected to " + r->host + ":" + std::to_string(r->port));
            // Overrides the retry pause that dropped() just set, so the new node is tried without
            // delay.
            retryAt_ = now();
            return false;
        }
        default:
            break;
    }
    if (!wire::isSequenced(f.kind) || state_ != State::Up) {
        lose(LinkLoss::Refused, std::string("the server sent ") + wire::kindName(f.kind) + " out of place");
        return false;
    }
    // Counted before the listeners run, so a hello or heartbeat built from now on includes this
    // frame.
    ++received_;
    const uint64_t gen = io.generation;
    // Listeners may add or remove themselves inside a callback. The copy keeps the loop valid, and
    // the lookup skips one that has gone and may be destroyed.
    const auto snapshot = listeners_;
    for (auto* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        l->onFrame(f.kind, f.payload);
        if (io.generation != gen) return false;
    }
    return true;
}

// Ends a connection but keeps the session and the ring for a resume. Without a session there is
// nothing to resume, so it becomes a loss.
void NetLink::dropped(const std::string& why) {
    resetSocket();
    if (sessionId_.empty()) {
        lose(LinkLoss::Unreachable,
             "Cannot reach the server at " + config_.host + ":" + std::to_string(config_.port) + " (" + why + ")");
        return;
    }
    // Set by the first drop only, so failed retries do not stretch the window. A drop at 10 s with
    // a 60 s window is given up after 70 s.
    if (droppedAt_ < 0) {
        droppedAt_ = now();
        device_.log().info("Server: connection lost (" + why + "), resuming");
    }
    state_ = State::Waiting;
    retryAt_ = now() + config_.retrySeconds;
}

// Ends the session for good and forgets its queued frames. The state is reset before the listeners
// hear of it, so one that sends from onLinkLost() starts a fresh session.
void NetLink::lose(LinkLoss why, const std::string& message) {
    LinkBuffers& io = buffers();
    resetSocket();
    io.ring.clear();
    state_ = State::Idle;
    sessionId_.clear();
    secret_.clear();
    ticket_.clear();
    received_ = acked_ = 0;
    droppedAt_ = -1;
    device_.log().warning("Server: " + message);
    const auto snapshot = listeners_;
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->onLinkLost(why, message);
}

// Control frames bypass the ring, so they are neither counted nor replayed after a resume.
void NetLink::control(std::vector<uint8_t> frame) {
    buffers().out.insert(buffers().out.end(), frame.begin(), frame.end());
    lastSent_ = now();
}

// While handshaking the hello may go out, but the ring's frames are not added here; they must wait
// for the rewind.
bool NetLink::takeFramesToWrite() {
    if (state_ != State::Up && state_ != State::Handshaking) return false;
    if (state_ == State::Up) buffers().ring.takeUnwritten(buffers().out);
    return true;
}

void NetLink::sent() {
    lastSent_ = now();
    if (config_.afterWrite) config_.afterWrite();
}

void NetLink::flush() {
    // Exactly 16384 frames still pass; one more ends the session.
    if (buffers().ring.frames() > kQueueFrameCap || buffers().ring.bytes() > kQueueByteCap) {
        lose(LinkLoss::GaveUp, "too much waiting to go out to the server; the session was given up");
        return;
    }
    writeOut();
}

// The order matters: listeners may queue frames first, then the socket is served, then the timers
// are judged, and the flush sends the result. While inPoll_ is set, send() only queues.
void NetLink::poll() {
    inPoll_ = true;
    const auto snapshot = listeners_;
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->onPoll();
    pollSocket();
    // Read after the socket work, so bytes that came in during a long pause refresh lastHeard_
    // before the silence is measured.
    const double t = now();
    switch (state_) {
        case State::Waiting:
            if (t - droppedAt_ > resumeWindow_)
                lose(LinkLoss::GaveUp, "the server stayed out of reach longer than the resume window");
            else if (t >= retryAt_)
                begin();
            break;
        case State::Resolving:
        case State::Connecting:
            if (t - buffers().attemptStarted > peerTimeout_) dropped("no answer to the connection attempt");
            break;
        case State::Handshaking:
        case State::Up:
            if (t - lastHeard_ > peerTimeout_) {
                dropped("the server was silent for " + std::to_string(static_cast<int>(peerTimeout_)) + " s");
                break;
            }
            // Any write postpones the ping. It carries received_, so it also serves as the
            // acknowledgement.
            if (state_ == State::Up && t - lastSent_ >= heartbeat_) {
                std::vector<uint8_t> ping;
                wire::appendHeartbeat(ping, wire::Kind::Ping, received_);
                acked_ = received_;
                control(std::move(ping));
            } else if (state_ == State::Up && received_ - acked_ >= kAckEvery) {
                // Under steady traffic no ping may fall due, so the count forces an
                // acknowledgement: with received_ at 200 and acked_ at 136, the 64 frames between
                // them trigger it.
                std::vector<uint8_t> ack;
                wire::appendHeartbeat(ack, wire::Kind::Pong, received_);
                acked_ = received_;
                control(std::move(ack));
            }
            break;
        case State::Idle:
            break;
    }
    inPoll_ = false;
    flush();
}

void NetLink::close() {
    if (state_ == State::Up) {
        std::vector<uint8_t> bye;
        wire::appendBye(bye, "the client is leaving");
        // Queued frames go ahead of the goodbye, so the server gets them before the session ends.
        buffers().ring.takeUnwritten(buffers().out);
        control(std::move(bye));
        flushGoodbye();
    }
    resetSocket();
    buffers().ring.clear();
    state_ = State::Idle;
    sessionId_.clear();
    secret_.clear();
    received_ = acked_ = 0;
}

void NetLink::writeRawForTest(const std::vector<uint8_t>& bytes) {
    // Not in the ring, so these bytes are not sent again after a drop.
    buffers().out.insert(buffers().out.end(), bytes.begin(), bytes.end());
    writeOut();
}

void NetLink::cutForTest(double holdSeconds) {
    if (state_ != State::Up && state_ != State::Handshaking) return;
    dropped("cut by a test");
    // The later time wins: a hold of 0 keeps the normal retry pause, and a hold of 5 waits 5 s.
    retryAt_ = std::max(retryAt_, now() + holdSeconds);
}

}  // namespace services::net
