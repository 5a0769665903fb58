// One client connection of ludo-server: its socket, the transport its bytes pass through (none for
// plain TCP, TLS, ...), the reassembly of the frames that arrive, and the coalesced writing of what
// goes out. What the frames mean is the host's business (the server): the connection only moves
// bytes, keeps its state and enforces the limits that hold before anything is known of the peer.
#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "server/byte_transport.h"
#include "services/wire/frame.h"
#include "services/wire/session_messages.h"

namespace server {

class Connection;
class Session;

using Clock = std::chrono::steady_clock;

enum class ConnectionState {
    Handshaking,    // the transport's handshake runs: no frame in or out yet
    AwaitingHello,  // only one small Hello may come, before the Hello deadline
    Open,           // a session is attached; every kind of frame may come
    Closing,        // writing its last frames (an error, a goodbye), then it closes
    Closed,
};
const char* connectionStateName(ConnectionState state);

struct ConnectionLimits {
    double peerTimeoutSeconds = 8.0;  // silence for this long closes
    double helloTimeoutSeconds = 10;  // from accept to a Hello (the handshake included)
    double frameTimeoutSeconds = 60;  // from a frame's first byte to its last
    // Handled in one turn of the loop before others get theirs: about one 64 KiB read of small
    // frames. Fewer cut a read into many turns, each with its own write to every receiver (64 cost
    // a flood a sixth of its deliveries per CPU second, over TLS a fifth).
    std::size_t framesPerTurn = 1024;
};

// Buffers every connection of one loop borrows while it reads or writes (none keeps them), and the
// counters the server reports.
struct ConnectionShared {
    static constexpr std::size_t kReadChunk = 64 * 1024;
    std::array<uint8_t, kReadChunk> scratch{};
    std::vector<uint8_t> plain;   // what a transport unwrapped from one read
    std::vector<uint8_t> gather;  // what one flush gathers before the transport wraps it
    uint64_t framesIn = 0;
    uint64_t writes = 0;
    ConnectionLimits limits;
};

// What a connection asks of the server that owns it. Every call comes on the loop.
class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;
    // A whole frame arrived (before Hello only a Hello does). False: stop reading, the connection is
    // closing or closed.
    virtual bool frameArrived(Connection& c, const wire::FrameView& frame) = 0;
    // The connection refuses its peer with `message` (an error frame goes out, then it closes).
    virtual void refusing(Connection& c, const std::string& message) = 0;
    // The connection has something to write: flush() it in this turn of the loop.
    virtual void wantsFlush(Connection& c) = 0;
    // Appends the session frames owed to the peer that have not been written yet.
    virtual void takeOutgoing(Connection& c, std::vector<uint8_t>& out) = 0;
    // The socket is closed; the connection is gone once its last handler has run.
    virtual void closed(Connection& c, const std::string& why) = 0;
    virtual void log(const std::string& line) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(uint64_t id, asio::ip::tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport,
               ConnectionHost& host, ConnectionShared& shared);

    // Starts reading.
    void start();

    uint64_t id() const { return id_; }
    const std::string& address() const { return address_; }  // the remote IP address
    const std::string& peer() const { return peer_; }        // address and port, for log lines
    std::string name() const;
    ConnectionState state() const { return state_; }
    bool closing() const { return state_ == ConnectionState::Closing || state_ == ConnectionState::Closed; }
    bool closed() const { return state_ == ConnectionState::Closed; }

    // The session this connection serves; set by the server at Hello (state Open), cleared when the
    // session moves to another connection or ends.
    Session* session() const { return session_; }
    void attach(Session* session);
    void detach() { session_ = nullptr; }

