// The server's side of RFC 6455 over bytes the caller reads and writes: the HTTP upgrade request and
// its answer, and the frames after it. Binary messages carry the protocol's byte stream (the frames
// of services/wire cut anywhere); text messages and extensions are refused. Pure functions and a
// streaming decoder, so that the parsers can be fuzzed and tested without sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server::ws {

// The upgrade request may hold this many bytes up to its blank line.
inline constexpr std::size_t kMaxHandshakeBytes = 8192;

struct Handshake {
    enum class Status { NeedMore, Accepted, Refused } status = Status::NeedMore;
    std::size_t consumed = 0;  // Accepted: the request's length (what follows is frames)
    std::string answer;        // Accepted: the 101 answer; Refused: the HTTP error answer
    std::string error;         // Refused: why, for the log
};

// Reads the upgrade request at the start of `in` (every byte received so far).
Handshake readUpgrade(std::string_view in);

// Sec-WebSocket-Accept for a Sec-WebSocket-Key.
std::string acceptKey(std::string_view key);

enum class Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes of RFC 6455 7.4.1 that the server sends.
inline constexpr uint16_t kCloseNormal = 1000;
inline constexpr uint16_t kCloseGoingAway = 1001;
inline constexpr uint16_t kCloseProtocolError = 1002;
inline constexpr uint16_t kCloseUnsupported = 1003;
inline constexpr uint16_t kCloseTooBig = 1009;

// Appends one unmasked frame (a server's) to `out`.
void appendFrame(std::vector<uint8_t>& out, Opcode op, std::span<const uint8_t> payload);
void appendClose(std::vector<uint8_t>& out, uint16_t code, std::string_view reason);

// Decodes a client's frames as they arrive, in pieces of any size.
class FrameDecoder {
public:
    enum class Status { Ok, Closed, Failed };

    // A frame's payload may be at most this long (a control frame's, 125 bytes).
    explicit FrameDecoder(std::size_t maxPayload) : maxPayload_(maxPayload) {}

    // Appends the binary messages' bytes to `data`, and to `out` what must be answered (a pong, the
    // echo of a close). Closed: the client closed (its close echoed in `out`). Failed: `error` says
    // why and `out` holds the close frame to send before the socket goes.
    Status feed(std::span<const uint8_t> in, std::vector<uint8_t>& data, std::vector<uint8_t>& out, std::string& error);

private:
    Status fail(uint16_t code, const std::string& why, std::vector<uint8_t>& out, std::string& error);
    Status controlDone(std::vector<uint8_t>& out, std::string& error);

    std::size_t maxPayload_;
    uint8_t header_[14] = {};
    std::size_t headerHave_ = 0;
    bool inFrame_ = false;    // past the header, reading its payload
    bool inMessage_ = false;  // a fragmented binary message is under way
    Opcode opcode_ = Opcode::Binary;
    uint64_t remaining_ = 0;
    uint8_t mask_[4] = {};
    std::size_t maskAt_ = 0;
    std::vector<uint8_t> control_;  // a control frame's payload
    bool done_ = false;
};

}  // namespace server::ws
