// ludo-server's event loops: each owns a listener, its connections, their sessions and rooms and the
// dispatch, and ties them together; heartbeats, expiry and the coalesced writes of each loop turn.
// A session moves, with its connection, to the loop of the room it joins.
#include "server/server.h"

#include <sodium.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <chrono>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/address_guards.h"
#include "server/burst_log.h"
#include "server/cluster/cluster_node.h"
#include "server/cluster_chat.h"
#include "server/connection.h"
#include "server/dispatch.h"
#include "server/listener.h"
#include "server/loop_directory.h"
#include "server/off_loop_work.h"
#include "server/ordered_work.h"
#include "server/room_list_feed.h"
#include "server/session.h"
#include "server/session_table.h"
#include "server/shared_chat.h"
#include "server/shared_lobby.h"
#include "server/tls_engine.h"
#include "server/websocket_transport.h"
#include "server/write_batching.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/net/tls.h"
#include "services/wire/session_messages.h"

namespace server {

using asio::ip::tcp;

namespace {

// Wall time for the hub, which is given this function as its clock. Time-outs and heartbeats in
// the server use the steady `Clock` instead, so a change of the system date cannot expire a peer
// or a session.
int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The store is one SQLite connection (or one PostgreSQL one) behind a service that is not made
// for threads: one worker runs every store call, in the order the loop hands them over.
constexpr std::size_t kStoreWorkers = 1;

// How often a cluster node reads the rooms the others list (while it has lobby members), and which
// nodes are alive.
constexpr std::chrono::milliseconds kOthersRoomsPeriod{1000};

}  // namespace

// One event loop: its connections, their sessions and the rooms they play in, with the dispatch that
// ties them together. Every loop has its own; what they share is the server's (Impl).
struct ServerLoop : ConnectionHost {
    Server::Impl& server;
    const int index;
    asio::io_context& io;
    std::unique_ptr<services::RoomService> ownRooms;  // loops after the first: the hub's is the first's
    services::RoomService& rooms;
    std::unique_ptr<services::RoomPlacement> placement;
    // The server's workers, their completions on this loop.
    std::unique_ptr<OffLoopWork> passwordsHere, storeHere;
    OffLoopWork& passwords;
    OffLoopWork& storeWorkers;
    OrderedWork store;
    std::unique_ptr<SessionTable> sessions;
    std::unique_ptr<RoomListFeed> roomLists;
    std::unique_ptr<Dispatch> dispatch;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<Listener> wsListener;  // browsers (WebSocket), when configured
    ConnectionShared shared;
    asio::steady_timer tick;
    Clock::time_point lastTick;
    double lastTickCpu = 0;
    WriteBatching batching;
    asio::steady_timer flushTimer;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections;
    std::vector<std::shared_ptr<Connection>> dirty;
    bool flushPosted = false;
    bool stopping = false;
    // What another thread may read of this loop (stats()): brought up to date every turn of the tick.
    std::atomic<std::size_t> openConnections{0}, replayFrames{0};
    std::atomic<uint64_t> framesIn{0}, writes{0};
    // Work posted to the loop runs only while the loop is there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ServerLoop(Server::Impl& server, int index, asio::io_context& io);
    ~ServerLoop() override {
        *alive = false;
        // Sessions and dispatch go before the rooms they hold on to.
        listener.reset();
        wsListener.reset();
        dispatch.reset();
        sessions.reset();
        rooms.setPlacement(nullptr);
    }

    double heartbeatSeconds() const;
    void log(const std::string& line) override;
    // Backend work of this loop's rooms (a match's coins), in order per key.
    void settleLater(const std::string& key, std::function<void()> work, std::function<void()> done) {
        if (!store.submit(key, std::move(work), std::move(done)))
            log("a match's coins were not settled: too many settlements of " + key + " at once");
    }

    void accepted(tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport);
    bool handleHello(Connection& c, std::span<const uint8_t> payload);
    bool handleHeartbeat(Connection& c, const wire::FrameView& f);
    void flushAll();
    void onTick();
    void publish();
    void stop(const std::string& reason);
    void closeAll();

    // Moving a connection (with its session, when it has one) to the loop `to`: once the session's
    // backend calls are answered, it leaves this loop and the frame that asked is handled there.
    void moveLater(const std::shared_ptr<Connection>& c, int to);
    void move(const std::shared_ptr<Connection>& c, int to);
    void arrive(std::shared_ptr<Connection> c, std::unique_ptr<Session> s, std::optional<services::RoomHandover> h);

