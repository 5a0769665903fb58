// ludo-server over TLS: a signed-in pair exchanges events; a client trusts only a certificate its CA
// signed for the name it dialled; a plain client against a TLS server fails cleanly.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "server/server_options.h"
#include "test_certificates.h"

namespace {

using nettest::NetWorld;

// Runs a TLS server with a freshly issued certificate and lets each test choose what a client
// trusts, which host it dials and whether it speaks TLS at all. Two CAs are made: one signs the
// server's certificate, the other serves as a wrong trust root. The tests then check event traffic
// over the encrypted link, the errors of refused or plain clients, the server's refusal of
// unusable files, and the command-line rules for listening. The last two groups call the server's
// own functions directly and need no client.
struct TlsWorld {
    // Declaration order matters: the CAs write into this folder, the server certificate is issued
    // by ca, and world's callback reads server. Destruction runs the other way, so the folder
    // outlives the world that uses its files.
    app::headless::TempFolder certs{"ludo-tls-"};
    nettest::TestCa ca{certs.path(), "ca"};
    nettest::TestCa otherCa{certs.path(), "other-ca"};
    nettest::TestCa::Issued server = ca.issue("server", "IP:127.0.0.1,DNS:localhost");
    NetWorld world{[this](server::ServerConfig& c) {
        c.tlsCertFile = server.certFile;
        c.tlsKeyFile = server.keyFile;
    }};

    platform::Device& device(const std::string& name, const std::string& caFile, bool tls = true,
                             const std::string& host = "127.0.0.1") {
        // For a TLS client, host is both the address dialled and the name the certificate has to
        // carry; caFile is the root it trusts.
        return world.addDevice(name, [&](services::net::LinkConfig& l) {
            l.tls = tls;
            l.caFile = caFile;
            l.host = host;
        });
    }

    // The sign-in's status, once it has an answer (within 10 s).
    platform::ServiceStatus signIn(platform::Device& d) {
        // Starts as a failure, so a sign-in that never answers can't be taken for a success.
        platform::ServiceStatus status =
            platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, "hung");
        bool done = false;
        NetWorld::backend(d).loginWithCustomId(nettest::kTitle, d.name(), true, [&](const platform::LoginResult& r) {
            status = r.status;
            done = true;
        });
        EXPECT_TRUE(world.until([&] { return done; }, 10)) << "no answer: the client hangs";
        return status;
    }
};

