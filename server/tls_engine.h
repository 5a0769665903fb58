// One connection's TLS on the server side, over bytes the caller reads and writes itself: ciphertext
// in, plaintext out, and the other way. It keeps no buffers of its own between calls (OpenSSL's record
// buffers are given back while the connection is idle), so that an idle player costs a few KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/byte_transport.h"

struct ssl_ctx_st;
struct ssl_st;

namespace server {

class TlsEngine : public ByteTransport {
public:
    // Accepts a handshake with the certificate and settings of `context`. Null when OpenSSL is out of memory.
    static std::unique_ptr<TlsEngine> accept(ssl_ctx_st* context);
    ~TlsEngine();
    TlsEngine(const TlsEngine&) = delete;
    TlsEngine& operator=(const TlsEngine&) = delete;

    // Takes ciphertext that arrived: advances the handshake, appends what it decrypted to `plain`, and
    // appends to `out` what the protocol must send back (handshake, alerts). Closed: the peer said
    // goodbye. Failed: `error` says why; `out` may hold an alert worth sending before closing.
    Status receive(std::span<const uint8_t> cipher, std::vector<uint8_t>& plain, std::vector<uint8_t>& out,
                   std::string& error) override;
    bool handshakeDone() const;
    bool ready() const override { return handshakeDone(); }
    // Encrypts `plain` into records appended to `out` (nothing after close()). False (with `error`)
    // on a fatal TLS error.
    bool send(std::span<const uint8_t> plain, std::vector<uint8_t>& out, std::string& error) override;
    // Appends the goodbye (close_notify) to `out`, once.
    void close(std::vector<uint8_t>& out) override;

private:
    TlsEngine() = default;
    ssl_st* ssl_ = nullptr;
    bool closed_ = false;
};

}  // namespace server