    // In a cluster: a join or a private room's creation that the shared directory decides holds the
    // frame while the directory is asked. False: the frame goes on to the dispatch here; true: it was
    // answered (or the session left for another node), `reading` tells whether to read on.
    bool askCluster(Connection& c, Session& s, const wire::FrameView& f, bool& reading);
    void releaseUnusedCode(const wire::FrameView& f);
    // The session goes on at `node`: the client hears where, with a ticket, and the session ends here.
    void redirect(Connection& c, Session& s, const std::string& node, const std::string& address);
    // The Redirect of `s` (and what it is owed before) on `c`, which closes after it.
    void sendRedirect(Connection& c, Session& s);
    // The node it was sent to took the session `id` up: it ends here.
    void arrivedElsewhere(const std::string& id);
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

// A loop after the first, on a thread of its own.
struct LoopThread {
    asio::io_context io{1};
    std::unique_ptr<ServerLoop> loop;
    std::thread thread;
};

struct Server::Impl {
    asio::io_context& io;  // the first loop's, run by the caller
    ServerConfig config;
    std::unique_ptr<services::EmbeddedHub> hub;
    LoopDirectory directory;
    std::unique_ptr<SharedLobby> lobby;  // with several loops or in a cluster
    std::unique_ptr<SharedChat> chat;
    std::unique_ptr<AddressGuards> guards;
    std::unique_ptr<cluster::ClusterNode> node;  // null: not in a cluster
    std::unique_ptr<ClusterChat> clusterChat;    // with the node
    std::unique_ptr<OffLoopWork> passwords;
    std::unique_ptr<OffLoopWork> storeWorkers;
    std::unique_ptr<asio::ssl::context> tls;  // null: plain TCP
    ConnectionCounts counts;
    BurstLog storeFaults;
    std::atomic<uint64_t> nextConnection{1};
    std::unique_ptr<ServerLoop> first;
    std::vector<std::unique_ptr<LoopThread>> others;
    bool stopping = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(asio::io_context& io_, ServerConfig c) : io(io_), config(std::move(c)) {}
    ~Impl() {
        *alive = false;
        // The inbox stops first: nothing from other nodes comes in while the loops go.
        if (clusterChat) clusterChat->stopListening();
        for (auto& t : others) t->io.stop();
        for (auto& t : others)
            if (t->thread.joinable()) t->thread.join();
        // The workers stop before the loops and the hub whose dispatch and backend they use: their
        // destructors wait for the pieces running now.
        storeWorkers.reset();
        passwords.reset();
        others.clear();
        first.reset();
    }

