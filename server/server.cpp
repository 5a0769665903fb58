// ludo-server's event loop: sockets, frame dispatch, heartbeats, coalesced writes and sessions.
#include "server/server.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "server/off_loop_work.h"
#include "server/session.h"
#include "server/tls_engine.h"
#include "services/backend/backend_service.h"
#include "services/chat/chat_service.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/net/tls.h"
#include "services/rooms/room_service.h"
#include "services/wire/backend_messages.h"
#include "services/wire/chat_messages.h"
#include "services/wire/fields.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace server {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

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

bool sameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void fillLogin(wire::BackendReply& reply, const services::BackendService::Session& session) {
    reply.status = session.result.status;
    reply.playFabId = session.result.playFabId;
    reply.newlyCreated = session.result.newlyCreated;
    reply.ticket = session.ticket;
}

// Read in chunks into one buffer shared by every connection: a connection keeps only the bytes of a
// frame that has not arrived whole.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

struct Connection {
    uint64_t id = 0;
    tcp::socket socket;
    std::string peer;
    std::vector<uint8_t> partial;  // the start of a frame still arriving
    std::vector<uint8_t> control;  // session frames waiting to go out
    std::vector<uint8_t> writing;  // bytes handed to the socket, not yet all written
    std::size_t writeOffset = 0;
    bool waitingToWrite = false;
    bool reading = false;
    bool closing = false;  // write what is pending, then close
    bool closed = false;
    Session* session = nullptr;
    Clock::time_point lastHeard;
    Clock::time_point lastSent;
    Clock::time_point lastPing;
    // TLS: the connection's records (its ciphertext is read and written on `socket` as plain bytes
    // are, `writing` holding it), and whether the handshake is done (no frame may go out before).
    std::unique_ptr<TlsEngine> tls;
    bool tlsReady = false;

    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
};

struct Server::Impl {
    asio::io_context& io;
    ServerConfig config;
    std::unique_ptr<services::EmbeddedHub> hub;
    // E-mail sign-ins and registrations hash their password here, away from the loop; destroyed
    // before the hub whose backend they use.
    OffLoopWork passwords;
    std::unique_ptr<asio::ssl::context> tls;  // null: plain TCP
    tcp::acceptor acceptor;
    asio::steady_timer tick;
    Clock::time_point lastTick;
    std::array<uint8_t, kReadChunk> scratch{};
    // TLS: what one read decrypted, and what one flush gathers before it is encrypted (kept for
    // their capacity; shared by every connection, as `scratch` is).
    std::vector<uint8_t> tlsPlain, tlsGather;
    uint64_t nextConnection = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections;
    std::unordered_map<std::string, std::unique_ptr<Session>> sessions;
    std::unordered_map<Session*, Connection*> attachedTo;
    std::vector<std::shared_ptr<Connection>> dirty;
    bool flushPosted = false;
    bool stopping = false;
    ServerStats counters;

    // Each check holds its hashing memory (64 MiB by default) while it runs; a few more wait.
    static constexpr std::size_t kMaxPasswordChecks = 64;

    Impl(asio::io_context& io_, ServerConfig c)
        : io(io_),
          config(std::move(c)),
          passwords(io_, OffLoopWork::threadsForThisMachine(), kMaxPasswordChecks),
          acceptor(io_),
          tick(io_) {}

    double heartbeatSeconds() const { return config.peerTimeoutSeconds / 4; }
    void log(const std::string& line) {
        if (config.log)
            config.log(line);
        else
            std::cerr << "ludo-server: " << line << '\n';
    }
    std::string name(const Connection& c) const { return "connection " + std::to_string(c.id) + " (" + c.peer + ")"; }

