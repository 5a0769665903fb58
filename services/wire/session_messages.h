// The session frames: opening and resuming a session, heartbeats with acknowledgements, errors, bye.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/wire/frame.h"

namespace wire {

// Resuming names the session and proves it with the secret the server gave in its welcome.
struct Hello {
    std::string sessionId;  // empty: a new session
    std::string secret;
    uint64_t lastReceived = 0;  // sequenced frames of the server received so far
    // A join ticket of a Redirect: the session, unknown to this node, goes on here.
    std::string ticket;
};

struct Welcome {
    std::string sessionId;
    std::string secret;         // a new session's proof for resuming; empty when resumed
    bool resumed = false;       // false on a resume request: the session is gone (time-out, restart)
    uint64_t lastReceived = 0;  // sequenced frames of the client received so far
    uint32_t heartbeatMs = 0;   // send something at least this often; silence for 3x is a drop
};

// The session goes on at another node of the cluster: the client reconnects there and says Hello
// with the same session, its last frame received and this ticket.
struct Redirect {
    std::string host;
    uint16_t port = 0;
    std::string ticket;
};

// Error codes of the session layer (ServiceErrorCode numbers are not reused here).
enum class ErrorCode : uint32_t {
    Malformed = 1,
    Oversize = 2,
    BadVersion = 3,
    ProtocolViolation = 4,  // a frame the other side may not send, or sent out of order
    ResumeRefused = 5,
    SlowConsumer = 6,
    Timeout = 7,
    ServerBusy = 8,
};

struct ErrorFrame {
    ErrorCode code = ErrorCode::Malformed;
    std::string message;
};

void appendHello(std::vector<uint8_t>& out, const Hello& hello);
void appendWelcome(std::vector<uint8_t>& out, const Welcome& welcome);
void appendError(std::vector<uint8_t>& out, const ErrorFrame& error);
// Ping, Pong: the last sequenced frame received.
void appendHeartbeat(std::vector<uint8_t>& out, Kind kind, uint64_t lastReceived);
void appendBye(std::vector<uint8_t>& out, const std::string& reason);
void appendRedirect(std::vector<uint8_t>& out, const Redirect& redirect);

std::optional<Hello> readHello(std::span<const uint8_t> payload);
std::optional<Welcome> readWelcome(std::span<const uint8_t> payload);
std::optional<ErrorFrame> readError(std::span<const uint8_t> payload);
std::optional<uint64_t> readHeartbeat(std::span<const uint8_t> payload);
std::optional<std::string> readBye(std::span<const uint8_t> payload);
std::optional<Redirect> readRedirect(std::span<const uint8_t> payload);

}  // namespace wire