    std::size_t loopCount() const { return 1 + others.size(); }
    ServerLoop& loop(int i) { return i == 0 ? *first : *others[static_cast<std::size_t>(i - 1)]->loop; }
    std::mutex logLock;  // the loops' lines come whole, one after another
    void log(const std::string& line) {
        std::lock_guard lock(logLock);
        if (config.log)
            config.log(line);
        else
            std::cerr << "ludo-server: " << line << '\n';
    }
    // A chat notice for the session `id`, from any thread: it goes to the session's loop.
    void relayChat(const std::string& id, services::ChatNotice notice, int hops = 0);
};

// ---------------------------------------------------------------------------------------------------

void ServerLoop::accepted(tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport) {
    auto c = std::make_shared<Connection>(server.nextConnection++, std::move(socket), std::move(address),
                                          std::move(transport), *this, shared);
    connections[c->id()] = c;
    openConnections = connections.size();
    server.counts.opened(c->address());
    log(c->name() + " opened");
    c->start();
}

bool ServerLoop::frameArrived(Connection& c, const wire::FrameView& f) {
    using wire::Kind;
    Session* s = c.session();
    if (!s) {
        // Only a Hello reaches here before the session: the connection refuses the rest by header.
        if (f.kind != Kind::Hello) {
            c.refuse(wire::ErrorCode::ProtocolViolation, "the first frame must be Hello");
            return false;
        }
        // A session resumed on another loop than its own: the connection goes to the session.
        if (server.loopCount() > 1)
            if (const auto hello = wire::readHello(f.payload); hello && !hello->sessionId.empty())
                if (const auto home = server.directory.loopOfSession(hello->sessionId); home && *home != index) {
                    moveLater(owner(c), *home);
                    return false;
                }
        return handleHello(c, f.payload);
    }
    if (const auto to = dispatch->otherLoopFor(*s, f)) {
        moveLater(owner(c), *to);
        return false;
    }
    if (server.node) {
        bool reading = false;
        if (askCluster(c, *s, f, reading)) return reading;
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
            if (server.node && f.kind == Kind::RoomCreate) releaseUnusedCode(f);
            return true;
    }
}

void ServerLoop::releaseUnusedCode(const wire::FrameView& f) {
    // A code reserved for a room that was not made after all (a refused name, maxPlayers, ...) is
    // free again at once, so that nobody can hold codes by asking for rooms that cannot be.
    const auto q = wire::readRoomRequest(f.kind, f.payload);
    if (!q || q->name.empty() || rooms.hasRoom(q->name) || server.directory.loopOfRoom(q->name)) return;
    server.node->tell([name = q->name](cluster::ClusterDirectory& d) {
        std::string error;
        d.releaseCode(name, error);
    });
}

bool ServerLoop::handleHeartbeat(Connection& c, const wire::FrameView& f) {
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

bool ServerLoop::handleHello(Connection& c, std::span<const uint8_t> payload) {
    const auto hello = wire::readHello(payload);
    if (!hello) {
        c.refuse(wire::ErrorCode::Malformed, "a malformed Hello");
        return false;
    }
    const auto heartbeatMs = static_cast<uint32_t>(heartbeatSeconds() * 1000);
    SessionTable::Answer a;
    if (!hello->ticket.empty()) {
        // A session another node sent here: its ticket must hold, and the client must hold its secret.
        std::string why;
        const auto t = server.node ? cluster::verifyTicket(hello->ticket, server.node->key(), server.node->self().id,
                                                           wallClockMs(), why)
                                   : std::nullopt;
        if (server.node && t &&
            (t->sessionId != hello->sessionId || t->secretHash != cluster::secretDigest(hello->secret)))
            why = "a join ticket of another session";
        if (!t || !why.empty()) {
            c.refuse(wire::ErrorCode::ResumeRefused, why.empty() ? "this server is in no cluster" : why);
            return false;
        }
        services::RoomHandover room;
        room.state = t->roomState;
        room.userId = t->userId;
        room.scope = t->scope;
        room.backgroundTimeout = t->backgroundTimeout;
        a = sessions->takeUp(*hello, {t->clientFrames, t->account, room}, c.address(), heartbeatMs);
        if (a.session && server.clusterChat) server.clusterChat->tookUp(t->from, t->sessionId);
        if (a.session && t->chatConnected) {
            // Its chat connection goes on here as it was on the other node: the client sees no change.
            const services::ChatHandover chat{t->chatUser, t->chatChannels, t->chatWatching, t->chatStatus,
                                              t->chatStatusMessage};
            server.chat->use([&](services::ChatService& cs) { cs.adopt(a.session->chatConnection, chat); });
        }
    } else {
        a = sessions->hello(*hello, c.address(), heartbeatMs);
    }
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
    if (s->redirect) {
        // Its client lost the connection before it read where its session went on: it hears it again.
        log(c.name() + " " + a.logLine);
        wire::appendWelcome(frame, a.welcome);
        c.sendControl(frame);
        sendRedirect(c, *s);
        return false;
    }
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

void ServerLoop::refusing(Connection& c, const std::string& message) {
    if (Session* s = c.session()) {
        c.detach();
        sessions->end(*s, message);
    }
}

void ServerLoop::closed(Connection& c, const std::string& why) {
    if (Session* s = c.session()) {
        log(c.name() + " closed: " + why + "; its session waits for a resume");
        c.detach();
        sessions->detached(*s);
    } else {
        log(c.name() + " closed: " + why);
    }
    server.counts.closed(c.address());
    connections.erase(c.id());
    openConnections = connections.size();
}

// --- writing ---

void ServerLoop::wantsFlush(Connection& c) {
    // Once a turn: a connection owed many frames is written once, with all of them.
    if (c.closed() || !c.queueForFlush()) return;
    dirty.push_back(c.shared_from_this());
    if (flushPosted) return;
    flushPosted = true;
    if (const auto window = batching.window(); window.count() > 0) {
        // A busy loop: what more comes for these connections meanwhile goes in the same writes.
        flushTimer.expires_after(window);
        flushTimer.async_wait([this, alive = alive](std::error_code ec) {
            if (!ec && *alive) flushAll();
        });
        return;
    }
    // Everything queued until this runs, in this turn of the loop, goes out in one write.
    asio::post(io, [this, alive = alive] {
        if (*alive) flushAll();
    });
}

void ServerLoop::takeOutgoing(Connection& c, std::vector<uint8_t>& out) {
    if (Session* s = c.session()) s->stream().takeUnwritten(out);
}

void ServerLoop::flushAll() {
    flushPosted = false;
    auto list = std::move(dirty);
    dirty.clear();
    for (auto& c : list) {
        c->leftFlushQueue();
        if (c->closed()) continue;
        Session* s = c->session();
        // Checked whether or not a write is pending: a peer that takes nothing must not make the
        // server hold everything it is owed.
        if (s && !c->closing() &&
            (s->stream().bytes() + c->unwrittenBytes() > server.config.outgoingByteCap ||
             s->stream().frames() > server.config.outgoingFrameCap)) {
            log(c->name() + " is a slow consumer: " + std::to_string(s->stream().frames()) + " frames (" +
                std::to_string(s->stream().bytes()) + " bytes) not taken; disconnected");
            c->refuse(wire::ErrorCode::SlowConsumer, "the client did not keep up with its frames");
            continue;
        }
        c->flush();
    }
}

std::vector<std::shared_ptr<Connection>> ServerLoop::behind(Clock::time_point now) {
    std::vector<std::shared_ptr<Connection>> out;
    if (server.config.slowConsumerSeconds <= 0) return out;
    // An honest client may leave its frames unacknowledged until the next heartbeat asks.
    const auto bound =
        std::chrono::duration<double>(std::max(server.config.slowConsumerSeconds, 2 * heartbeatSeconds()));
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

void ServerLoop::onTick() {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - lastTick).count();
    lastTick = now;
    const double cpu = WriteBatching::threadCpuSeconds();
    if (dt > 0 && lastTickCpu > 0) batching.measured((cpu - lastTickCpu) / dt);
    lastTickCpu = cpu;
    if (index == 0)
        server.hub->advance(dt);  // the hub's clock and the first loop's rooms
    else
        rooms.advance(dt);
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
            std::to_string(static_cast<int>(server.config.slowConsumerSeconds)) + " s ago; disconnected");
        c->refuse(wire::ErrorCode::SlowConsumer, "the client did not keep up with its frames");
    }
    // Sessions that waited longer than their time-out for a resume.
    sessions->expire(dt, server.config.outgoingByteCap, server.config.outgoingFrameCap);
    sessions->flushLogs();
    if (index == 0) server.storeFaults.flush([this](const std::string& l) { log(l); });
    dispatch->flushLogs();
    rooms.publishPendingRoomList();
    roomLists->refresh([this](const std::string& id) { return sessions->find(id); }, now);
    roomLists->flush([this](const std::string& id) { return sessions->find(id); }, now);
    roomLists->flushLogs(now);
    publish();
    if (stopping) return;
    tick.expires_after(std::chrono::milliseconds(100));
    tick.async_wait([this](std::error_code ec) {
        if (!ec) onTick();
    });
}

// --- moving between loops ---

void ServerLoop::moveLater(const std::shared_ptr<Connection>& c, int to) {
    if (!c) return;
    c->holdForMove();
    // Outside the connection's handlers, once its session's backend calls are answered (their
    // replies join its stream here, in order).
    asio::post(io, [this, alive = alive, c, to] {
        if (!*alive || c->closing()) return;
        Session* s = c->session();
        if (s && dispatch->backendBusy(*s)) {
            auto wait = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(2));
            wait->async_wait([this, alive, c, to, wait](std::error_code ec) {
                if (!ec && *alive) moveLater(c, to);
            });
            return;
        }
        move(c, to);
    });
}

void ServerLoop::move(const std::shared_ptr<Connection>& c, int to) {
    Session* s = c->session();
    std::optional<services::RoomHandover> handover;
    if (s) {
        handover = rooms.handOver(s->roomConnection);
        if (!handover) {
            // In a room after all: the frame is handled here (and refused, as a join from a room is).
            log(c->name() + " stays on its loop: its session is in a room");
            return;
        }
    }
    ServerLoop& target = server.loop(to);
    auto moved = c->moveTo(target.io, target, target.shared);
    connections.erase(c->id());
    openConnections = connections.size();
    std::unique_ptr<Session> session;
    if (s) {
        c->detach();
        s->connection = nullptr;
        session = sessions->release(*s);
    }
    if (moved) {
        log(c->name() + " moved to event loop " + std::to_string(to) + (s ? " (its room's)" : " (its session's)"));
    } else {
        // The session goes all the same, and waits there for its client to resume.
        log(c->name() + " closed: its socket could not move to another event loop");
        server.counts.closed(c->address());
    }
    const std::string id = session ? session->id() : std::string();
    asio::post(target.io, [&target, alive = target.alive, moved = std::move(moved), session = std::move(session),
                           handover]() mutable {
        if (*alive) target.arrive(std::move(moved), std::move(session), handover);
    });
    // After the post: a chat notice that finds the session on its new loop finds it there after it arrived.
    if (!id.empty()) server.directory.placeSession(id, to);
}

void ServerLoop::arrive(std::shared_ptr<Connection> c, std::unique_ptr<Session> owned,
                        std::optional<services::RoomHandover> handover) {
    Session* s = owned.get();
    if (owned) {
        sessions->adopt(std::move(owned));
        s->roomConnection = rooms.takeOver(s, *handover);
        // Still in the lobby here (its join may yet fail): the shared list's changes reach it here.
        if (placement && rooms.inLobby(s->roomConnection)) roomLists->entered(*s);
    }
    if (!c) {
        if (s) sessions->detached(*s);
        return;
    }
    connections[c->id()] = c;
    openConnections = connections.size();
    if (s) {
        s->connection = c.get();
        c->attach(s);
    }
    c->resumeAfterMove();
    if (s && !c->closing() && s->stream().hasUnwritten()) wantsFlush(*c);
}

// --- the cluster ---

namespace {

services::RoomNotice roomRefusal(services::RoomNoticeKind kind, platform::ServiceErrorCode code, std::string message) {
    services::RoomNotice n;
    n.kind = kind;
    n.status = platform::ServiceStatus::failure(code, std::move(message));
    return n;
}

// How long a node keeps a session it sent on to another, for a client that comes back to it before
// it read the Redirect (within the join ticket's life).
constexpr float kRedirectGraceSeconds = 20;

const std::string kClusterDown =
    "The game servers cannot reach each other just now: try again in a moment (games under way go on).";

}  // namespace

bool ServerLoop::askCluster(Connection& c, Session& s, const wire::FrameView& f, bool& reading) {
    using wire::Kind;
    using Answer = Session::ClusterAnswer::Kind;
    if (f.kind != Kind::RoomJoin && f.kind != Kind::RoomJoinRandom && f.kind != Kind::RoomCreate) return false;
    const uint64_t frame = s.received + 1;
    if (s.cluster && s.cluster->frame == frame && s.cluster->kind != Answer::None) {
        const Session::ClusterAnswer answer = std::move(*std::exchange(s.cluster, nullptr));
        switch (answer.kind) {
            case Answer::Refused:
                ++s.received;
                s.deliver(answer.refusal);
                reading = true;
                return true;
            case Answer::Elsewhere:
                redirect(c, s, answer.node, answer.address);
                reading = false;
                return true;
            default:
                return false;
        }
    }
    const auto who = rooms.readyToJoin(s.roomConnection);
    const auto q = wire::readRoomRequest(f.kind, f.payload);
    if (!who || !q) return false;  // this loop's service answers
    std::function<void(cluster::ClusterDirectory&, Session::ClusterAnswer&)> ask;
    const std::string self = server.node->self().id;
    if (f.kind == Kind::RoomCreate) {
        if (q->name.empty()) return false;
        // A private room's code is taken on every node at once, or not at all.
        ask = [name = q->name](cluster::ClusterDirectory& d, Session::ClusterAnswer& a) {
            std::string error;
            const auto r = d.reserveCode(name, error);
            if (r == cluster::CodeReservation::Reserved) return;
            a.kind = Answer::Refused;
            a.refusal =
                r == cluster::CodeReservation::Taken
                    ? roomRefusal(services::RoomNoticeKind::CreateRoomFailed, platform::ServiceErrorCode::RoomNameTaken,
                                  "A room named \"" + name + "\" exists already.")
                    : roomRefusal(services::RoomNoticeKind::CreateRoomFailed, platform::ServiceErrorCode::Unavailable,
                                  kClusterDown);
        };
    } else if (f.kind == Kind::RoomJoin) {
        if (rooms.hasRoom(q->name) || server.directory.loopOfRoom(q->name)) return false;
        ask = [name = q->name, self](cluster::ClusterDirectory& d, Session::ClusterAnswer& a) {
            std::string error;
            auto node = d.nodeOfCode(name, error);
            if (!node && error.empty()) node = d.nodeOfListedRoom(name, error);  // a lobby's room
            if (node && node->id != self) {
                a.kind = Answer::Elsewhere;
                a.node = node->id;
                a.address = node->address;
            } else if (!error.empty()) {
                a.kind = Answer::Refused;
                a.refusal = roomRefusal(services::RoomNoticeKind::JoinRoomFailed,
                                        platform::ServiceErrorCode::Unavailable, kClusterDown);
            }
        };
    } else {
        const auto m = q->expected.find("m");
        const std::string* key = m == q->expected.end() ? nullptr : std::get_if<std::string>(&m->second);
        if (!key || server.directory.loopForRandomJoin(who->second, who->first, q->expected)) return false;
        // A seat of another node's open room of the same key, taken atomically across the cluster.
        ask = [key = *key, self](cluster::ClusterDirectory& d, Session::ClusterAnswer& a) {
            std::string error;
            const auto claim = d.claimSeat(key, error);
            if (claim && claim->node.id != self) {
                a.kind = Answer::Elsewhere;
                a.node = claim->node.id;
                a.address = claim->node.address;
            } else if (!error.empty()) {
                a.kind = Answer::Refused;
                a.refusal = roomRefusal(services::RoomNoticeKind::JoinRandomFailed,
                                        platform::ServiceErrorCode::Unavailable, kClusterDown);
            }
        };
    }
    auto held = owner(c);
    if (!held) return false;
    held->holdForMove();
    auto answer = std::make_shared<Session::ClusterAnswer>();
    answer->frame = frame;
    answer->kind = Answer::Here;
    server.node->ask(
        io, alive, [ask, answer](cluster::ClusterDirectory& d) { ask(d, *answer); },
        [this, held, answer, id = s.id()] {
            if (held->closing()) return;
            if (Session* waiting = sessions->find(id); waiting && waiting->connection == held.get())
                waiting->cluster = std::make_unique<Session::ClusterAnswer>(*answer);
            held->resumeHeld();
        });
    reading = false;
    return true;
}

void ServerLoop::redirect(Connection& c, Session& s, const std::string& node, const std::string& address) {
    const auto room = rooms.handOver(s.roomConnection);
    const auto colon = address.rfind(':');
    if (!room || colon == std::string::npos) {
        s.deliver(roomRefusal(services::RoomNoticeKind::JoinRoomFailed, platform::ServiceErrorCode::Unavailable,
                              kClusterDown));
        return;
    }
    cluster::JoinTicket t;
    t.node = node;
    t.from = server.node->self().id;
    t.sessionId = s.id();
    t.secretHash = cluster::secretDigest(s.secret());
    t.clientFrames = s.received;
    t.account = s.account;
    t.roomState = room->state;
    t.userId = room->userId;
    t.scope = room->scope;
    t.backgroundTimeout = room->backgroundTimeout;
    // Its chat goes with it (it leaves here without an offline report: its status goes on there).
    if (const auto chat = server.chat->use([&](services::ChatService& cs) { return cs.handOver(s.chatConnection); })) {
        t.chatConnected = true;
        t.chatUser = chat->userId;
        t.chatChannels = chat->channels;
        t.chatWatching = chat->watching;
        t.chatStatus = chat->status;
        t.chatStatusMessage = chat->statusMessage;
    }
    t.expiresMs = wallClockMs() + 30000;
    wire::Redirect r;
    r.host = address.substr(0, colon);
    r.port = static_cast<uint16_t>(std::stoi(address.substr(colon + 1)));
    r.ticket = cluster::signTicket(t, server.node->key());
    auto frame = std::make_unique<std::vector<uint8_t>>();
    wire::appendRedirect(*frame, r);
    s.redirect = std::move(frame);
    log(c.name() + " goes on at node " + node);
    sendRedirect(c, s);
    // The session waits here, in no room, until that node says its client arrived or the grace is
    // over: a client that lost this connection before it read the Redirect hears it again.
    sessions->detached(s);
    s.backgroundTimeout = kRedirectGraceSeconds;
}

void ServerLoop::sendRedirect(Connection& c, Session& s) {
    // What the session is owed goes out first: the client has it all when it moves.
    std::vector<uint8_t> out;
    s.stream().takeUnwritten(out);
    out.insert(out.end(), s.redirect->begin(), s.redirect->end());
    c.detach();
    s.connection = nullptr;
    c.sendControl(out);
    c.closeAfterWriting();
}

void ServerLoop::arrivedElsewhere(const std::string& id) {
    Session* s = sessions->find(id);
    if (s && s->redirect) sessions->end(*s, "its client went on at another node");
}

void Server::Impl::relayChat(const std::string& id, services::ChatNotice notice, int hops) {
    const auto home = directory.loopOfSession(id);
    if (!home) return;  // the session ended
    ServerLoop& l = loop(*home);
    asio::post(l.io, [this, &l, alive = l.alive, id, notice = std::move(notice), hops]() mutable {
        if (!*alive) return;
        if (Session* s = l.sessions->find(id)) {
            s->deliver(std::move(notice));
            return;
        }
        // It moved on meanwhile: after it.
        if (hops < 8) relayChat(id, std::move(notice), hops + 1);
    });
}

namespace {

// A session's chat notices, from whichever loop's thread the chat service runs on, to its loop.
class ChatRelay : public services::ChatSink {
public:
    ChatRelay(Server::Impl& server, std::string sessionId) : server_(server), id_(std::move(sessionId)) {}
    void deliver(services::ChatNotice notice) override { server_.relayChat(id_, std::move(notice)); }

private:
    Server::Impl& server_;
    const std::string id_;
};

}  // namespace

// A loop's rooms as every loop's lobby members see them.
class LobbyRooms : public services::RoomPlacement {
public:
    LobbyRooms(std::unique_ptr<services::RoomPlacement> loops, SharedLobby& lobby)
        : loops_(std::move(loops)), lobby_(lobby) {}
    bool claimName(const std::string& name) override { return loops_->claimName(name); }
    void roomChanged(const services::RoomSummary& r) override {
        loops_->roomChanged(r);
        lobby_.changed(r);
    }
    void roomEnded(const std::string& name) override {
        loops_->roomEnded(name);
        lobby_.ended(name);
    }
    std::string namePrefix() const override { return loops_->namePrefix(); }

private:
    std::unique_ptr<services::RoomPlacement> loops_;
    SharedLobby& lobby_;
};

// A loop's rooms as the cluster sees them: the quick-game rooms (those with a matching key "m")
// with their free seats, and the end of every room, whose code is free again then. Names this
// node makes carry its mark, so that they never meet another node's.
class ClusterRooms : public services::RoomPlacement {
public:
    ClusterRooms(std::unique_ptr<services::RoomPlacement> loops, cluster::ClusterNode& node)
        : loops_(std::move(loops)), node_(node) {
        unsigned char mark[4];
        crypto_generichash(mark, sizeof mark, reinterpret_cast<const unsigned char*>(node.self().id.data()),
                           node.self().id.size(), nullptr, 0);
        char hex[9];
        sodium_bin2hex(hex, sizeof hex, mark, sizeof mark);
        prefix_ = std::string("room-") + hex + "-";
    }
    bool claimName(const std::string& name) override { return loops_->claimName(name); }
    void roomChanged(const services::RoomSummary& r) override {
        loops_->roomChanged(r);
        const auto m = r.customProperties.find("m");
        const std::string* key = m == r.customProperties.end() ? nullptr : std::get_if<std::string>(&m->second);
        const int free = r.maxPlayers - r.players;
        const bool open = key && r.isOpen && r.isVisible && !r.allAway && free > 0;
        // The lobby's list across the cluster: every visible room (a hidden one leaves it once).
        std::string listing;
        if (r.isVisible)
            listing = SharedLobby::encode(
                {node_.self().id, r.scope, {r.name, r.players, r.maxPlayers, r.isOpen, r.listedProperties}});
        const bool unlist = !r.isVisible && listed_.erase(r.name) > 0;
        if (r.isVisible) listed_.insert(r.name);
        // A quick room's seats are offered again only when what this node offers changes: a seat
        // another node has claimed meanwhile (its player on the way here) must not be offered twice
        // by a change that moved nobody (a property, the master, a player away and back).
        bool offer = false;
        if (key) {
            const int offered = open ? free : 0;
            const auto [at, added] = offered_.try_emplace(r.name, offered);
            offer = added || at->second != offered;
            at->second = offered;
        }
        if (!offer && listing.empty() && !unlist) return;
        node_.tell([offer, key = key ? *key : std::string(), open, name = r.name, free, capacity = r.maxPlayers,
                    listing = std::move(listing), unlist](cluster::ClusterDirectory& d) {
            std::string error;
            // Matchmaking first: a random join on another node may be looking for this seat now.
            if (offer && open)
                d.openRoom(key, name, free, capacity, error);
            else if (offer)
                d.closeRoom(name, error);
            if (!listing.empty())
                d.listRoom(name, listing, error);
            else if (unlist)
                d.unlistRoom(name, error);
        });
    }
    void roomEnded(const std::string& name) override {
        loops_->roomEnded(name);
        offered_.erase(name);
        node_.tell([name, unlist = listed_.erase(name) > 0](cluster::ClusterDirectory& d) {
            std::string error;
            d.closeRoom(name, error);
            d.releaseCode(name, error);
            if (unlist) d.unlistRoom(name, error);
        });
    }
    std::string namePrefix() const override { return prefix_; }

private:
    std::unique_ptr<services::RoomPlacement> loops_;
    cluster::ClusterNode& node_;
    std::string prefix_;
    std::unordered_set<std::string> listed_;        // this loop's rooms in the cluster's list (the loop's thread only)
    std::unordered_map<std::string, int> offered_;  // the seats each quick room was last offered with (0: none)
};

// --- the loop's life ---

ServerLoop::ServerLoop(Server::Impl& srv, int i, asio::io_context& io_)
    : server(srv),
      index(i),
      io(io_),
      // A match's coins are backend work: on the store worker, like every other store call, and its
      // answer back on the loop of the room.
      ownRooms(i == 0 ? nullptr
                      : srv.hub->newRoomService(
                            [this](const std::string& key, std::function<void()> work, std::function<void()> done) {
                                settleLater(key, std::move(work), std::move(done));
                            })),
      rooms(i == 0 ? srv.hub->rooms() : *ownRooms),
      passwordsHere(i == 0 ? nullptr : std::make_unique<OffLoopWork>(*srv.passwords, io_)),
      storeHere(i == 0 ? nullptr : std::make_unique<OffLoopWork>(*srv.storeWorkers, io_)),
      passwords(i == 0 ? *srv.passwords : *passwordsHere),
      storeWorkers(i == 0 ? *srv.storeWorkers : *storeHere),
      store(storeWorkers, Dispatch::kMaxStoreCallsPerSession),
      tick(io_),
      batching({srv.config.busyShare, srv.config.busyShare * 0.75,
                std::chrono::microseconds(static_cast<int64_t>(srv.config.busyWriteWindowMs * 1000)), 3}),
      flushTimer(io_) {
    const ServerConfig& config = server.config;
    shared.limits.peerTimeoutSeconds = config.peerTimeoutSeconds;
    shared.limits.helloTimeoutSeconds = config.helloTimeoutSeconds;
    shared.limits.frameTimeoutSeconds = config.frameTimeoutSeconds;
    if (config.threads > 1 || server.node) {
        placement = std::make_unique<LobbyRooms>(server.directory.placementFor(index), *server.lobby);
        if (server.node) placement = std::make_unique<ClusterRooms>(std::move(placement), *server.node);
        rooms.setPlacement(placement.get());
    }
    const auto logLine = [this](const std::string& line) { log(line); };
    SessionLimits sessionLimits;
    sessionLimits.maxSessions = config.maxConnections;
    sessionLimits.maxPerAddress = config.maxSessionsPerAddress;
    sessionLimits.maxPerAccount = config.maxSessionsPerAccount;
    sessionLimits.defaultBackgroundTimeout = config.defaultBackgroundTimeout;
    sessionLimits.maxBackgroundTimeout = std::max(config.maxBackgroundTimeout, config.defaultBackgroundTimeout);
    sessions = std::make_unique<SessionTable>(
        rooms, *server.chat, server.directory, index, sessionLimits,
        [this](Session& s) {
            if (s.connection) wantsFlush(*s.connection);
        },
        logLine);
    roomLists = std::make_unique<RoomListFeed>(RoomListLimits{config.roomListSeconds, config.roomListByteCap}, logLine);
    // Lists at an interval: the room service's changes of a tick go out as one list.
    rooms.setListsGathered(config.roomListSeconds > 0);
    sessions->setRoomListFeed(roomLists.get());
    if (placement)
        roomLists->share(server.lobby.get(), [this](Session& s) {
            const auto who = rooms.readyToJoin(s.roomConnection);
            return who ? who->second : std::string();
        });
    // An account's sessions beyond its cap may be on other loops: there they end on their own loop.
    sessions->setEndElsewhere([this](int loop, const std::string& id, const std::string& why) {
        ServerLoop& l = server.loop(loop);
        asio::post(l.io, [&l, alive = l.alive, id, why] {
            if (*alive) l.sessions->endForAccount(id, why);
        });
    });
    const EventLimits events{config.eventsPerSecond, config.eventBurst, config.eventBytesPerSecond,
                             config.eventByteBurst};
    dispatch = std::make_unique<Dispatch>(*server.hub, rooms, *server.chat, *server.guards, *sessions, store, passwords,
                                          logLine, events, config.abuse);
    if (placement) dispatch->shareRooms(&server.directory, index);
}

double ServerLoop::heartbeatSeconds() const { return server.config.peerTimeoutSeconds / 4; }

void ServerLoop::log(const std::string& line) { server.log(line); }

void ServerLoop::publish() {
    openConnections = connections.size();
    replayFrames = sessions->replayFrames();
    framesIn = shared.framesIn;
    writes = shared.writes;
}

void ServerLoop::stop(const std::string& reason) {
    if (stopping) return;
    stopping = true;
    if (listener) listener->stop();
    if (wsListener) wsListener->stop();
    tick.cancel();
    for (auto& [id, c] : std::unordered_map(connections)) {
        std::vector<uint8_t> bye;
        // What the session is owed goes out first, then the goodbye, then the connection closes.
        if (Session* s = c->session()) s->stream().takeUnwritten(bye);
        wire::appendBye(bye, reason);
        c->sendControl(bye);
        c->closeAfterWriting();
    }
    // Every room and chat connection ends now; records were committed as each write was answered.
    for (auto& [id, c] : connections) c->detach();
    sessions->endAll("server stopped");
    publish();
}

void ServerLoop::closeAll() {
    // Whatever could not be written is dropped now; the sessions go with their rooms.
    for (auto& [id, c] : std::unordered_map(connections)) c->close("server gone");
    sessions->endAll("server gone");
    publish();
}

// ---------------------------------------------------------------------------------------------------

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
    hub.coins.hiddenCode = m->config.hiddenCode;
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
    // The first loop's rooms are the hub's: their coins go to that loop's store worker (ServerLoop).
    hub.backendWork = [m](const std::string& key, std::function<void()> work, std::function<void()> done) {
        m->first->settleLater(key, std::move(work), std::move(done));
    };
    hub.signingKeyHex = m->config.signingKeyHex;
    hub.roomLog = [m](const std::string& line) { m->log(line); };
    hub.backendLog = [m](const std::string& line) { m->log(line); };
    m->hub = services::EmbeddedHub::create(hub, error);
    if (!m->hub) return nullptr;
    // The social identities it issues outlive a restart, as the records do.
    if (!m->config.dataFolder.empty() && !m->hub->socialNetwork().useFolder(m->config.dataFolder + "/social", error))
        return nullptr;
    const auto log = [m](const std::string& line) { m->log(line); };
    const int threads = std::max(1, m->config.threads);
    m->config.threads = threads;
    SharedChat::Relay relay;
    if (threads > 1)
        relay = [m](const std::string& id) -> std::unique_ptr<services::ChatSink> {
            return std::make_unique<ChatRelay>(*m, id);
        };
    m->chat = std::make_unique<SharedChat>(m->hub->chat(), std::move(relay));
    m->guards = std::make_unique<AddressGuards>(m->config.abuse, log);
    if (threads > 1 || !m->config.cluster.empty()) m->lobby = std::make_unique<SharedLobby>();
    if (!m->config.cluster.empty()) {
        cluster::RedisAddress redis;
        if (!cluster::parseRedisAddress(m->config.cluster, redis, error)) return nullptr;
        const auto key = cluster::parseClusterKey(m->config.clusterKeyHex);
        if (!key) {
            error = "a cluster node needs the cluster's shared key: 64 hex digits";
            return nullptr;
        }
        if (m->config.nodeAddress.empty()) {
            error = "a cluster node needs the address clients reach it at (HOST:PORT)";
            return nullptr;
        }
        const cluster::NodeIdentity self{m->config.nodeAddress, m->config.nodeAddress};
        m->node = std::make_unique<cluster::ClusterNode>(redis, self,
                                                         std::chrono::seconds(std::max(1, m->config.clusterTtlSeconds)),
                                                         m->config.clusterPrefix, *key, log);
        m->log("node " + self.id + " of the cluster at " + redis.describe());
        m->clusterChat = std::make_unique<ClusterChat>(*m->node, redis, *m->chat, io);
        m->clusterChat->watchNodes(kOthersRoomsPeriod);
        m->clusterChat->onArrivedElsewhere([m](const std::string& id) {
            const auto home = m->directory.loopOfSession(id);
            if (!home) return;
            ServerLoop& l = m->loop(*home);
            asio::post(l.io, [&l, alive = l.alive, id] {
                if (*alive) l.arrivedElsewhere(id);
            });
        });
        m->hub->chat().setRemote(m->clusterChat.get());
        // The other nodes' rooms for the lobby, read while anyone here is in it.
        m->node->every(kOthersRoomsPeriod, [lobby = m->lobby.get(), self = self.id](cluster::ClusterDirectory& d) {
            if (!lobby->anyMember()) return;
            std::string error;
            // Out of reach: the other nodes' rooms cannot be joined now, so they are not listed either.
            const auto rooms = d.listedRooms(error);
            lobby->othersListed(rooms ? *rooms : std::map<std::string, std::string>{}, self);
        });
    }
    m->passwords =
        std::make_unique<OffLoopWork>(io, OffLoopWork::threadsForThisMachine(), Dispatch::kMaxPasswordChecks);
    m->storeWorkers = std::make_unique<OffLoopWork>(io, kStoreWorkers, std::numeric_limits<std::size_t>::max());
    m->first = std::make_unique<ServerLoop>(*m, 0, io);
    for (int i = 1; i < threads; ++i) {
        auto t = std::make_unique<LoopThread>();
        t->loop = std::make_unique<ServerLoop>(*m, i, t->io);
        m->others.push_back(std::move(t));
    }
    Listener::TransportMaker makeTls;
    if (m->tls) makeTls = [m] { return std::unique_ptr<ByteTransport>(TlsEngine::accept(m->tls->native_handle())); };
    // The same connections as the first listener's, their bytes inside WebSocket messages (inside
    // TLS first, when it is on).
    Listener::TransportMaker makeWs = [m]() -> std::unique_ptr<ByteTransport> {
        auto ws = std::make_unique<WebSocketTransport>();
        if (!m->tls) return ws;
        std::unique_ptr<ByteTransport> tls(TlsEngine::accept(m->tls->native_handle()));
        if (!tls) return nullptr;
        return std::make_unique<LayeredTransport>(std::move(tls), std::move(ws));
    };
    const ListenerLimits limits{m->config.maxConnections, m->config.maxConnectionsPerAddress};
    // Every loop listens on the same ports (the first one picks them when asked for any free one),
    // and the system hands each new connection to one of them.
    uint16_t port = m->config.port, wsPort = m->config.wsPort;
    for (int i = 0; i < threads; ++i) {
        ServerLoop& l = m->loop(i);
        const auto accepted = [&l](tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport) {
            l.accepted(std::move(socket), std::move(address), std::move(transport));
        };
        l.listener = std::make_unique<Listener>(l.io, m->counts, limits, makeTls, accepted, log);
        if (!l.listener->listen(m->config.host, port, error, threads > 1)) return nullptr;
        port = l.listener->port();
        if (!m->config.webSocket) continue;
        l.wsListener = std::make_unique<Listener>(l.io, m->counts, limits, makeWs, accepted, log);
        if (!l.wsListener->listen(m->config.wsHost, wsPort, error, threads > 1)) return nullptr;
        wsPort = l.wsListener->port();
    }
    for (int i = 0; i < threads; ++i) {
        ServerLoop& l = m->loop(i);
        l.lastTick = Clock::now();
        l.listener->start();
        if (l.wsListener) l.wsListener->start();
    }
    m->first->onTick();
    for (auto& t : m->others) {
        asio::post(t->io, [l = t->loop.get()] { l->onTick(); });
        t->thread = std::thread([io = &t->io] {
            // The loop runs until the server stops it.
            auto work = asio::make_work_guard(*io);
            io->run();
        });
    }
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    stop("the server is shutting down");
    Impl& m = *impl_;
    // The other loops' threads end first; then what could not be written is dropped, every loop's
    // sessions and rooms go, on this thread.
    for (auto& t : m.others) t->io.stop();
    for (auto& t : m.others)
        if (t->thread.joinable()) t->thread.join();
    for (int i = 0; i < static_cast<int>(m.loopCount()); ++i) m.loop(i).closeAll();
}