    // --- accepting and reading ---
    void accept();
    void read(const std::shared_ptr<Connection>& c);
    // TLS: decrypts what arrived and answers the handshake. False when the connection closed.
    bool receiveTls(const std::shared_ptr<Connection>& c, std::span<const uint8_t> cipher);
    void onReadable(const std::shared_ptr<Connection>& c);
    // False when the connection must stop reading (it is closing).
    bool handleBytes(const std::shared_ptr<Connection>& c, std::span<const uint8_t> bytes);
    bool handleFrame(Connection& c, const wire::FrameView& f);
    bool handleHello(Connection& c, std::span<const uint8_t> payload);
    bool handleSequenced(Connection& c, const wire::FrameView& f);
    void handleBackend(Session& s, const wire::BackendCall& call);
    // E-mail sign-in or registration: answered at once on bad input, else after the password's
    // hashing off the loop (false: answered already, `reply` filled).
    bool checkPasswordOffLoop(Session& s, const wire::BackendCall& call, wire::BackendReply& reply);
    void sendBackendReply(Session& s, const wire::BackendReply& reply);
    void handleRoom(Session& s, const wire::RoomRequest& q);
    void handleChat(Session& s, const wire::ChatRequest& q);

    // --- writing ---
    void markDirty(Connection& c);
    void flushAll();
    void flush(const std::shared_ptr<Connection>& c);
    void writeSome(const std::shared_ptr<Connection>& c);
    // Everything handed to the socket is out: closes a closing connection.
    void written(const std::shared_ptr<Connection>& c);
    void sendControl(Connection& c, std::vector<uint8_t> frame);

    // --- ending ---
    // Sends an error frame and closes; the session is taken down (the others hear the player left).
    void refuse(Connection& c, wire::ErrorCode code, const std::string& message);
    void close(Connection& c, const std::string& why);
    void detach(Connection& c);
    void endSession(Session& s, const std::string& why);
    Session* newSession();

    void onTick();
    std::shared_ptr<Connection> shared(Connection& c) {
        const auto it = connections.find(c.id);
        return it == connections.end() ? nullptr : it->second;
    }
};

// ---------------------------------------------------------------------------------------------------

void Server::Impl::accept() {
    acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
        // An accept aborted by the server's destruction runs after `this` is gone: touch nothing.
        if (ec == asio::error::operation_aborted) return;
        if (stopping) return;
        if (ec) {
            log("accept failed: " + ec.message());
            accept();
            return;
        }
        auto c = std::make_shared<Connection>(std::move(socket));
        c->id = nextConnection++;
        std::error_code e2;
        const auto ep = c->socket.remote_endpoint(e2);
        c->peer = e2 ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
        c->socket.non_blocking(true, e2);
        c->socket.set_option(tcp::no_delay(true), e2);
        c->lastHeard = c->lastSent = c->lastPing = Clock::now();
        connections[c->id] = c;
        log(name(*c) + " opened");
        if (tls && !(c->tls = TlsEngine::accept(tls->native_handle()))) {
            close(*c, "TLS is out of memory");
        } else {
            read(c);
        }
        accept();
    });
}

void Server::Impl::read(const std::shared_ptr<Connection>& c) {
    if (c->reading || c->closed || c->closing) return;
    c->reading = true;
    c->socket.async_wait(tcp::socket::wait_read, [this, c](std::error_code ec) {
        c->reading = false;
        if (c->closed) return;
        if (ec) {
            if (ec != asio::error::operation_aborted) close(*c, "read failed: " + ec.message());
            return;
        }
        onReadable(c);
    });
}

void Server::Impl::onReadable(const std::shared_ptr<Connection>& c) {
    // Drain what the socket holds now, a chunk at a time; then wait again.
    for (int chunks = 0; chunks < 16; ++chunks) {
        std::error_code ec;
        const std::size_t n = c->socket.read_some(asio::buffer(scratch), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) {
            close(*c, ec == asio::error::eof ? "closed by the peer" : "read failed: " + ec.message());
            return;
        }
        c->lastHeard = Clock::now();
        const std::span<const uint8_t> bytes(scratch.data(), n);
        if (c->tls ? !receiveTls(c, bytes) : !handleBytes(c, bytes)) return;
        if (n < scratch.size()) break;
    }
    read(c);
}

