// ludo-server's event loop: it owns the listener, the connections, the session table and the
// dispatch, and ties them together; heartbeats, expiry and the coalesced writes of each loop turn.
#include "server/server.h"

#include <sodium.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <iostream>
#include <limits>
#include <unordered_map>
#include <vector>

#include "server/burst_log.h"
#include "server/connection.h"
#include "server/dispatch.h"
#include "server/listener.h"
#include "server/off_loop_work.h"
#include "server/ordered_work.h"
#include "server/session.h"
#include "server/session_table.h"
#include "server/tls_engine.h"
#include "server/websocket_transport.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/net/tls.h"
#include "services/wire/session_messages.h"

namespace server {

using asio::ip::tcp;

namespace {

int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The store is one SQLite connection (or one PostgreSQL one) behind a service that is not made
// for threads: one worker runs every store call, in the order the loop hands them over.
constexpr std::size_t kStoreWorkers = 1;

}  // namespace

struct Server::Impl : ConnectionHost {
    asio::io_context& io;
    ServerConfig config;
    std::unique_ptr<services::EmbeddedHub> hub;
    std::unique_ptr<SessionTable> sessions;
    // The workers go before the hub whose backend they use: their destructors wait for the
    // pieces running now.
    OffLoopWork passwords;
    OffLoopWork storeWorkers;
    OrderedWork store;
    std::unique_ptr<Dispatch> dispatch;
    std::unique_ptr<asio::ssl::context> tls;  // null: plain TCP
    ConnectionCounts counts;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<Listener> wsListener;  // browsers (WebSocket), when configured
    ConnectionShared shared;
    BurstLog storeFaults;
    asio::steady_timer tick;
    Clock::time_point lastTick;
    uint64_t nextConnection = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections;
    std::vector<std::shared_ptr<Connection>> dirty;
    bool flushPosted = false;
    bool stopping = false;
    // Work posted to the loop runs only while the server is there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(asio::io_context& io_, ServerConfig c)
        : io(io_),
          config(std::move(c)),
          passwords(io_, OffLoopWork::threadsForThisMachine(), Dispatch::kMaxPasswordChecks),
          storeWorkers(io_, kStoreWorkers, std::numeric_limits<std::size_t>::max()),
          store(storeWorkers, Dispatch::kMaxStoreCallsPerSession),
          tick(io_) {
        shared.limits.peerTimeoutSeconds = config.peerTimeoutSeconds;
        shared.limits.helloTimeoutSeconds = config.helloTimeoutSeconds;
        shared.limits.frameTimeoutSeconds = config.frameTimeoutSeconds;
    }
    ~Impl() override {
        *alive = false;
        // Sessions and dispatch go before the hub they hold on to.
        listener.reset();
        wsListener.reset();
        dispatch.reset();
        sessions.reset();
    }

    double heartbeatSeconds() const { return config.peerTimeoutSeconds / 4; }
    void log(const std::string& line) override {
        if (config.log)
            config.log(line);
        else
            std::cerr << "ludo-server: " << line << '\n';
    }

    void accepted(tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport);
    bool handleHello(Connection& c, std::span<const uint8_t> payload);
    bool handleHeartbeat(Connection& c, const wire::FrameView& f);
    void flushAll();
    void onTick();
    // The connections whose clients have stayed behind longer than the slow-consumer bound.
    std::vector<std::shared_ptr<Connection>> behind(Clock::time_point now);

    // ConnectionHost
    bool frameArrived(Connection& c, const wire::FrameView& f) override;
    void refusing(Connection& c, const std::string& message) override;
    void wantsFlush(Connection& c) override;
    void takeOutgoing(Connection& c, std::vector<uint8_t>& out) override;
    void closed(Connection& c, const std::string& why) override;

