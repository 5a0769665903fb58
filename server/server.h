// The network front of the services: accepts connections, speaks the wire protocol, keeps sessions
// that survive a short drop, and drives the same backend, room and chat logic as the embedded hub,
// on one event loop or on several (ServerConfig::threads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/abuse_limits.h"
#include "services/backend/coin_table.h"
#include "services/backend/password_hash.h"

namespace asio {
class io_context;
}

namespace server {

struct ServerConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 7450;  // 0: any free port (see Server::port())
    // Records, signing key and mail outbox live here. Empty: in memory, gone with the server.
    std::string dataFolder;
    // Where the records live when not in the data folder's SQLite file: a postgresql:// URL.
    std::string store;
    std::string titleId;  // empty: any title
    // The hidden name code that adds coins, as the game's release settings name it; empty: none.
    std::string hiddenCode = services::CoinTable{}.hiddenCode;
    // PEM files of the certificate chain and its private key: both set, every connection speaks TLS.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // A second address for browsers: the same protocol inside WebSocket binary messages (wss:// with
    // the TLS files above), under the same caps and time-outs as the first.
    bool webSocket = false;
    std::string wsHost = "127.0.0.1";
    uint16_t wsPort = 0;  // 0: any free port (see Server::webSocketPort())
    services::PasswordHashStrength passwordStrength = services::PasswordHashStrength::Interactive;
    // A peer silent for this long is dropped; heartbeats go out at a quarter of it.
    double peerTimeoutSeconds = 8.0;
    // A connection whose unacknowledged outgoing frames exceed either bound is a slow consumer.
    std::size_t outgoingByteCap = 1u << 20;
    std::size_t outgoingFrameCap = 16384;
    // A connection that has not acknowledged frames sent this long ago is a slow consumer too,
    // however little it holds: it stays behind, not merely one burst behind (an honest client
    // acknowledges every heartbeat: the bound is two heartbeats at least). 0: no such rule.
    double slowConsumerSeconds = 20;
    // A dropped session is kept for its room connection's background time-out (this by default).
    float defaultBackgroundTimeout = 60.0f;
    // The room service draws every room's dice (commit-reveal) and checks each throw against them.
    bool drawDice = true;
    // Caps on what one remote address (and everyone together) may hold open.
    std::size_t maxConnections = 20000;
    std::size_t maxConnectionsPerAddress = 128;
    std::size_t maxSessionsPerAddress = 128;
    std::size_t maxSessionsPerAccount = 4;
    // The longest background time-out a client may ask for (the game asks 300 s).
    float maxBackgroundTimeout = 300.0f;
    // What one player may raise in its room: a throw, a move and a chat line are a few events a
    // second of a hundred bytes or so; a burst covers a reconnect's catching up. 0 events a second:
    // no limit, the default of a server inside a program (tests, --server local, which play matches
    // faster than real time); the ludo-server program sets kEventsPerSecond unless told otherwise.
    static constexpr double kEventsPerSecond = 50;
    double eventsPerSecond = 0;
    double eventBurst = 10 * kEventsPerSecond;
    double eventBytesPerSecond = 32 * 1024;
    double eventByteBurst = 256 * 1024;
    // From accept to the Hello, and from a frame's first byte to its last.
    double helloTimeoutSeconds = 10.0;
    double frameTimeoutSeconds = 60.0;
    // Event loops, each on a thread of its own but the first (the io_context given to create(), run
    // by the caller): each holds its connections, their sessions and the rooms they play in. A
    // session moves to the loop of the room it joins. The ludo-server program runs one a core.
    int threads = 1;
    // The lobby's room list: changes go out to a lobby member at most this often (0: at once; the
    // ludo-server program sets kRoomListSeconds), and one notice carries at most this many bytes
    // (a longer list goes in part, with a log line).
    static constexpr double kRoomListSeconds = 0.5;
    double roomListSeconds = 0;
    std::size_t roomListByteCap = 512 * 1024;
    // A loop that stays at this share of its core or more lets each connection's frames wait up to
    // `busyWriteWindowMs` to go out in one write with the ones that follow (0: writes never wait;
    // ludo-server --busy-write-window).
    double busyWriteWindowMs = 0;
    double busyShare = 0.9;
    // Guesses, wrong passwords, sign-ins under way and new accounts, per client and per address.
    AbuseLimits abuse;
    // A node of a cluster: the Redis of the directory the nodes share (redis://HOST:PORT; empty:
    // this server alone), the HOST:PORT that clients reach this node at (its name in the cluster),
    // and the cluster's shared key as 64 hex digits (a secret setting: it signs the join tickets).
    std::string cluster;
    std::string nodeAddress;
    std::string clusterKeyHex;
    // A node silent this long is dead: its rooms leave the lists. Its beat comes every third of it.
    int clusterTtlSeconds = 6;
    std::string clusterPrefix = "ludo:";
    // The key that signs the backend's tokens, as 64 hex digits; empty: the data folder's key file.
    // The nodes of a cluster share it, as they share the records.
    std::string signingKeyHex;
    // Draws new account ids (empty: secure random).
    std::function<std::string()> newAccountId;
    // One line per connection event. Empty: standard error.
    std::function<void(std::string_view)> log;
};

struct ServerStats {
    std::size_t connections = 0;   // open sockets
    std::size_t sessions = 0;      // attached or waiting for a resume
    std::size_t replayFrames = 0;  // sequenced frames held for a resume, not yet acknowledged
    uint64_t framesIn = 0;
    uint64_t writes = 0;  // socket writes: every frame pending for a connection in one loop turn goes in one
};

class Server {
public:
    // Binds and starts accepting on `io`. None, with `error` naming the fix, when the address or
    // the data folder cannot be used.
    static std::unique_ptr<Server> create(asio::io_context& io, ServerConfig config, std::string& error);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    uint16_t port() const;
    // The WebSocket listener's port (0 without one).
    uint16_t webSocketPort() const;
    // Where the records live, fit for a log line (no password).
    std::string storeDescription() const;
    // Tells every client (Bye), stops accepting, sends what is pending and closes every
    // connection; the io_context then runs out of work. Safe to call twice.
    void stop(const std::string& reason);
    bool stopped() const;
    ServerStats stats() const;
    // Backend calls and password checks on worker threads whose answer has not joined its session's
    // stream yet. A server in the same process as its clients runs its loop until this is zero
    // after each client write, so that a run repeats frame for frame.
    std::size_t workPending() const;

    struct Impl;  // what the server's event loops share (server.cpp)

private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
