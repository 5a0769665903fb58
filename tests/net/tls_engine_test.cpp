// The server's TLS engine against a real OpenSSL client over memory, the ciphertext cut into odd
// pieces both ways: the handshake, data each way, the peer's goodbye, and garbage after a handshake.
#include "server/tls_engine.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless/temp_folder.h"
#include "services/net/asio.h"
#include "services/net/tls.h"
#include "test_certificates.h"
// clang-format off
#include <asio/ssl.hpp>
// clang-format on

namespace {

using Bytes = std::vector<uint8_t>;

// An OpenSSL client on a memory BIO pair: what it writes is taken with drain(), what it reads is given with feed().
struct MemoryClient {
    explicit MemoryClient(const std::string& caFile) {
        ctx.reset(SSL_CTX_new(TLS_client_method()));
        SSL_CTX_load_verify_locations(ctx.get(), caFile.c_str(), nullptr);
        // With peer verification on, the client's handshake fails unless the server's certificate
        // leads back to the CA in `caFile`.
        SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
        ssl.reset(SSL_new(ctx.get()));
        BIO_new_bio_pair(&inner, 0, &outer, 0);
        // One BIO serves both directions, and the SSL object takes it over: `inner` is freed with
        // `ssl`. Only `outer`, the test's end, is left for the destructor to free.
        SSL_set_bio(ssl.get(), inner, inner);
        SSL_set_connect_state(ssl.get());
        SSL_set_tlsext_host_name(ssl.get(), "localhost");
        // The name above is only announced to the server; this call makes the client check it
        // against the certificate, so it must match the DNS:localhost that EngineWorld has issued.
        SSL_set1_host(ssl.get(), "localhost");
    }
    ~MemoryClient() { BIO_free(outer); }