bool Server::Impl::receiveTls(const std::shared_ptr<Connection>& c, std::span<const uint8_t> cipher) {
    std::vector<uint8_t> plain = std::move(tlsPlain);
    plain.clear();
    std::string error;
    const std::size_t before = c->writing.size();
    const TlsEngine::Status status = c->tls->receive(cipher, plain, c->writing, error);
    const bool answered = c->writing.size() > before;  // handshake records, an alert
    bool open = true;
    if (status == TlsEngine::Status::Ok && !c->tlsReady && c->tls->handshakeDone()) {
        c->tlsReady = true;
        markDirty(*c);  // what waited for the handshake (a stop that came meanwhile)
    }
    if (status == TlsEngine::Status::Ok && !plain.empty()) open = handleBytes(c, plain);
    tlsPlain = std::move(plain);
    if (status != TlsEngine::Status::Ok) {
        if (answered && !c->waitingToWrite) writeSome(c);  // the alert, if the socket takes it now
        if (!c->closed) close(*c, status == TlsEngine::Status::Closed ? "closed by the peer" : error);
        return false;
    }
    if (answered && !c->waitingToWrite && !c->closed) writeSome(c);
    return open && !c->closed;
}

bool Server::Impl::handleBytes(const std::shared_ptr<Connection>& c, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> joined;
    if (!c->partial.empty()) {
        joined = std::move(c->partial);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
        c->partial.clear();
        bytes = joined;
    }
    while (!bytes.empty()) {
        const wire::DecodeResult r = wire::decodeFrame(bytes);
        switch (r.status) {
            case wire::DecodeStatus::Frame:
                ++counters.framesIn;
                if (!handleFrame(*c, r.frame) || c->closing || c->closed) return false;
                bytes = bytes.subspan(r.consumed);
                continue;
            case wire::DecodeStatus::NeedMore:
                c->partial.assign(bytes.begin(), bytes.end());
                return true;
            case wire::DecodeStatus::Oversize:
                refuse(*c, wire::ErrorCode::Oversize, std::string("refused ") + wire::decodeStatusText(r.status));
                return false;
            case wire::DecodeStatus::BadVersion:
                refuse(*c, wire::ErrorCode::BadVersion,
                       "this server speaks protocol version " + std::to_string(wire::kProtocolVersion) +
                           ", the client " + std::to_string(r.version));
                return false;
            default:
                refuse(*c, wire::ErrorCode::Malformed, std::string("refused ") + wire::decodeStatusText(r.status));
                return false;
        }
    }
    return true;
}

bool Server::Impl::handleFrame(Connection& c, const wire::FrameView& f) {
    using wire::Kind;
    if (!c.session && f.kind != Kind::Hello) {
        refuse(c, wire::ErrorCode::ProtocolViolation, "the first frame must be Hello");
        return false;
    }
    switch (f.kind) {
        case Kind::Hello:
            if (c.session) {
                refuse(c, wire::ErrorCode::ProtocolViolation, "Hello twice");
                return false;
            }
            return handleHello(c, f.payload);
        case Kind::Ping:
        case Kind::Pong: {
            const auto ack = wire::readHeartbeat(f.payload);
            if (!ack || *ack > c.session->stream().sent()) {
                refuse(c, wire::ErrorCode::Malformed, "a heartbeat acknowledging frames never sent");
                return false;
            }
            c.session->stream().acknowledge(*ack);
            // A Pong without a Ping is a plain acknowledgement.
            if (f.kind == Kind::Ping) {
                std::vector<uint8_t> pong;
                wire::appendHeartbeat(pong, Kind::Pong, c.session->received);
                sendControl(c, std::move(pong));
            }
            return true;
        }
        case Kind::Bye:
            endSession(*c.session, "the client said goodbye");
            close(c, "closed by the client");
            return false;
        case Kind::Welcome:
        case Kind::Error:
        case Kind::BackendReply:
        case Kind::RoomNotice:
        case Kind::RoomEventNotice:
        case Kind::ChatNotice:
        case Kind::ChatMessageNotice:
            refuse(c, wire::ErrorCode::ProtocolViolation,
                   std::string("a client may not send ") + wire::kindName(f.kind));
            return false;
        default:
            return handleSequenced(c, f);
    }
}

Session* Server::Impl::newSession() {
    std::string id = randomHex(16);
    auto s = std::make_unique<Session>(id, randomHex(16), [this](Session& session) {
        if (const auto it = attachedTo.find(&session); it != attachedTo.end()) markDirty(*it->second);
    });
    Session* raw = s.get();
    raw->backgroundTimeout = config.defaultBackgroundTimeout;
    raw->roomConnection = hub->rooms().open(raw);
    raw->chatConnection = hub->chat().open(raw);
    hub->rooms().setBackgroundTimeout(raw->roomConnection, raw->backgroundTimeout);
    sessions[id] = std::move(s);
    return raw;
}

