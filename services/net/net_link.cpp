// The device's link to ludo-server: non-blocking socket work polled once a frame on the main thread.
#include "services/net/net_link.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>

#include "platform/log.h"
#include "services/net/tls.h"
#include "services/wire/replay_ring.h"
#include "services/wire/session_messages.h"

namespace services::net {

using asio::ip::tcp;

namespace {
// Acknowledge at least every this many frames, so that the server's replay ring stays short.
constexpr uint64_t kAckEvery = 64;
// Frames a client may queue while it waits for the server before it gives the session up.
constexpr std::size_t kQueueFrameCap = 16384;
// Keeps one resumable session with the server while sockets come and go beneath it. start() makes
// poll() run each device frame: listeners first, then asio's handlers, the timers and a flush().
// Frames from send() wait in the replay ring and move to `out`, while hello, heartbeats and
// goodbye skip the ring through control(). Received bytes are cut into frames by received() and
// handled by handleFrame(). dropped() gives up the socket and retries if a session exists; lose()
// ends the session and tells the listeners. flush() enforces both queue caps, this one being 8
// MiB.
constexpr std::size_t kQueueByteCap = 8u << 20;
}  // namespace

// The context is declared first and so destroyed last, after the resolver, socket and stream that
// depend on it.
struct NetLink::Io {
    asio::io_context context{1};
    tcp::resolver resolver{context};
    tcp::socket socket{context};
    // TLS: the context (made once), and the stream that took over `socket` once connected. Handlers
    // of a stream hold it, so that a reset can let it go while they are still pending.
    std::unique_ptr<asio::ssl::context> tlsContext;
    std::shared_ptr<asio::ssl::stream<tcp::socket>> tls;
    std::vector<uint8_t> sending;  // TLS: the bytes of the write in flight
    // Holds the sequenced frames, so that they can be sent again after a resume; acknowledgements
    // from the server are passed to it.
    wire::ReplayRing ring;
    // Bytes received but not yet decoded, at rest at most the start of one frame.
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    // How much of `out` the plain socket has already taken. The TLS path does not use it, as it
    // moves the whole buffer to `sending`.
    std::size_t outOffset = 0;
    // True while an asynchronous write or wait for writability is pending, so that there is one at
    // a time; `reading` does the same for the other direction.
    bool writing = false;
    bool reading = false;
    uint64_t generation = 0;  // bumped with every new socket: handlers of an old one do nothing
    double attemptStarted = 0;
    // Shared by all reads, so received() has to copy the bytes out before the next read starts.
    std::array<uint8_t, 16 * 1024> scratch{};
};

NetLink::NetLink(platform::Device& device, LinkConfig config)
    : device_(device),
      config_(std::move(config)),
      io_(std::make_unique<Io>()),
      peerTimeout_(config_.peerTimeoutSeconds) {}

NetLink::~NetLink() { close(); }

// Seconds on a steady clock, which changes of the wall clock do not move. Only differences between
// two readings mean anything.
double NetLink::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A second call does nothing, so there is one poller per link. The link must be owned by a
// shared_ptr, because the poller and the socket handlers reach it through weak_from_this().
void NetLink::start() {
    if (polling_) return;
    polling_ = true;
    // Reposts itself: every frame of the device polls the link once, between frames.
    struct Poller {
        std::weak_ptr<NetLink> link;
        platform::Device* device;
        void operator()() const {
            // The strong reference keeps the link alive through poll() even if a listener lets go
            // of the last other one. Once the link is gone nothing is posted again and the chain
            // ends.
            if (auto l = link.lock()) {
                l->poll();
                device->post(Poller{link, device});
            }
        }
    };
    device_.post(Poller{weak_from_this(), &device_});
}

// Adding a listener twice has no effect, so it hears each frame once.
void NetLink::addListener(LinkListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

// May be called from inside a listener's callback: the dispatch loops walk a copy and look each
// listener up again before calling it.
void NetLink::removeListener(LinkListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// The frame enters the ring whatever the state. While the link is connecting or waiting to retry
// it stays there, and goes out once the session is up.
void NetLink::send(std::vector<uint8_t> frame) {
    io_->ring.push(std::move(frame));
    if (state_ == State::Idle) {
        // There is no separate connect call: the first frame after a start, a loss or a close
        // opens the connection.
        begin();
    } else if (!inPoll_) {
        // Out at once, as the embedded hub hands a request over at once: the other devices hear it
        // in the same frame as they would there. Frames sent while the poll runs go out at its end.
        writeOut();
    }
}

void NetLink::begin() {
    Io& io = *io_;
    // The TLS context is built on the first attempt and kept for later ones. If it cannot be built
    // the session is lost at once instead of retried.
    if (config_.tls && !io.tlsContext) {
        std::string error;
        io.tlsContext = makeClientTlsContext(config_.caFile, error);
        if (!io.tlsContext) {
            lose(LinkLoss::Unreachable, "Cannot reach the server at " + config_.host + ":" +
                                            std::to_string(config_.port) + " over TLS (" + error + ")");
            return;
        }
    }
    // Raised before the old socket is closed, so that handlers cancelled by the close see a
    // foreign generation and return.
    const uint64_t gen = ++io.generation;
    std::error_code ec;
    io.socket.close(ec);
    io.socket = tcp::socket(io.context);
    // Half a frame from the old connection cannot be continued on a new one. Sequenced frames
    // dropped from `out` are not lost, as the ring still has them for the rewind.
    io.in.clear();
    io.out.clear();
    io.outOffset = 0;
    io.writing = io.reading = false;
    io.attemptStarted = now();
    auto self = weak_from_this();
    auto connected = [self, gen](std::error_code e) {
        auto l = self.lock();
        if (!l || l->io_->generation != gen) return;
        if (e) {
            l->dropped("cannot connect: " + e.message());
            return;
        }
        l->onConnected();
    };
    std::error_code bad;
    // Fails for anything but a literal IP address, which is how a host name is told apart.
    const auto address = asio::ip::make_address(config_.host, bad);
    if (!bad) {
        // An address needs no look-up (which would run on a thread of its own).
        state_ = State::Connecting;
        io.socket.async_connect(tcp::endpoint(address, config_.port), connected);
        return;
    }
    state_ = State::Resolving;
    io.resolver.async_resolve(config_.host, std::to_string(config_.port),
                              [self, gen, connected](std::error_code e, tcp::resolver::results_type results) {
                                  auto l = self.lock();
                                  if (!l || l->io_->generation != gen) return;
                                  if (e) {
                                      l->dropped("cannot resolve " + l->config_.host + ": " + e.message());
                                      return;
                                  }
                                  l->state_ = State::Connecting;
                                  // Tries the resolved addresses one after another until one
                                  // connects.
                                  asio::async_connect(
                                      l->io_->socket, results,
                                      [connected](std::error_code e2, const tcp::endpoint&) { connected(e2); });
                              });
}

void NetLink::onConnected() {
    Io& io = *io_;
    std::error_code ec;
    // Turns off the merging of small writes, so a short frame is not held back waiting for an
    // acknowledgement.
    io.socket.set_option(tcp::no_delay(true), ec);
    if (!config_.tls) {
        io.socket.non_blocking(true, ec);
        startSession();
        return;
    }
    // The socket passes to the TLS stream; asio's own operations keep it from blocking.
    io.tls = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(io.socket), *io.tlsContext);
    io.socket = tcp::socket(io.context);
    std::error_code bad;
    asio::ip::make_address(config_.host, bad);
    if (bad) SSL_set_tlsext_host_name(io.tls->native_handle(), config_.host.c_str());  // a name, not an address
    // Both checks must be set before the handshake starts: the certificate chain has to verify,
    // and the certificate has to be for the configured host.
    io.tls->set_verify_mode(asio::ssl::verify_peer, ec);
    io.tls->set_verify_callback(asio::ssl::host_name_verification(config_.host), ec);
    const uint64_t gen = io.generation;
    io.tls->async_handshake(asio::ssl::stream_base::client,
                            [self = weak_from_this(), gen, keep = io.tls](std::error_code e) {
                                auto l = self.lock();
                                if (!l || l->io_->generation != gen) return;
                                if (e) {
                                    l->dropped("TLS handshake failed: " + e.message());
                                    return;
                                }
                                l->startSession();
                            });
}

void NetLink::startSession() {
    Io& io = *io_;
    state_ = State::Handshaking;
    // The silence time-out starts afresh here; otherwise a resumed session would still count the
    // time it was cut off.
    lastHeard_ = now();
    std::vector<uint8_t> hello;
    // An empty session id asks for a new session. Otherwise id and secret name the old one, and
    // received_ tells the server how many frames arrived, so it knows where to go on.
    wire::appendHello(hello, {sessionId_, secret_, received_});
    control(std::move(hello));
    // A new session has nothing to rewind: what is queued follows the hello at once.
    if (sessionId_.empty()) io.ring.takeUnwritten(io.out);
    // On a resume only the hello leaves now. Queued frames wait for the Welcome, which says how
    // far to rewind; sent earlier they could be out of order or doubled.
    writeOut();
    readable();
}

// The plain socket is read until it would block, and only then is a wait set up. TLS has its own
// path, because its reads complete through handlers.
void NetLink::readable() {
    Io& io = *io_;
    if (io.tls) {
        readTls();
        return;
    }
    for (;;) {
        std::error_code ec;
        const std::size_t n = io.socket.read_some(asio::buffer(io.scratch), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) {
            dropped(ec == asio::error::eof ? "the server closed the connection" : "read failed: " + ec.message());
            return;
        }
        // False means that the connection was ended or replaced during handling, so this loop must
        // not touch the socket again.
        if (!received(n)) return;
    }
    if (!io.reading) await(false);
}

void NetLink::readTls() {
    Io& io = *io_;
    // One read at a time, since a second would write into the same scratch buffer.
    if (io.reading) return;
    io.reading = true;
    const uint64_t gen = io.generation;
    io.tls->async_read_some(
        asio::buffer(io.scratch), [self = weak_from_this(), gen, keep = io.tls](std::error_code e, std::size_t n) {
            auto l = self.lock();
            if (!l || l->io_->generation != gen) return;
            l->io_->reading = false;
            if (e) {
                // A server that closes the TCP connection without the TLS closing message shows up
                // as stream_truncated, which is reported like an ordinary close.
                const bool ended = e == asio::error::eof || e == asio::ssl::error::stream_truncated;
                l->dropped(ended ? "the server closed the connection" : "read failed: " + e.message());
                return;
            }
            if (l->received(n)) l->readTls();
        });
}

// Appends n bytes from scratch and handles every complete frame. Returns false when the caller
// must stop reading this connection.
bool NetLink::received(std::size_t n) {
    Io& io = *io_;
    const uint64_t gen = io.generation;
    // Any bytes count as a sign of life, even part of a frame.
    lastHeard_ = now();
    io.in.insert(io.in.end(), io.scratch.begin(), io.scratch.begin() + static_cast<std::ptrdiff_t>(n));
    std::size_t used = 0;
    for (;;) {
        const auto r = wire::decodeFrame(std::span<const uint8_t>(io.in).subspan(used));
        if (r.status == wire::DecodeStatus::NeedMore) break;
        if (r.status != wire::DecodeStatus::Frame) {
            // After an undecodable frame the next boundary is unknown, so the session is ended and
            // not resumed.
            lose(LinkLoss::Refused, std::string("the server sent ") + wire::decodeStatusText(r.status));
            return false;
        }
        // A listener may have closed or lost the link while handling the frame. `in` has then been
        // cleared or belongs to another connection, and `used` no longer fits it.
        if (!handleFrame(r.frame) || io.generation != gen) return false;
        used += r.consumed;
    }
    // Handled bytes leave in one go. With frames of 10 and 25 bytes and 3 bytes of a third, `used`
    // is 35 and the 3 bytes stay for the next read.
    io.in.erase(io.in.begin(), io.in.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

// Waits only for the plain socket to become ready and moves no data; the handler then goes back to
// writeOut() or readable() for the actual transfer.
void NetLink::await(bool forWrite) {
    Io& io = *io_;
    const uint64_t gen = io.generation;
    (forWrite ? io.writing : io.reading) = true;
    io.socket.async_wait(forWrite ? tcp::socket::wait_write : tcp::socket::wait_read,
                         [self = weak_from_this(), gen, forWrite](std::error_code e) {
                             auto l = self.lock();
                             if (!l || l->io_->generation != gen) return;
                             (forWrite ? l->io_->writing : l->io_->reading) = false;
                             if (e) {
                                 l->dropped(std::string(forWrite ? "write" : "read") + " failed: " + e.message());
                             } else if (forWrite) {
                                 l->writeOut();
                             } else {
                                 l->readable();
                             }
                         });
}

// Returns true only if the connection is still the same and reading may go on.
bool NetLink::handleFrame(const wire::FrameView& f) {
    Io& io = *io_;
    using wire::Kind;
    switch (f.kind) {
        case Kind::Welcome: {
            const auto w = wire::readWelcome(f.payload);
            // A Welcome is valid only as the answer to a hello, so a second one ends the session.
            if (!w || state_ != State::Handshaking) {
                lose(LinkLoss::Refused, "the server sent an unexpected welcome");
                return false;
            }
            if (!sessionId_.empty()) {
                // The server must still know the session and the ring must be able to go back to
                // the count it reports. If either fails, frames would be missing, so resuming is
                // refused.
                if (!w->resumed || !io.ring.rewind(w->lastReceived)) {
                    lose(LinkLoss::ResumeRefused, "the server no longer knows this session");
                    return false;
                }
                ++resumes_;
                device_.log().info("Server: connection back, session resumed");
            } else {
                sessionId_ = w->sessionId;
                secret_ = w->secret;
            }
            // The server sets the pace: 5000 ms gives a heartbeat of 5 s and a time-out of 20 s.
            // The floor of 0.05 s keeps a zero from causing a ping on every poll.
            heartbeat_ = std::max(0.05, w->heartbeatMs / 1000.0);
            peerTimeout_ = heartbeat_ * 4;
            state_ = State::Up;
            // Negative means that no outage is running, so the next drop starts a new resume
            // window.
            droppedAt_ = -1;
            // The state is Up now, so this also sends what waited in the ring, from the rewound
            // position after a resume.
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
            // Both heartbeat kinds carry the number of frames the server has received, which lets
            // the ring forget those.
            io.ring.acknowledge(*ack);
            // Only a Ping is answered; answering a Pong too would keep heartbeats bouncing without
            // end.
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
        default:
            break;
    }
    // Control kinds were handled above. What is left must be a sequenced frame within a running
    // session.
    if (!wire::isSequenced(f.kind) || state_ != State::Up) {
        lose(LinkLoss::Refused, std::string("the server sent ") + wire::kindName(f.kind) + " out of place");
        return false;
    }
    // Only sequenced frames are counted, because this number is what acknowledgements and a
    // resuming hello report to the server. It rises before the listeners run, so a heartbeat sent
    // from here on includes this frame.
    ++received_;
    const uint64_t gen = io.generation;
    // Listeners may come and go during the loop. The copy keeps the iteration valid, the look-up
    // skips one that was removed and may be destroyed, and one just added starts with the next
    // frame.
    const auto snapshot = listeners_;
    for (auto* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        l->onFrame(f.kind, f.payload);
        // This listener closed or lost the connection, so the remaining ones do not get the frame.
        if (io.generation != gen) return false;
    }
    return true;
}

// Drops the connection but not the session: the ring, session id, secret and received_ stay, which
// is what makes a resume possible.
void NetLink::resetSocket() {
    Io& io = *io_;
    ++io.generation;
    std::error_code ec;
    io.socket.close(ec);
    if (io.tls) io.tls->lowest_layer().close(ec);
    io.tls.reset();
    io.sending.clear();
    io.in.clear();
    io.out.clear();
    io.outOffset = 0;
    io.writing = io.reading = false;
}

void NetLink::dropped(const std::string& why) {
    resetSocket();
    // Without a session there is nothing to resume, so a failed first connection is reported at
    // once and not retried.
    if (sessionId_.empty()) {
        lose(LinkLoss::Unreachable,
             "Cannot reach the server at " + config_.host + ":" + std::to_string(config_.port) + " (" + why + ")");
        return;
    }
    // Set once per outage: failed retries come through here again but do not extend the resume
    // window.
    if (droppedAt_ < 0) {
        droppedAt_ = now();
        device_.log().info("Server: connection lost (" + why + "), resuming");
    }
    state_ = State::Waiting;
    retryAt_ = now() + config_.retrySeconds;
}

// Everything is reset before the listeners hear of it, so one that calls send() from onLinkLost()
// starts a new session cleanly. Frames still in the ring are discarded.
void NetLink::lose(LinkLoss why, const std::string& message) {
    Io& io = *io_;
    resetSocket();
    io.ring.clear();
    state_ = State::Idle;
    sessionId_.clear();
    secret_.clear();
    received_ = acked_ = 0;
    droppedAt_ = -1;
    device_.log().warning("Server: " + message);
    const auto snapshot = listeners_;
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->onLinkLost(why, message);
}

// Puts a frame straight into `out`, so it is neither counted nor replayed after a resume. It
// writes nothing itself; the caller or the flush at the end of the poll does.
void NetLink::control(std::vector<uint8_t> frame) {
    io_->out.insert(io_->out.end(), frame.begin(), frame.end());
    lastSent_ = now();
}

void NetLink::writeOut() {
    Io& io = *io_;
    if (state_ != State::Up && state_ != State::Handshaking) return;
    // During the handshake only what is already in `out` may go. The ring is opened once the
    // session is up.
    if (state_ == State::Up) io.ring.takeUnwritten(io.out);
    // A write is pending, and its handler comes back here for whatever has gathered since.
    if (io.writing) return;
    if (io.tls) {
        writeTls();
        return;
    }
    bool wrote = false;
    // The socket may take only part. If it accepts 60 of 100 bytes, the offset stays at 60 and the
    // next round goes on there; frames added meanwhile land behind byte 100.
    while (io.outOffset < io.out.size()) {
        std::error_code ec;
        const std::size_t n =
            io.socket.write_some(asio::buffer(io.out.data() + io.outOffset, io.out.size() - io.outOffset), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            await(true);
            return;
        }
        if (ec) {
            dropped("write failed: " + ec.message());
            return;
        }
        io.outOffset += n;
        lastSent_ = now();
        wrote = true;
    }
    io.out.clear();
    io.outOffset = 0;
    // After a burst the buffer asks to give its memory back once it has grown beyond 256 KiB.
    if (io.out.capacity() > 256 * 1024) io.out.shrink_to_fit();
    if (wrote && config_.afterWrite) config_.afterWrite();
}

void NetLink::writeTls() {
    Io& io = *io_;
    if (io.out.empty()) return;
    // `out` keeps taking frames while this write is in flight.
    io.sending.swap(io.out);
    io.out.clear();
    io.writing = true;
    const uint64_t gen = io.generation;
    asio::async_write(*io.tls, asio::buffer(io.sending),
                      [self = weak_from_this(), gen, keep = io.tls](std::error_code e, std::size_t) {
                          auto l = self.lock();
                          if (!l || l->io_->generation != gen) return;
                          l->io_->writing = false;
                          if (e) {
                              l->dropped("write failed: " + e.message());
                              return;
                          }
                          l->io_->sending.clear();
                          l->lastSent_ = l->now();
                          if (l->config_.afterWrite) l->config_.afterWrite();
                          // Sends what was queued during the write, and stops by itself when `out`
                          // is empty.
                          l->writeOut();
                      });
}

void NetLink::flush() {
    // Checked only here and not in send(), so the queue may pass the caps until the next flush.
    // Exactly at a cap is still allowed.
    if (io_->ring.frames() > kQueueFrameCap || io_->ring.bytes() > kQueueByteCap) {
        lose(LinkLoss::GaveUp, "too much waiting to go out to the server; the session was given up");
        return;
    }
    writeOut();
}

void NetLink::poll() {
    // While this is set, send() on a running session only queues, so frames from listeners and
    // handlers leave together in the flush at the end.
    inPoll_ = true;
    const auto snapshot = listeners_;
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->onPoll();
    io_->context.poll();
    // A context that runs out of work stops, and later polls would then return at once without
    // running anything.
    io_->context.restart();
    const double t = now();
    switch (state_) {
        case State::Waiting:
            // The window is measured from the first drop and tested before the retry time, so no
            // new attempt starts after it has passed.
            if (t - droppedAt_ > resumeWindow_)
                lose(LinkLoss::GaveUp, "the server stayed out of reach longer than the resume window");
            else if (t >= retryAt_)
                begin();
            break;
        case State::Resolving:
        case State::Connecting:
            // Resolving and connecting share one time limit, counted from begin().
            if (t - io_->attemptStarted > peerTimeout_) dropped("no answer to the connection attempt");
            break;
        case State::Handshaking:
        case State::Up:
            if (t - lastHeard_ > peerTimeout_) {
                dropped("the server was silent for " + std::to_string(static_cast<int>(peerTimeout_)) + " s");
                break;
            }
            // Any write moves lastSent_, so pings fill only the gaps in which nothing else was
            // sent.
            if (state_ == State::Up && t - lastSent_ >= heartbeat_) {
                std::vector<uint8_t> ping;
                wire::appendHeartbeat(ping, wire::Kind::Ping, received_);
                acked_ = received_;
                control(std::move(ping));
            } else if (state_ == State::Up && received_ - acked_ >= kAckEvery) {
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

// Ends the session on purpose: unlike lose(), it does not tell the listeners. When the session is
// up, queued frames are put ahead of the goodbye.
void NetLink::close() {
    if (state_ == State::Up) {
        std::vector<uint8_t> bye;
        wire::appendBye(bye, "the client is leaving");
        io_->ring.takeUnwritten(io_->out);
        control(std::move(bye));
        // With an asynchronous TLS write still in flight a second write must not start, so that
        // case goes to writeOut(), which then returns without writing.
        if (io_->tls && !io_->writing) {
            // The stream's socket blocks (asio keeps it so): a goodbye this small goes at once.
            std::error_code e;
            asio::write(*io_->tls, asio::buffer(io_->out), e);
        } else {
            writeOut();  // best effort: a full socket loses the goodbye, and the server's time-out ends the session
        }
    }
    // Handlers still pending belong to the old generation from here on and do nothing.
    ++io_->generation;
    std::error_code ec;
    io_->socket.close(ec);
    if (io_->tls) io_->tls->lowest_layer().close(ec);
    io_->tls.reset();
    io_->ring.clear();
    state_ = State::Idle;
    sessionId_.clear();
    secret_.clear();
    received_ = acked_ = 0;
}

// Puts the bytes on the connection as they are, past the ring and its counting. Before the
// connection stands they only lie in `out`, which begin() clears.
void NetLink::writeRawForTest(const std::vector<uint8_t>& bytes) {
    io_->out.insert(io_->out.end(), bytes.begin(), bytes.end());
    writeOut();
}

void NetLink::cutForTest(double holdSeconds) {
    if (state_ != State::Up && state_ != State::Handshaking) return;
    dropped("cut by a test");
    // The retry is only ever moved later: a hold shorter than the normal retry delay changes
    // nothing.
    retryAt_ = std::max(retryAt_, now() + holdSeconds);
}

}  // namespace services::net