    // Queues a session-layer frame (Welcome, Pong, ...) ahead of the sequenced ones.
    void sendControl(std::span<const uint8_t> frame);
    // Sends an error frame and closes once it is written; the host hears of it first (refusing).
    void refuse(wire::ErrorCode code, const std::string& message);
    // Writes what is queued, then closes.
    void closeAfterWriting();
    // Closes the socket now; what is not written is lost.
    void close(const std::string& why);
    // Writes what is queued (called by the server once per loop turn for every connection that asked).
    void flush();
    // The host's list of connections to flush this turn: true when the connection was not in it yet.
    bool queueForFlush() { return !std::exchange(flushQueued_, true); }
    void leftFlushQueue() { flushQueued_ = false; }

    // Called by the host from frameArrived (which then returns false): the connection moves to another
    // event loop before that frame is handled. It stops reading; the frame and what follows it wait.
    void holdForMove() { moving_ = true; }
    bool moving() const { return moving_; }
    // Makes the connection anew on `io` (another loop), with everything it held; this one is closed
    // without a word to its host. Call on this connection's loop, outside its handlers (post it),
    // then resumeAfterMove() on the new loop. Null when the socket cannot move (it is closed then).
    std::shared_ptr<Connection> moveTo(asio::io_context& io, ConnectionHost& host, ConnectionShared& shared);
    // On the new loop: writes what was under way, then handles the frames that waited and reads on.
    void resumeAfterMove();
    // Stays on this loop after all: the frame that waited is handled again, and reading goes on.
    void resumeHeld() {
        moving_ = false;
        resumeBacklog();
    }

    // Bytes queued or handed to the socket and not yet written.
    std::size_t unwrittenBytes() const { return control_.size() + (writing_.size() - writeOffset_); }
    bool writePending() const { return writeWaiting_; }

    // Why the connection should be closed at `now` (silent, no Hello in time, a frame too slow), if it should.
    std::optional<std::string> overdue(Clock::time_point now) const;
    Clock::time_point lastSent() const { return lastSent_; }
    Clock::time_point lastPing() const { return lastPing_; }
    void pinged(Clock::time_point now) { lastSent_ = lastPing_ = now; }

    // The largest frame a peer may send before Hello (a Hello is a hundred bytes or so).
    static constexpr std::size_t kPreHelloFrameCap = 1024;

private:
    Connection(Connection& from, asio::ip::tcp::socket socket, ConnectionHost& host, ConnectionShared& shared);
    void read();
    void onReadable();
    // Takes bytes of the frame stream. False when the connection stops reading.
    bool take(std::span<const uint8_t> bytes);
    // Handles the whole frames at the start of `bytes`, within this turn's budget; returns how many
    // bytes they took, or nothing when the connection stopped reading.
    std::optional<std::size_t> handleFrames(std::span<const uint8_t> bytes);
    // Handles what waited in the reassembly buffer after a turn's budget ran out, then reads again.
    void resumeBacklog();
    void keep(std::span<const uint8_t> rest);
    void writeSome();
    void written();

    uint64_t id_;
    asio::ip::tcp::socket socket_;
    std::string address_;
    std::string peer_;
    std::unique_ptr<ByteTransport> transport_;
    ConnectionHost& host_;
    ConnectionShared& shared_;
    ConnectionState state_;
    Session* session_ = nullptr;

    // Reassembly: the bytes of frames not handled yet, from `inStart_` on.
    std::vector<uint8_t> in_;
    std::size_t inStart_ = 0;
    std::size_t budget_ = 0;  // frames still allowed in this turn
    bool backlog_ = false;    // whole frames wait in `in_` for the next turn

    std::vector<uint8_t> control_;  // session frames waiting to go out
    std::vector<uint8_t> writing_;  // bytes handed to the socket, not yet all written
    std::size_t writeOffset_ = 0;
    bool reading_ = false;
    bool writeWaiting_ = false;
    bool moving_ = false;
    bool flushQueued_ = false;

    Clock::time_point opened_;
    Clock::time_point lastHeard_;
    Clock::time_point lastSent_;
    Clock::time_point lastPing_;
    Clock::time_point frameStarted_;  // when the first byte of the frame still arriving came
};

}  // namespace server