bool Server::Impl::handleHello(Connection& c, std::span<const uint8_t> payload) {
    const auto hello = wire::readHello(payload);
    if (!hello) {
        refuse(c, wire::ErrorCode::Malformed, "a malformed Hello");
        return false;
    }
    wire::Welcome welcome;
    welcome.heartbeatMs = static_cast<uint32_t>(heartbeatSeconds() * 1000);
    Session* s = nullptr;
    if (hello->sessionId.empty()) {
        s = newSession();
        welcome.secret = s->secret();
        log(name(c) + " began a session");
    } else {
        const auto it = sessions.find(hello->sessionId);
        if (it == sessions.end() || !sameSecret(it->second->secret(), hello->secret) || it->second->closing ||
            !it->second->stream().rewind(hello->lastReceived)) {
            // Unknown (expired, or from before a restart), or not this client's: it starts again.
            welcome.sessionId = hello->sessionId;
            welcome.resumed = false;
            std::vector<uint8_t> frame;
            wire::appendWelcome(frame, welcome);
            sendControl(c, std::move(frame));
            log(name(c) + " could not resume its session (gone or not its own)");
            c.closing = true;
            markDirty(c);
            return false;
        }
        s = it->second.get();
        if (const auto old = attachedTo.find(s); old != attachedTo.end()) {
            Connection* previous = old->second;
            previous->session = nullptr;
            attachedTo.erase(old);
            close(*previous, "replaced by a resumed connection");
        }
        s->detachedFor = 0;
        hub->rooms().setPaused(s->roomConnection, s->appPaused);
        welcome.resumed = true;
        log(name(c) + " resumed its session");
    }
    c.session = s;
    attachedTo[s] = &c;
    welcome.sessionId = s->id();
    welcome.lastReceived = s->received;
    if (hello->sessionId.empty()) welcome.resumed = false;
    std::vector<uint8_t> frame;
    wire::appendWelcome(frame, welcome);
    sendControl(c, std::move(frame));
    if (s->stream().hasUnwritten()) markDirty(c);
    return true;
}

bool Server::Impl::handleSequenced(Connection& c, const wire::FrameView& f) {
    Session& s = *c.session;
    ++s.received;
    if (f.kind == wire::Kind::BackendCall) {
        const auto call = wire::readBackendCall(f.payload);
        if (!call) {
            refuse(c, wire::ErrorCode::Malformed, "a malformed backend call");
            return false;
        }
        handleBackend(s, *call);
    } else if (wire::isRoomRequest(f.kind)) {
        const auto q = wire::readRoomRequest(f.kind, f.payload);
        if (!q) {
            refuse(c, wire::ErrorCode::Malformed, std::string("a malformed ") + wire::kindName(f.kind));
            return false;
        }
        handleRoom(s, *q);
    } else if (wire::isChatRequest(f.kind)) {
        const auto q = wire::readChatRequest(f.kind, f.payload);
        if (!q) {
            refuse(c, wire::ErrorCode::Malformed, std::string("a malformed ") + wire::kindName(f.kind));
            return false;
        }
        handleChat(s, *q);
    } else {
        refuse(c, wire::ErrorCode::ProtocolViolation, std::string("a client may not send ") + wire::kindName(f.kind));
        return false;
    }
    return true;
}