    Bytes drain() {
        Bytes out;
        char buf[4096];
        int n;
        while ((n = BIO_read(outer, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
        return out;
    }
    void feed(const Bytes& b) {
        // The engine often has nothing to answer, and an empty vector's data() may be null.
        if (b.empty()) return;
        // A short write means the pair's buffer is full and ciphertext would be lost, so it ends
        // the test step here. ASSERT needs a function that returns void.
        ASSERT_EQ(BIO_write(outer, b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    }
    // Drives the client: handshake, then reads what came; returns the plaintext read.
    std::string step() {
        // SSL_read also carries the handshake forward while it is unfinished, so one loop serves
        // both phases. It stops on any result that is not positive without asking why; a failed
        // handshake shows only in connected() staying false.
        std::string got;
        char buf[4096];
        int n;
        while ((n = SSL_read(ssl.get(), buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
        return got;
    }
    bool connected() const { return SSL_is_init_finished(ssl.get()) == 1; }

    // A unique_ptr whose deleter is a function pointer cannot be default-constructed, so both
    // start as null with their deleter and the constructor fills them with reset().
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx{nullptr, SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl{nullptr, SSL_free};
    BIO* inner = nullptr;
    BIO* outer = nullptr;
};

// The members are initialised in the order they are declared, and each needs earlier ones: the
// folder, the CA in it, the certificate it issues, the context from those files, the engine from
// the context. `error` must stand before `context`, which is handed it.
struct EngineWorld {
    app::headless::TempFolder certs{"ludo-tls-engine-"};
    nettest::TestCa ca{certs.path(), "ca"};
    nettest::TestCa::Issued issued = ca.issue("server", "DNS:localhost");
    std::string error;
    std::unique_ptr<asio::ssl::context> context =
        services::net::makeServerTlsContext(issued.certFile, issued.keyFile, error);
    std::unique_ptr<server::TlsEngine> engine = server::TlsEngine::accept(context->native_handle());
    MemoryClient client{ca.certFile};
    std::string plainAtServer;

    // Gives the engine `cipher` in pieces of 1, 2, 3... bytes; what it answers goes to the client.
    server::TlsEngine::Status toServer(const Bytes& cipher) {
        Bytes plain, out;
        std::size_t at = 0, piece = 1;
        server::TlsEngine::Status status = server::TlsEngine::Status::Ok;
        // Growing pieces cut the records at shifting places: the third piece holds bytes 4 to 6,
        // so the first record's five-byte header arrives over three calls. The first status other
        // than Ok ends the loop and is returned, the rest staying unread; empty input returns Ok.
        while (at < cipher.size() && status == server::TlsEngine::Status::Ok) {
            const std::size_t n = std::min(piece++, cipher.size() - at);
            status = engine->receive(std::span<const uint8_t>(cipher).subspan(at, n), plain, out, error);
            at += n;
        }
        plainAtServer.append(plain.begin(), plain.end());
        client.feed(out);
        return status;
    }
    void handshake() {
        // Each round takes the client's output to the engine and the engine's answer back. With
        // TLS 1.3 the first round carries the hello and the server's reply, the second the
        // client's finish. The cap of six turns a stalled handshake into a failed assertion
        // instead of an endless loop.
        for (int round = 0; round < 6 && !(client.connected() && engine->handshakeDone()); ++round) {
            client.step();
            ASSERT_EQ(toServer(client.drain()), server::TlsEngine::Status::Ok) << error;
        }
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(engine->handshakeDone());
    }
};

TEST(TlsEngine, DataCrossesBothWaysInPiecesOfAnySize) {
    EngineWorld w;
    ASSERT_TRUE(w.context && w.engine) << w.error;
    w.handshake();
    const std::string hello(20000, 'h');                        // more than one record
    for (std::size_t at = 0; at < hello.size(); at += 10000) {  // the client's own buffer holds 17 KiB
        // Each write has to be drained before the next: 20000 bytes at once would not fit the
        // buffer, and SSL_write would not report them as written.
        ASSERT_EQ(SSL_write(w.client.ssl.get(), hello.data() + at, 10000), 10000);
        ASSERT_EQ(w.toServer(w.client.drain()), server::TlsEngine::Status::Ok) << w.error;
    }
    EXPECT_EQ(w.plainAtServer, hello);

    Bytes out;
    const std::string answer = "a frame for the client";
    ASSERT_TRUE(
        w.engine->send(std::span(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()), out, w.error));
    w.client.feed(out);
    EXPECT_EQ(w.client.step(), answer);
}

TEST(TlsEngine, ThePeersGoodbyeClosesAndOursReachesThePeer) {
    EngineWorld w;
    w.handshake();
    Bytes out;
    w.engine->close(out);
    w.client.feed(out);
    // The client notices the goodbye only by reading, so the step is needed although its text is
    // dropped.
    w.client.step();
    EXPECT_EQ(SSL_get_shutdown(w.client.ssl.get()) & SSL_RECEIVED_SHUTDOWN, SSL_RECEIVED_SHUTDOWN);
    // Nothing is sent after the goodbye.
    Bytes after;
    // A send after the close still reports success; the empty output is what shows that the text
    // was dropped.
    EXPECT_TRUE(w.engine->send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("x"), 1), after, w.error));
    EXPECT_TRUE(after.empty());

    // The first engine has already closed, so the other direction needs a fresh pair.
    EngineWorld v;
    v.handshake();
    SSL_shutdown(v.client.ssl.get());
    EXPECT_EQ(v.toServer(v.client.drain()), server::TlsEngine::Status::Closed);
}

TEST(TlsEngine, GarbageFailsWithAReasonBeforeAndAfterTheHandshake) {
    const Bytes garbage(64, 0x17);
    {
        EngineWorld w;
        EXPECT_EQ(w.toServer(garbage), server::TlsEngine::Status::Failed);
        EXPECT_NE(w.error.find("handshake"), std::string::npos) << w.error;
        EXPECT_FALSE(w.engine->handshakeDone());
    }
    {
        EngineWorld w;
        w.handshake();
        // The reason's wording is checked only for the handshake case; here it just has to be
        // there.
        EXPECT_EQ(w.toServer(garbage), server::TlsEngine::Status::Failed);
        EXPECT_FALSE(w.error.empty());
    }
}

}  // namespace