    std::shared_ptr<Connection> owner(Connection& c) {
        const auto it = connections.find(c.id());
        return it == connections.end() ? nullptr : it->second;
    }
};

// ---------------------------------------------------------------------------------------------------

void Server::Impl::accepted(tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport) {
    auto c = std::make_shared<Connection>(nextConnection++, std::move(socket), std::move(address), std::move(transport),
                                          *this, shared);
    connections[c->id()] = c;
    counts.opened(c->address());
    log(c->name() + " opened");
    c->start();
}

bool Server::Impl::frameArrived(Connection& c, const wire::FrameView& f) {
    using wire::Kind;
    Session* s = c.session();
    if (!s) {
        // Only a Hello reaches here before the session: the connection refuses the rest by header.
        if (f.kind != Kind::Hello) {
            c.refuse(wire::ErrorCode::ProtocolViolation, "the first frame must be Hello");
            return false;
        }
        return handleHello(c, f.payload);
    }
    switch (f.kind) {
        case Kind::Hello:
            c.refuse(wire::ErrorCode::ProtocolViolation, "Hello twice");
            return false;
        case Kind::Ping:
        case Kind::Pong:
            return handleHeartbeat(c, f);
        case Kind::Bye:
            sessions->end(*s, "the client said goodbye");
            c.detach();
            c.close("closed by the client");
            return false;
        case Kind::Welcome:
        case Kind::Error:
        case Kind::BackendReply:
        case Kind::RoomNotice:
        case Kind::RoomEventNotice:
        case Kind::ChatNotice:
        case Kind::ChatMessageNotice:
            c.refuse(wire::ErrorCode::ProtocolViolation,
                     std::string("a client may not send ") + wire::kindName(f.kind));
            return false;
        default:
            if (const auto refusal = dispatch->handle(*s, f)) {
                c.refuse(refusal->code, refusal->message);
                return false;
            }
            return true;
    }
}

bool Server::Impl::handleHeartbeat(Connection& c, const wire::FrameView& f) {
    Session& s = *c.session();
    const auto ack = wire::readHeartbeat(f.payload);
    if (!ack || *ack > s.stream().sent()) {
        c.refuse(wire::ErrorCode::Malformed, "a heartbeat acknowledging frames never sent");
        return false;
    }
    s.stream().acknowledge(*ack);
    // A Pong without a Ping is a plain acknowledgement.
    if (f.kind == wire::Kind::Ping) {
        std::vector<uint8_t> pong;
        wire::appendHeartbeat(pong, wire::Kind::Pong, s.received);
        c.sendControl(pong);
    }
    return true;
}

bool Server::Impl::handleHello(Connection& c, std::span<const uint8_t> payload) {
    const auto hello = wire::readHello(payload);
    if (!hello) {
        c.refuse(wire::ErrorCode::Malformed, "a malformed Hello");
        return false;
    }
    SessionTable::Answer a = sessions->hello(*hello, c.address(), static_cast<uint32_t>(heartbeatSeconds() * 1000));
    if (a.refusal) {
        c.refuse(a.refusal->code, a.refusal->message);
        return false;
    }
    std::vector<uint8_t> frame;
    if (!a.session) {
        wire::appendWelcome(frame, a.welcome);
        c.sendControl(frame);
        log(c.name() + " " + a.logLine);
        c.closeAfterWriting();
        return false;
    }
    Session* s = a.session;
    if (Connection* previous = s->connection) {
        previous->detach();
        previous->close("replaced by a resumed connection");
    }
    s->connection = &c;
    c.attach(s);
    s->behindMark = s->stream().sent();
    s->behindSince = Clock::now();
    log(c.name() + " " + a.logLine);
    wire::appendWelcome(frame, a.welcome);
    c.sendControl(frame);
    if (s->stream().hasUnwritten()) wantsFlush(c);
    return true;
}

void Server::Impl::refusing(Connection& c, const std::string& message) {
    if (Session* s = c.session()) {
        c.detach();
        sessions->end(*s, message);
    }
}

void Server::Impl::closed(Connection& c, const std::string& why) {
    if (Session* s = c.session()) {
        log(c.name() + " closed: " + why + "; its session waits for a resume");
        c.detach();
        sessions->detached(*s);
    } else {
        log(c.name() + " closed: " + why);
    }
    counts.closed(c.address());
    connections.erase(c.id());
}

// --- writing ---

void Server::Impl::wantsFlush(Connection& c) {
    if (c.closed()) return;
    if (auto p = owner(c)) dirty.push_back(std::move(p));
    if (flushPosted) return;
    flushPosted = true;
    // Everything queued until this runs, in this turn of the loop, goes out in one write.
    asio::post(io, [this, alive = alive] {
        if (*alive) flushAll();
    });
}

void Server::Impl::takeOutgoing(Connection& c, std::vector<uint8_t>& out) {
    if (Session* s = c.session()) s->stream().takeUnwritten(out);
}

void Server::Impl::flushAll() {
    flushPosted = false;
    auto list = std::move(dirty);
    dirty.clear();
    for (auto& c : list) {
        if (c->closed()) continue;
        Session* s = c->session();
        // Checked whether or not a write is pending: a peer that takes nothing must not make the
        // server hold everything it is owed.
        if (s && !c->closing() &&
            (s->stream().bytes() + c->unwrittenBytes() > config.outgoingByteCap ||
             s->stream().frames() > config.outgoingFrameCap)) {
            log(c->name() + " is a slow consumer: " + std::to_string(s->stream().frames()) + " frames (" +
                std::to_string(s->stream().bytes()) + " bytes) not taken; disconnected");
            c->refuse(wire::ErrorCode::SlowConsumer, "the client did not keep up with its frames");
            continue;
        }
        c->flush();
    }
}

std::vector<std::shared_ptr<Connection>> Server::Impl::behind(Clock::time_point now) {
    std::vector<std::shared_ptr<Connection>> out;
    if (config.slowConsumerSeconds <= 0) return out;
    // An honest client may leave its frames unacknowledged until the next heartbeat asks.
    const auto bound = std::chrono::duration<double>(std::max(config.slowConsumerSeconds, 2 * heartbeatSeconds()));
    for (auto& [id, c] : connections) {
        Session* s = c->session();
        if (!s || c->closing()) continue;
        const uint64_t acknowledged = s->stream().sent() - s->stream().frames();
        if (acknowledged >= s->behindMark) {
            s->behindMark = s->stream().sent();
            s->behindSince = now;
        } else if (now - s->behindSince > bound) {
            out.push_back(c);
        }
    }
    return out;
}

void Server::Impl::onTick() {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - lastTick).count();
    lastTick = now;
    hub->advance(dt);
    // Overdue peers and heartbeats.
    const auto beat = std::chrono::duration<double>(heartbeatSeconds());
    std::vector<std::pair<std::shared_ptr<Connection>, std::string>> overdue;
    for (auto& [id, c] : connections) {
        if (c->closing()) continue;
        if (auto why = c->overdue(now)) {
            overdue.emplace_back(c, std::move(*why));
        } else if (Session* s = c->session();
                   s && (now - c->lastSent() > beat || (s->stream().frames() > 0 && now - c->lastPing() > beat))) {
            // A busy peer is asked too: its Pong acknowledges what it has, so that its replay ring
            // holds about a beat of traffic at most, whenever the client itself chooses to acknowledge.
            std::vector<uint8_t> ping;
            wire::appendHeartbeat(ping, wire::Kind::Ping, s->received);
            c->pinged(now);
            c->sendControl(ping);
        }
    }
    for (auto& [c, why] : overdue) c->close(why);
    for (auto& c : behind(now)) {
        Session& s = *c->session();
        log(c->name() + " is a slow consumer: " + std::to_string(s.stream().frames()) + " frames (" +
            std::to_string(s.stream().bytes()) + " bytes) not acknowledged, the oldest sent more than " +
            std::to_string(static_cast<int>(config.slowConsumerSeconds)) + " s ago; disconnected");
        c->refuse(wire::ErrorCode::SlowConsumer, "the client did not keep up with its frames");
    }
    // Sessions that waited longer than their time-out for a resume.
    sessions->expire(dt, config.outgoingByteCap, config.outgoingFrameCap);
    sessions->flushLogs();
    dispatch->flushLogs();
    storeFaults.flush([this](const std::string& l) { log(l); });
    if (stopping) return;
    tick.expires_after(std::chrono::milliseconds(100));
    tick.async_wait([this](std::error_code ec) {
        if (!ec) onTick();
    });
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<Server> Server::create(asio::io_context& io, ServerConfig config, std::string& error) {
    if (sodium_init() < 0) {
        error = "libsodium could not start";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(io, std::move(config));
    Impl* m = impl.get();
    if (!m->config.tlsCertFile.empty() || !m->config.tlsKeyFile.empty()) {
        if (m->config.tlsCertFile.empty() || m->config.tlsKeyFile.empty()) {
            error = "TLS needs both a certificate and its private key";
            return nullptr;
        }
        m->tls = services::net::makeServerTlsContext(m->config.tlsCertFile, m->config.tlsKeyFile, error);
        if (!m->tls) return nullptr;
    }
    services::HubConfig hub;
    hub.dataFolder = m->config.dataFolder;
    hub.storeLocation = m->config.store;
    hub.titleId = m->config.titleId;
    hub.passwordStrength = m->config.passwordStrength;
    hub.defaultBackgroundTimeout = m->config.defaultBackgroundTimeout;
    hub.newAccountId = m->config.newAccountId;
    hub.clock = wallClockMs;
    // Store faults come from the store worker: they are logged on the loop, once per burst.
    hub.storeFault = [m, alive = m->alive](const std::string& what) {
        asio::post(m->io, [m, alive, what] {
            if (*alive)
                m->storeFaults.note([m](const std::string& l) { m->log(l); }, what + "; answered StorageFailed");
        });
    };
    hub.drawDice = m->config.drawDice;
    // A match's coins are backend work: on the store worker, like every other store call.
    hub.backendWork = [m](const std::string& key, std::function<void()> work, std::function<void()> done) {
        if (!m->store.submit(key, std::move(work), std::move(done)))
            m->log("a match's coins were not settled: too many settlements of " + key + " at once");
    };
    hub.roomLog = [m](const std::string& line) { m->log(line); };
    m->hub = services::EmbeddedHub::create(hub, error);
    if (!m->hub) return nullptr;
    // The social identities it issues outlive a restart, as the records do.
    if (!m->config.dataFolder.empty() && !m->hub->socialNetwork().useFolder(m->config.dataFolder + "/social", error))
        return nullptr;
    const auto log = [m](const std::string& line) { m->log(line); };
    SessionLimits sessionLimits;
    sessionLimits.maxSessions = m->config.maxConnections;
    sessionLimits.maxPerAddress = m->config.maxSessionsPerAddress;
    sessionLimits.maxPerAccount = m->config.maxSessionsPerAccount;
    sessionLimits.defaultBackgroundTimeout = m->config.defaultBackgroundTimeout;
    sessionLimits.maxBackgroundTimeout = std::max(m->config.maxBackgroundTimeout, m->config.defaultBackgroundTimeout);
    m->sessions = std::make_unique<SessionTable>(
        *m->hub, sessionLimits,
        [m](Session& s) {
            if (s.connection) m->wantsFlush(*s.connection);
        },
        log);
    const EventLimits events{m->config.eventsPerSecond, m->config.eventBurst, m->config.eventBytesPerSecond,
                             m->config.eventByteBurst};
    m->dispatch =
        std::make_unique<Dispatch>(*m->hub, *m->sessions, m->store, m->passwords, log, events, m->config.abuse);
    Listener::TransportMaker makeTls;
    if (m->tls) makeTls = [m] { return std::unique_ptr<ByteTransport>(TlsEngine::accept(m->tls->native_handle())); };
    m->listener = std::make_unique<Listener>(
        io, m->counts, ListenerLimits{m->config.maxConnections, m->config.maxConnectionsPerAddress}, std::move(makeTls),
        [m](tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport) {
            m->accepted(std::move(socket), std::move(address), std::move(transport));
        },
        log);
    if (!m->listener->listen(m->config.host, m->config.port, error)) return nullptr;
    if (m->config.webSocket) {
        // The same connections as the first listener's, their bytes inside WebSocket messages
        // (inside TLS first, when it is on).
        Listener::TransportMaker makeWs = [m]() -> std::unique_ptr<ByteTransport> {
            auto ws = std::make_unique<WebSocketTransport>();
            if (!m->tls) return ws;
            std::unique_ptr<ByteTransport> tls(TlsEngine::accept(m->tls->native_handle()));
            if (!tls) return nullptr;
            return std::make_unique<LayeredTransport>(std::move(tls), std::move(ws));
        };
        m->wsListener = std::make_unique<Listener>(
            io, m->counts, ListenerLimits{m->config.maxConnections, m->config.maxConnectionsPerAddress},
            std::move(makeWs),
            [m](tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport) {
                m->accepted(std::move(socket), std::move(address), std::move(transport));
            },
            log);
        if (!m->wsListener->listen(m->config.wsHost, m->config.wsPort, error)) return nullptr;
    }
    m->lastTick = Clock::now();
    m->listener->start();
    if (m->wsListener) m->wsListener->start();
    m->onTick();
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    stop("the server is shutting down");
    // Whatever could not be written is dropped now; the sessions go with the hub.
    for (auto& [id, c] : std::unordered_map(impl_->connections)) c->close("server gone");
    impl_->sessions->endAll("server gone");
}

std::string Server::storeDescription() const { return impl_->hub->storeDescription(); }

uint16_t Server::port() const { return impl_->listener->port(); }

uint16_t Server::webSocketPort() const { return impl_->wsListener ? impl_->wsListener->port() : 0; }

void Server::stop(const std::string& reason) {
    Impl& m = *impl_;
    if (m.stopping) return;
    m.stopping = true;
    m.log("stopping: " + reason);
    m.listener->stop();
    if (m.wsListener) m.wsListener->stop();
    m.tick.cancel();
    for (auto& [id, c] : std::unordered_map(m.connections)) {
        std::vector<uint8_t> bye;
        // What the session is owed goes out first, then the goodbye, then the connection closes.
        if (Session* s = c->session()) s->stream().takeUnwritten(bye);
        wire::appendBye(bye, reason);
        c->sendControl(bye);
        c->closeAfterWriting();
    }
    // Every room and chat connection ends now; records were committed as each write was answered.
    for (auto& [id, c] : m.connections) c->detach();
    m.sessions->endAll("server stopped");
}

std::size_t Server::workPending() const { return impl_->storeWorkers.pending() + impl_->passwords.pending(); }

bool Server::stopped() const { return impl_->stopping; }

ServerStats Server::stats() const {
    ServerStats s;
    s.framesIn = impl_->shared.framesIn;
    s.writes = impl_->shared.writes;
    s.connections = impl_->connections.size();
    s.sessions = impl_->sessions->size();
    s.replayFrames = impl_->sessions->replayFrames();
    return s;
}

}  // namespace server
