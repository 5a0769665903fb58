// What a connection's bytes pass through between its socket and its frames: TLS records today, any
// other framing of a byte stream tomorrow (a WebSocket's, say). A transport keeps no socket: the
// connection reads and writes the socket itself and lends the transport the bytes, so that every kind
// of stream shares one read path, one coalesced write path and one set of limits. A connection with
// no transport is plain TCP: its bytes are the frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace server {

class ByteTransport {
public:
    enum class Status { Ok, Closed, Failed };

    virtual ~ByteTransport() = default;

    // Takes bytes that arrived on the socket: appends the frame bytes they carry to `frames`, and to
    // `out` what the transport must answer on its own (handshake, pings, alerts). Closed: the peer said
    // goodbye. Failed: `error` says why; `out` may hold a last word worth sending before closing.
    virtual Status receive(std::span<const uint8_t> in, std::vector<uint8_t>& frames, std::vector<uint8_t>& out,
                           std::string& error) = 0;
    // True once frames may go out (the handshake is done).
    virtual bool ready() const = 0;
    // Wraps frame bytes for the socket, appending to `out`. False (with `error`) on a fatal error.
    virtual bool send(std::span<const uint8_t> frames, std::vector<uint8_t>& out, std::string& error) = 0;
    // Appends the transport's goodbye to `out`, once.
    virtual void close(std::vector<uint8_t>& out) = 0;
};

}  // namespace server