std::string Server::storeDescription() const { return impl_->hub->storeDescription(); }

uint16_t Server::port() const { return impl_->first->listener->port(); }

uint16_t Server::webSocketPort() const { return impl_->first->wsListener ? impl_->first->wsListener->port() : 0; }

void Server::stop(const std::string& reason) {
    Impl& m = *impl_;
    if (m.stopping) return;
    m.stopping = true;
    m.log("stopping: " + reason);
    m.first->stop(reason);
    for (auto& t : m.others)
        asio::post(t->io, [l = t->loop.get(), alive = t->loop->alive, reason] {
            if (*alive) l->stop(reason);
        });
}

std::size_t Server::workPending() const { return impl_->storeWorkers->pending() + impl_->passwords->pending(); }

bool Server::stopped() const { return impl_->stopping; }

ServerStats Server::stats() const {
    Impl& m = *impl_;
    // The first loop's figures are read as they are (this is its thread); the others' as their
    // loops last published them.
    m.first->publish();
    ServerStats s;
    for (int i = 0; i < static_cast<int>(m.loopCount()); ++i) {
        const ServerLoop& l = m.loop(i);
        s.framesIn += l.framesIn;
        s.writes += l.writes;
        s.connections += l.openConnections;
        s.replayFrames += l.replayFrames;
    }
    s.sessions = m.directory.sessions();
    return s;
}

}  // namespace server