void Server::Impl::handleBackend(Session& s, const wire::BackendCall& call) {
    using wire::BackendOp;
    services::BackendService& b = hub->backend();
    wire::BackendReply reply;
    reply.id = call.id;
    reply.op = call.op;
    switch (call.op) {
        case BackendOp::LoginWithCustomId:
            fillLogin(reply, b.loginWithCustomId(call.titleId, call.text1, call.flag));
            break;
        case BackendOp::LoginWithSocialToken:
            fillLogin(reply, b.loginWithSocialToken(call.titleId, call.text1, call.flag));
            break;
        case BackendOp::LoginWithEmail:
        case BackendOp::RegisterWithEmail:
            if (checkPasswordOffLoop(s, call, reply)) return;
            break;
        case BackendOp::SendAccountRecoveryEmail:
            reply.status = b.sendAccountRecoveryEmail(call.titleId, call.text1);
            break;
        case BackendOp::LinkSocialAccount:
            reply.status = b.linkSocialAccount(call.ticket, call.text1, call.flag);
            break;
        case BackendOp::UpdateDisplayName:
            reply.status = b.updateDisplayName(call.ticket, call.text1);
            break;
        case BackendOp::GetUserData: {
            auto r = b.getUserData(call.ticket, call.text1);
            reply.status = r.status;
            reply.playFabId = r.playFabId;
            reply.data = std::move(r.data);
            break;
        }
        case BackendOp::UpdateUserData:
            reply.status = b.updateUserData(
                call.ticket, call.data,
                call.flag ? platform::UserDataPermission::Public : platform::UserDataPermission::Private);
            break;
        case BackendOp::AddFriend:
            reply.status = b.addFriend(call.ticket, call.text1);
            break;
        case BackendOp::RemoveFriend:
            reply.status = b.removeFriend(call.ticket, call.text1);
            break;
        case BackendOp::GetFriendsList: {
            auto r = b.getFriendsList(call.ticket, call.flag);
            reply.status = r.status;
            reply.friends = std::move(r.friends);
            break;
        }
        case BackendOp::GetRoomServiceToken: {
            auto r = b.getRoomServiceToken(call.ticket, call.text1);
            reply.status = r.status;
            reply.token = std::move(r.token);
            break;
        }
        case BackendOp::CreateSocialIdentity: {
            // Always a new identity: a client holds tokens only for the identities it was issued.
            services::EmbeddedSocialNetwork& social = hub->socialNetwork();
            std::string error;
            const std::string id = social.createUser(call.text1, error);
            if (id.empty()) {
                reply.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::InvalidInput, error);
            } else {
                reply.playFabId = id;
                reply.token = social.issueAccessToken(id);
                log("social identity " + id + " made");
            }
            break;
        }
    }
    sendBackendReply(s, reply);
}

bool Server::Impl::checkPasswordOffLoop(Session& s, const wire::BackendCall& call, wire::BackendReply& reply) {
    services::BackendService& b = hub->backend();
    using Step = services::BackendService::PasswordStep;
    auto step =
        std::make_shared<Step>(call.op == wire::BackendOp::LoginWithEmail
                                   ? b.beginEmailLogin(call.titleId, call.text1, call.text2)
                                   : b.beginEmailRegistration(call.titleId, call.text1, call.text2, call.text3));
    if (step->answer) {
        fillLogin(reply, *step->answer);
        return false;
    }
    const bool queued = passwords.submit([&b, step] { b.runPasswordStep(*step); },
                                         [this, step, reply, sessionId = s.id()]() mutable {
                                             const auto it = sessions.find(sessionId);
                                             if (it == sessions.end() || it->second->closing) return;
                                             fillLogin(reply, hub->backend().finishPasswordStep(*step));
                                             sendBackendReply(*it->second, reply);
                                         });
    if (queued) return true;
    reply.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable,
                                                    "The server is busy signing players in; try again in a moment.");
    log("an e-mail sign-in was refused: " + std::to_string(kMaxPasswordChecks) + " password checks under way");
    return false;
}

void Server::Impl::sendBackendReply(Session& s, const wire::BackendReply& reply) {
    std::vector<uint8_t> frame;
    if (!wire::appendBackendReply(frame, reply)) {
        wire::BackendReply tooBig;
        tooBig.id = reply.id;
        tooBig.op = reply.op;
        tooBig.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable,
                                                         "The answer is larger than the network front carries.");
        frame.clear();
        wire::appendBackendReply(frame, tooBig);
    }
    s.push(std::move(frame));
}