TEST(Tls, SignedInPlayersMeetInARoomAndTheirEventsCrossTheEncryptedLink) {
    TlsWorld t;
    auto& a = t.device("A", t.ca.certFile);
    // A dials the IP address and B the DNS name, so both alternative names of the certificate get
    // used.
    auto& b = t.device("B", t.ca.certFile, true, "localhost");
    t.world.online(a, "a");
    t.world.online(b, "b");
    nettest::RoomRecorder rb;
    // B listens before the room exists, so no event can arrive ahead of the recorder.
    NetWorld::rooms(b).addListener(&rb);
    platform::RoomOptions options;
    options.maxPlayers = 2;
    NetWorld::rooms(a).createRoom("R1", options);
    ASSERT_TRUE(t.world.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRoom("R1");
    ASSERT_TRUE(t.world.until([&] { return NetWorld::rooms(b).inRoom(); }));
    // Enough to span many TLS records and writes in flight.
    for (int i = 0; i < 2000; ++i) NetWorld::rooms(a).raiseEvent(50, std::to_string(i) + ";0");
    ASSERT_TRUE(t.world.until([&] { return rb.events.size() >= 2000; }, 20));
    // Order counts as well as number: event 0 must be "0;0" and event 1999 must be "1999;0".
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(rb.events[i].content, platform::EventContent(std::to_string(i) + ";0")) << i;
    // A goodbye over TLS ends the session at once: the other player hears the leave.
    const std::string idA = NetWorld::rooms(a).userId();
    // The user id was read beforehand because the device is not to be used after this. The 2 s
    // limit is what holds the leave to being prompt.
    t.world.removeDevice(a);
    EXPECT_TRUE(t.world.until([&] { return rb.has("left " + idA); }, 2));
}

// Both cases end in the same error text but fail different checks: the first has the right name
// and the wrong root, the second the right root and a name missing from the certificate.
TEST(Tls, AClientRefusesACertificateItCannotTrust) {
    struct Case {
        const char* what;
        bool otherCa;
        const char* host;
        const char* expect;
    };
    const Case cases[] = {
        {"signed by another CA", true, "127.0.0.1", "certificate verify failed"},
        {"issued for other names", false, "127.0.0.2", "certificate verify failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TlsWorld t;
        if (std::string(c.host) == "127.0.0.2") {
            // The server listens there too, so that only the name is wrong.
            t.world.stopServer();
            t.world.config.host = "127.0.0.2";
            t.world.startServer();
        }
        auto& d = t.device("A", c.otherCa ? t.otherCa.certFile : t.ca.certFile, true, c.host);
        const auto status = t.signIn(d);
        EXPECT_EQ(status.code, platform::ServiceErrorCode::Unavailable);
        EXPECT_NE(status.message.find(c.expect), std::string::npos) << status.message;
        EXPECT_TRUE(t.world.logged("TLS handshake failed")) << "the server sees the client give up";
    }
}

// A plain client never starts a handshake the server can complete, so the server logs a failed
// one, while the client reports an unreachable server, not a certificate error.
TEST(Tls, APlainClientAgainstATlsServerFailsCleanly) {
    TlsWorld t;
    auto& d = t.device("A", "", false);
    const auto status = t.signIn(d);
    EXPECT_EQ(status.code, platform::ServiceErrorCode::Unavailable);
    EXPECT_NE(status.message.find("Cannot reach the server"), std::string::npos) << status.message;
    EXPECT_TRUE(t.world.logged("TLS handshake failed"));
    // The server carries on: a TLS client signs in after it.
    auto& good = t.device("B", t.ca.certFile);
    EXPECT_TRUE(t.signIn(good).ok());
}

TEST(Tls, TheServerRefusesFilesItCannotUse) {
    TlsWorld t;
    // This pair is usable by itself; only joining its key to the main server's certificate is
    // wrong.
    const auto other = t.otherCa.issue("mismatch", "DNS:localhost");
    struct Case {
        std::string cert, key, expect;
    };
    const Case cases[] = {
        {t.server.certFile, "", "both a certificate and its private key"},
        {t.certs.path() + "/missing.pem", t.server.keyFile, "certificate"},
        {t.server.certFile, other.keyFile, "private key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cert + " " + c.key);
        asio::io_context io;
        server::ServerConfig config;
        // Port 0 lets the system pick a free port, so a port already in use can't be the cause of
        // the failure.
        config.port = 0;
        config.tlsCertFile = c.cert;
        config.tlsKeyFile = c.key;
        std::string error;
        EXPECT_FALSE(server::Server::create(io, config, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(Tls, OnlyTlsOrAnExplicitFlagLetsTheServerListenBeyondLoopback) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {{"--listen", "0.0.0.0:7450"}, false, "not a loopback address"},
        {{"--listen", "0.0.0.0:7450", "--insecure-listen"}, true, ""},
        {{"--listen", "0.0.0.0:7450", "--tls-cert", "c.pem", "--tls-key", "k.pem"}, true, ""},
        {{"--tls-cert", "c.pem"}, false, "--tls-cert needs --tls-key"},
        {{"--tls-key", "k.pem"}, false, "--tls-key needs --tls-cert"},
    };
    for (const Case& c : cases) {
        server::ServerOptions o;
        std::string error;
        EXPECT_EQ(server::parseServerOptions(c.args, o, error), c.ok) << c.args[0] << " " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_NE(server::serverUsage().find("--tls-cert FILE"), std::string::npos);
}

}  // namespace
