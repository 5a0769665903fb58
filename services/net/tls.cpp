// TLS contexts: TLS 1.2 at the least, the server's certificate and key, the client's trust anchors.
#include "services/net/tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "services/net/asio.h"
// clang-format off
#include <asio/ssl.hpp>
// clang-format on

namespace services::net {
namespace {

// Builds the OpenSSL contexts for the two ends of a TLS connection, both with these options, which
// switch off the protocols before TLS 1.2. Each factory returns null and fills `error` with a
// readable reason when certificates or keys cannot be loaded, so a bad setup shows before any
// handshake. `clientTlsUsable` runs the client factory just for that answer.
constexpr auto kOptions = asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                          asio::ssl::context::single_dh_use;

// Reads the message, then empties OpenSSL's per-thread error queue. A leftover entry could be
// taken for the failure of a later, unrelated TLS call on the same thread.
std::string why(const std::error_code& ec) {
    std::string text = ec.message();
    ERR_clear_error();
    return text;
}

}  // namespace

std::unique_ptr<asio::ssl::context> makeServerTlsContext(const std::string& certFile, const std::string& keyFile,
                                                         std::string& error) {
    auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    std::error_code ec;
    ctx->set_options(kOptions, ec);
    ctx->use_certificate_chain_file(certFile, ec);
    if (ec) {
        error = "the certificate " + certFile + " cannot be used: " + why(ec);
        return nullptr;
    }
    ctx->use_private_key_file(keyFile, asio::ssl::context::pem, ec);
    if (ec) {
        error = "the private key " + keyFile + " cannot be used: " + why(ec);
        return nullptr;
    }
    // An idle connection gives its record buffers back (about 34 KiB each): most players are idle most of the time.
    SSL_CTX_set_mode(ctx->native_handle(), SSL_MODE_RELEASE_BUFFERS);
    // Both files can load and still not match, so the pair is compared once both are in the
    // context. This call sets no `ec`, so the error queue is cleared directly.
    if (SSL_CTX_check_private_key(ctx->native_handle()) != 1) {
        ERR_clear_error();
        error = "the private key " + keyFile + " does not belong to the certificate " + certFile;
        return nullptr;
    }
    return ctx;
}

std::unique_ptr<asio::ssl::context> makeClientTlsContext(const std::string& caFile, std::string& error) {
    auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    std::error_code ec;
    ctx->set_options(kOptions, ec);
    // A given CA file replaces the system's certificates rather than adding to them: only chains
    // ending in that file are accepted.
    if (caFile.empty()) {
        ctx->set_default_verify_paths(ec);
        if (ec) {
            error = "the system's trusted certificates cannot be read: " + why(ec);
            return nullptr;
        }
    } else {
        ctx->load_verify_file(caFile, ec);
        if (ec) {
            error = "the CA file " + caFile + " cannot be used: " + why(ec);
            return nullptr;
        }
    }
    // Makes the handshake fail when the server's chain does not lead to the anchors loaded above.
    // No host is passed in, so matching the certificate's name is not part of this context.
    ctx->set_verify_mode(asio::ssl::verify_peer, ec);
    return ctx;
}

// The context is discarded at once. True means the trust anchors load, not that a server can be
// reached or its certificate will be accepted.
bool clientTlsUsable(const std::string& caFile, std::string& error) {
    return makeClientTlsContext(caFile, error) != nullptr;
}

}  // namespace services::net
