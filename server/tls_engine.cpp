// A BIO of our own connects OpenSSL to the caller's spans and vectors: it reads from the ciphertext
// given to receive() and writes into the vector given to the call, so no data waits in between.
#include "server/tls_engine.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace server {
namespace {

// What one call lends the BIO: the ciphertext still to read, and where to write.
struct Io {
    std::span<const uint8_t> in;
    std::vector<uint8_t>* out = nullptr;
};

int bioWrite(BIO* b, const char* data, int size) {
    auto* io = static_cast<Io*>(BIO_get_data(b));
    BIO_clear_retry_flags(b);
    if (!io || !io->out) {
        BIO_set_retry_write(b);
        return -1;
    }
    io->out->insert(io->out->end(), data, data + size);
    return size;
}

int bioRead(BIO* b, char* data, int size) {
    auto* io = static_cast<Io*>(BIO_get_data(b));
    BIO_clear_retry_flags(b);
    if (!io || io->in.empty()) {
        BIO_set_retry_read(b);
        return -1;
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), io->in.size());
    std::memcpy(data, io->in.data(), n);
    io->in = io->in.subspan(n);
    return static_cast<int>(n);
}

long bioCtrl(BIO*, int cmd, long, void*) {
    switch (cmd) {
        case BIO_CTRL_FLUSH:
            return 1;  // every write is in the caller's vector already
        default:
            return 0;
    }
}

int bioCreate(BIO* b) {
    BIO_set_init(b, 1);
    return 1;
}

BIO_METHOD* bytesMethod() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "ludo-server bytes");
        BIO_meth_set_write(m, bioWrite);
        BIO_meth_set_read(m, bioRead);
        BIO_meth_set_ctrl(m, bioCtrl);
        BIO_meth_set_create(m, bioCreate);
        return m;
    }();
    return method;
}

// Lends `io` to the connection's BIO for the length of one call.
class Lend {
public:
    Lend(SSL* ssl, Io& io) : bio_(SSL_get_rbio(ssl)) { BIO_set_data(bio_, &io); }
    ~Lend() { BIO_set_data(bio_, nullptr); }
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

private:
    BIO* bio_;
};

std::string lastError(const char* what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

}  // namespace

std::unique_ptr<TlsEngine> TlsEngine::accept(ssl_ctx_st* context) {
    std::unique_ptr<TlsEngine> e(new TlsEngine);
    e->ssl_ = SSL_new(context);
    if (!e->ssl_) return nullptr;
    BIO* bio = BIO_new(bytesMethod());
    if (!bio) return nullptr;
    SSL_set_bio(e->ssl_, bio, bio);  // one BIO both ways; the SSL owns it
    SSL_set_accept_state(e->ssl_);
    return e;
}

TlsEngine::~TlsEngine() {
    if (ssl_) SSL_free(ssl_);
}

bool TlsEngine::handshakeDone() const { return SSL_is_init_finished(ssl_) == 1; }

TlsEngine::Status TlsEngine::receive(std::span<const uint8_t> cipher, std::vector<uint8_t>& plain,
                                     std::vector<uint8_t>& out, std::string& error) {
    Io io{cipher, &out};
    Lend lend(ssl_, io);
    std::array<uint8_t, 16 * 1024> chunk;
    for (;;) {
        const int n = SSL_read(ssl_, chunk.data(), static_cast<int>(chunk.size()));
        if (n > 0) {
            plain.insert(plain.end(), chunk.begin(), chunk.begin() + n);
            continue;
        }
        switch (SSL_get_error(ssl_, n)) {
            case SSL_ERROR_WANT_READ:
                return Status::Ok;  // all the ciphertext is taken: the rest of a record comes later
            case SSL_ERROR_ZERO_RETURN:
                return Status::Closed;
            case SSL_ERROR_SYSCALL:
                // Only our BIO is below: an end without a goodbye, or an error OpenSSL did not name.
                error = lastError("the TLS stream ended abruptly");
                return Status::Failed;
            default:
                error = lastError(handshakeDone() ? "TLS error" : "TLS handshake failed");
                return Status::Failed;
        }
    }
}

bool TlsEngine::send(std::span<const uint8_t> plain, std::vector<uint8_t>& out, std::string& error) {
    if (plain.empty() || closed_) return true;  // after the goodbye nothing more goes out
    Io io{{}, &out};
    Lend lend(ssl_, io);
    // The BIO takes every byte at once, so each write is whole.
    const int n = SSL_write(ssl_, plain.data(), static_cast<int>(plain.size()));
    if (n == static_cast<int>(plain.size())) return true;
    error = lastError("TLS write failed");
    return false;
}

void TlsEngine::close(std::vector<uint8_t>& out) {
    if (closed_ || !handshakeDone()) return;
    closed_ = true;
    Io io{{}, &out};
    Lend lend(ssl_, io);
    SSL_shutdown(ssl_);
    ERR_clear_error();
}

}  // namespace server