void Server::Impl::handleRoom(Session& s, const wire::RoomRequest& q) {
    services::RoomService& r = hub->rooms();
    const services::ConnectionId id = s.roomConnection;
    using wire::Kind;
    switch (q.kind) {
        case Kind::RoomConnect:
            r.connect(id, q.settings);
            break;
        case Kind::RoomDisconnect:
            r.disconnect(id);
            break;
        case Kind::RoomJoinLobby:
            r.joinLobby(id);
            break;
        case Kind::RoomLeaveLobby:
            r.leaveLobby(id);
            break;
        case Kind::RoomJoinRandom:
            r.joinRandomRoom(id, q.expected);
            break;
        case Kind::RoomCreate:
            r.createRoom(id, q.name, q.options);
            break;
        case Kind::RoomJoin:
            r.joinRoom(id, q.name);
            break;
        case Kind::RoomLeave:
            r.leaveRoom(id);
            break;
        case Kind::RoomSetOpen:
            r.setRoomOpen(id, q.flag);
            break;
        case Kind::RoomSetVisible:
            r.setRoomVisible(id, q.flag);
            break;
        // The service stamps the sender: the frame has no field that could name another one.
        case Kind::RoomRaiseEvent:
            r.raiseEvent(id, q.code, q.content);
            break;
        case Kind::RoomSetBackgroundTimeout:
            s.backgroundTimeout = std::isfinite(q.seconds) ? std::clamp(q.seconds, 0.0f, 3600.0f) : 0.0f;
            r.setBackgroundTimeout(id, s.backgroundTimeout);
            break;
        case Kind::RoomSetPaused:
            s.appPaused = q.flag;
            r.setPaused(id, s.appPaused);
            break;
        default:
            break;
    }
}

