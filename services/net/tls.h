// The TLS contexts of ludo-server and of its clients (OpenSSL through asio): which certificate the
// server shows, and how a client decides to trust it.
#pragma once

#include <memory>
#include <string>

namespace asio::ssl {
class context;
}

namespace services::net {

// The server's context: its certificate chain and private key, both PEM files. Null with `error`
// naming the file and the fault (unreadable, not PEM, a key that does not match the certificate).
std::unique_ptr<asio::ssl::context> makeServerTlsContext(const std::string& certFile, const std::string& keyFile,
                                                         std::string& error);

// A client's context: the server's certificate must chain to a certificate of `caFile` (PEM), or
// to the system's trust store when `caFile` is empty. Null with `error` when the file cannot be used.
std::unique_ptr<asio::ssl::context> makeClientTlsContext(const std::string& caFile, std::string& error);
// True when makeClientTlsContext would succeed (settings are checked before anything connects).
bool clientTlsUsable(const std::string& caFile, std::string& error);

}  // namespace services::net