void Server::Impl::handleChat(Session& s, const wire::ChatRequest& q) {
    services::ChatService& chat = hub->chat();
    const services::ChatConnectionId id = s.chatConnection;
    using wire::Kind;
    switch (q.kind) {
        case Kind::ChatConnect:
            chat.connect(id, q.settings);
            break;
        case Kind::ChatDisconnect:
            chat.disconnect(id);
            break;
        case Kind::ChatSubscribe:
            chat.subscribe(id, q.names);
            break;
        case Kind::ChatUnsubscribe:
            chat.unsubscribe(id, q.names);
            break;
        case Kind::ChatPublish:
            chat.publish(id, q.target, q.message);
            break;
        case Kind::ChatSetStatus:
            chat.setStatus(id, q.status, q.message);
            break;
        case Kind::ChatPrivate:
            chat.sendPrivate(id, q.target, q.message);
            break;
        case Kind::ChatAddFriends:
            chat.addFriends(id, q.names);
            break;
        case Kind::ChatRemoveFriends:
            chat.removeFriends(id, q.names);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------

void Server::Impl::markDirty(Connection& c) {
    if (c.closed) return;
    if (auto p = shared(c)) dirty.push_back(std::move(p));
    if (flushPosted) return;
    flushPosted = true;
    // Everything queued until this runs, in this turn of the loop, goes out in one write.
    asio::post(io, [this] { flushAll(); });
}

void Server::Impl::flushAll() {
    flushPosted = false;
    auto list = std::move(dirty);
    dirty.clear();
    for (auto& c : list) flush(c);
}

void Server::Impl::sendControl(Connection& c, std::vector<uint8_t> frame) {
    c.control.insert(c.control.end(), frame.begin(), frame.end());
    markDirty(c);
}

void Server::Impl::flush(const std::shared_ptr<Connection>& c) {
    if (c->closed || c->waitingToWrite) return;
    if (c->tls && !c->tlsReady) {
        // Nothing can go out before the handshake: a connection told to close just closes.
        if (c->closing) close(*c, "closed before its TLS handshake finished");
        return;
    }
    Session* s = c->session;
    if (s && (s->stream().bytes() > config.outgoingByteCap || s->stream().frames() > config.outgoingFrameCap)) {
        log(name(*c) + " is a slow consumer: " + std::to_string(s->stream().frames()) + " frames (" +
            std::to_string(s->stream().bytes()) + " bytes) not taken; disconnected");
        refuse(*c, wire::ErrorCode::SlowConsumer, "the client did not keep up with its frames");
        return;
    }
    if (c->writeOffset >= c->writing.size()) {
        c->writing.clear();
        c->writeOffset = 0;
        if (c->writing.capacity() > 64 * 1024) c->writing.shrink_to_fit();
    }
    // Over TLS the frames are gathered first and go out encrypted, in as few records as they fit.
    std::vector<uint8_t>& out = c->tls ? tlsGather : c->writing;
    if (c->tls) out.clear();
    if (!c->control.empty()) {
        out.insert(out.end(), c->control.begin(), c->control.end());
        c->control.clear();
        c->control.shrink_to_fit();
    }
    if (s && !c->closing) s->stream().takeUnwritten(out);
    if (c->tls) {
        std::string error;
        if (!c->tls->send(out, c->writing, error)) {
            close(*c, error);
            return;
        }
        if (c->closing) c->tls->close(c->writing);
    }
    writeSome(c);
}

void Server::Impl::writeSome(const std::shared_ptr<Connection>& c) {
    while (c->writeOffset < c->writing.size()) {
        std::error_code ec;
        const std::size_t n = c->socket.write_some(
            asio::buffer(c->writing.data() + c->writeOffset, c->writing.size() - c->writeOffset), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            c->waitingToWrite = true;
            c->socket.async_wait(tcp::socket::wait_write, [this, c](std::error_code e) {
                c->waitingToWrite = false;
                if (c->closed) return;
                if (e) {
                    close(*c, "write failed: " + e.message());
                    return;
                }
                writeSome(c);
                if (!c->waitingToWrite) flush(c);  // what was queued meanwhile
            });
            return;
        }
        if (ec) {
            close(*c, "write failed: " + ec.message());
            return;
        }
        c->writeOffset += n;
        c->lastSent = Clock::now();
    }
    written(c);
}

void Server::Impl::written(const std::shared_ptr<Connection>& c) {
    ++counters.writes;
    if (c->closing && c->control.empty()) {
        std::error_code ec;
        c->socket.shutdown(tcp::socket::shutdown_send, ec);
        close(*c, "closed after its last frames");
    }
}

void Server::Impl::refuse(Connection& c, wire::ErrorCode code, const std::string& message) {
    log(name(c) + " refused: " + message);
    std::vector<uint8_t> frame;
    wire::appendError(frame, {code, message});
    if (c.session) endSession(*c.session, message);
    c.control.insert(c.control.end(), frame.begin(), frame.end());
    c.closing = true;
    markDirty(c);
}

void Server::Impl::endSession(Session& s, const std::string& why) {
    if (s.closing) return;
    s.closing = true;
    if (const auto it = attachedTo.find(&s); it != attachedTo.end()) {
        it->second->session = nullptr;
        attachedTo.erase(it);
    }
    hub->rooms().close(s.roomConnection);  // the others hear the player leave
    hub->chat().close(s.chatConnection);
    log("session ended: " + why);
    sessions.erase(s.id());  // destroys s
}

void Server::Impl::detach(Connection& c) {
    Session* s = c.session;
    if (!s) return;
    c.session = nullptr;
    attachedTo.erase(s);
    s->detachedFor = 0;
    // A session without its socket counts as an app in the background: the room's time-out runs.
    hub->rooms().setPaused(s->roomConnection, true);
}

void Server::Impl::close(Connection& c, const std::string& why) {
    if (c.closed) return;
    c.closed = true;
    if (c.session) {
        log(name(c) + " closed: " + why + "; its session waits for a resume");
        detach(c);
    } else {
        log(name(c) + " closed: " + why);
    }
    std::error_code ec;
    c.socket.close(ec);
    connections.erase(c.id);  // handlers still holding it keep it alive until they run
}

void Server::Impl::onTick() {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - lastTick).count();
    lastTick = now;
    hub->advance(dt);
    // Silent peers and heartbeats.
    const auto timeout = std::chrono::duration<double>(config.peerTimeoutSeconds);
    const auto beat = std::chrono::duration<double>(heartbeatSeconds());
    std::vector<std::shared_ptr<Connection>> silent;
    for (auto& [id, c] : connections) {
        if (c->closing) continue;
        if (now - c->lastHeard > timeout) {
            silent.push_back(c);
        } else if (c->session &&
                   (now - c->lastSent > beat || (c->session->stream().frames() > 0 && now - c->lastPing > beat))) {
            // A busy peer is asked too: its Pong acknowledges what it has, so that its replay ring
            // holds about a beat of traffic at most, whenever the client itself chooses to acknowledge.
            std::vector<uint8_t> ping;
            wire::appendHeartbeat(ping, wire::Kind::Ping, c->session->received);
            c->lastSent = c->lastPing = now;
            sendControl(*c, std::move(ping));
        }
    }
    char timeoutText[32];
    std::snprintf(timeoutText, sizeof timeoutText, "%g", config.peerTimeoutSeconds);
    for (auto& c : silent) close(*c, std::string("silent for ") + timeoutText + " s");
    // Sessions that waited longer than their time-out for a resume.
    std::vector<Session*> expired;
    for (auto& [id, s] : sessions) {
        if (attachedTo.count(s.get())) continue;
        s->detachedFor += dt;
        if (s->detachedFor > s->backgroundTimeout || s->stream().bytes() > config.outgoingByteCap ||
            s->stream().frames() > config.outgoingFrameCap)
            expired.push_back(s.get());
    }
    for (Session* s : expired) endSession(*s, "no resume within the time-out");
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
    if (!impl->config.tlsCertFile.empty() || !impl->config.tlsKeyFile.empty()) {
        if (impl->config.tlsCertFile.empty() || impl->config.tlsKeyFile.empty()) {
            error = "TLS needs both a certificate and its private key";
            return nullptr;
        }
        impl->tls = services::net::makeServerTlsContext(impl->config.tlsCertFile, impl->config.tlsKeyFile, error);
        if (!impl->tls) return nullptr;
    }
    services::HubConfig hub;
    hub.dataFolder = impl->config.dataFolder;
    hub.storeLocation = impl->config.store;
    hub.titleId = impl->config.titleId;
    hub.passwordStrength = impl->config.passwordStrength;
    hub.defaultBackgroundTimeout = impl->config.defaultBackgroundTimeout;
    hub.newAccountId = impl->config.newAccountId;
    hub.clock = wallClockMs;
    hub.drawDice = impl->config.drawDice;
    hub.roomLog = [raw = impl.get()](const std::string& line) { raw->log(line); };
    impl->hub = services::EmbeddedHub::create(hub, error);
    if (!impl->hub) return nullptr;
    // The social identities it issues outlive a restart, as the records do.
    if (!impl->config.dataFolder.empty() &&
        !impl->hub->socialNetwork().useFolder(impl->config.dataFolder + "/social", error))
        return nullptr;
    std::error_code ec;
    const auto address = asio::ip::make_address(impl->config.host, ec);
    if (ec) {
        error = "cannot listen on " + impl->config.host + ": not an IP address";
        return nullptr;
    }
    const tcp::endpoint endpoint(address, impl->config.port);
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + impl->config.host + ":" + std::to_string(impl->config.port) + ": " + ec.message();
        return nullptr;
    }
    impl->lastTick = Clock::now();
    impl->accept();
    impl->onTick();
    return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    stop("the server is shutting down");
    // Whatever could not be written is dropped now; the sessions go with the hub.
    for (auto& [id, c] : std::unordered_map(impl_->connections)) impl_->close(*c, "server gone");
    while (!impl_->sessions.empty()) impl_->endSession(*impl_->sessions.begin()->second, "server gone");
}

std::string Server::storeDescription() const { return impl_->hub->storeDescription(); }

uint16_t Server::port() const {
    std::error_code ec;
    const auto ep = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

void Server::stop(const std::string& reason) {
    Impl& m = *impl_;
    if (m.stopping) return;
    m.stopping = true;
    m.log("stopping: " + reason);
    std::error_code ec;
    m.acceptor.close(ec);
    m.tick.cancel();
    for (auto& [id, c] : std::unordered_map(m.connections)) {
        std::vector<uint8_t> bye;
        wire::appendBye(bye, reason);
        // Into `control`, not `writing`: a TLS write may be reading `writing` now.
        if (c->session) c->session->stream().takeUnwritten(c->control);
        c->control.insert(c->control.end(), bye.begin(), bye.end());
        c->closing = true;
        m.markDirty(*c);
    }
    // Every room and chat connection ends now; records were committed as each write was answered.
    while (!m.sessions.empty()) m.endSession(*m.sessions.begin()->second, "server stopped");
}

bool Server::stopped() const { return impl_->stopping; }

ServerStats Server::stats() const {
    ServerStats s = impl_->counters;
    s.connections = impl_->connections.size();
    s.sessions = impl_->sessions.size();
    for (const auto& [id, session] : impl_->sessions) s.replayFrames += session->stream().frames();
    return s;
}

}  // namespace server
