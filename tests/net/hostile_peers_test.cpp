// Peers that never become players: what they can hold before Hello, and how fast they are gone.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <thread>

#include "net_fixture.h"
#include "services/wire/fields.h"
#include "services/wire/frame.h"
#include "services/wire/session_messages.h"

namespace {

using nettest::NetWorld;

// A raw socket to the world's server, read without blocking between the world's frames.
struct RawPeer {
    asio::io_context io;
    asio::ip::tcp::socket s{io};
    std::vector<uint8_t> got;
    std::error_code ended;

    explicit RawPeer(uint16_t port) {
        s.connect({asio::ip::make_address("127.0.0.1"), port});
        s.non_blocking(true);
    }
    void write(const std::vector<uint8_t>& bytes) {
        std::error_code ec;
        asio::write(s, asio::buffer(bytes), ec);
    }
    // Reads what is there; true once the server has closed the connection.
    bool closed() {
        for (;;) {
            uint8_t buf[4096];
            std::error_code ec;
            const std::size_t n = s.read_some(asio::buffer(buf), ec);
            got.insert(got.end(), buf, buf + n);
            if (ec == asio::error::would_block) return false;
            if (ec) {
                ended = ec;
                return true;
            }
        }
    }
    std::optional<wire::ErrorFrame> error() const {
        const auto r = wire::decodeFrame(got);
        if (r.status != wire::DecodeStatus::Frame || r.frame.kind != wire::Kind::Error) return std::nullopt;
        return wire::readError(r.frame.payload);
    }
};

std::vector<uint8_t> header(uint32_t length, wire::Kind kind) {
    wire::Writer w;
    w.u32(length);
    w.u8(wire::kProtocolVersion);
    w.u8(static_cast<uint8_t>(kind));
    return w.bytes();
}

// Before Hello a peer is nobody: a frame header announcing more than a Hello needs, or any other
// kind, is refused from the header alone, before a byte of its payload is taken.
TEST(HostilePeers, BeforeHelloOnlyASmallHelloIsTaken) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        wire::ErrorCode code;
    };
    const Case cases[] = {
        {"a 4 MiB backend call", header(4u << 20, wire::Kind::BackendCall), wire::ErrorCode::ProtocolViolation},
        {"a 60 KiB Hello", header(60u << 10, wire::Kind::Hello), wire::ErrorCode::Oversize},
        {"a room request", header(2, wire::Kind::RoomJoinLobby), wire::ErrorCode::ProtocolViolation},
    };
    for (const Case& c : cases) {
        NetWorld w;
        RawPeer p(w.config.port);
        p.write(c.bytes);
        ASSERT_TRUE(w.until([&] { return p.closed(); })) << c.what;
        const auto e = p.error();
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->code, c.code) << c.what << ": " << e->message;
    }
}

// Connecting and saying nothing, or sending a Hello a byte at a time forever, holds a connection
// only until the Hello deadline, whatever bytes keep coming.
TEST(HostilePeers, NoHelloWithinTheDeadlineCloses) {
    NetWorld w([](server::ServerConfig& c) { c.helloTimeoutSeconds = 0.4; });
    RawPeer silent(w.config.port);
    RawPeer dribbling(w.config.port);
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {});
    std::size_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.until(
        [&] {
            if (at < hello.size() - 1) dribbling.write({hello[at++]});
            return silent.closed() && dribbling.closed();
        },
        3));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
    EXPECT_TRUE(w.logged("no Hello within 0.4 s"));
}

// After Hello a frame still has a deadline from its first byte: dribbling one large frame keeps the
// connection busy but not silent, and it is closed all the same.
TEST(HostilePeers, AFrameDribbledForeverIsCutAtItsDeadline) {
    NetWorld w([](server::ServerConfig& c) { c.frameTimeoutSeconds = 0.5; });
    platform::Device& d = w.addDevice("A");
    w.signIn(d, "a");
    NetWorld::link(d).writeRawForTest(header(2 + 100000, wire::Kind::BackendCall));
    ASSERT_TRUE(w.until(
        [&] {
            NetWorld::link(d).writeRawForTest(std::vector<uint8_t>(16, 0));
            return w.logged("a frame took over 0.5 s to arrive");
        },
        3));
}

// Connections past the per-address cap are closed at once, with one log line for the burst; the
// ones within the cap are served.
TEST(HostilePeers, ConnectionsPastThePerAddressCapAreClosedAndLoggedOnce) {
    NetWorld w([](server::ServerConfig& c) { c.maxConnectionsPerAddress = 3; });
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 10; ++i) peers.push_back(std::make_unique<RawPeer>(w.config.port));
    ASSERT_TRUE(w.until([&] {
        int closed = 0;
        for (auto& p : peers) closed += p->closed();
        return closed == 7;
    }));
    int lines = 0;
    for (const auto& l : w.serverLog) lines += l.find("was refused: 3 open from that address") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // One of the first three still gets its session.
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {});
    peers[0]->write(hello);
    ASSERT_TRUE(w.until([&] { return !peers[0]->got.empty() || peers[0]->closed(); }));
    const auto r = wire::decodeFrame(peers[0]->got);
    ASSERT_EQ(r.status, wire::DecodeStatus::Frame);
    EXPECT_EQ(r.frame.kind, wire::Kind::Welcome);
}

// A client may ask for a long background time-out, but not longer than the server's ceiling: a
// session that asked for an hour and hung up is gone after the ceiling, and its room with it.
TEST(HostilePeers, TheBackgroundTimeOutAClientAsksForHasACeiling) {
    NetWorld w([](server::ServerConfig& c) {
        c.defaultBackgroundTimeout = 0.2f;
        c.maxBackgroundTimeout = 0.5f;
    });
    platform::Device& a = w.addDevice("A");
    w.online(a, "a");
    NetWorld::rooms(a).setBackgroundTimeout(3600);
    NetWorld::rooms(a).createRoom("R", {});
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::link(a).cutForTest(30);
    EXPECT_TRUE(w.until([&] { return w.logged("no resume within the time-out"); }, 4));
}

// A burst of big events is the sender's problem: the server drops what is over the sender's limit
// and tells it so, the other player of the room stays connected (it is not cut off as a slow
// consumer for a burst it did not send), and the log has one line for the burst.
TEST(HostilePeers, ABurstOfBigEventsIsRefusedToItsSenderAndCutsNobodyElseOff) {
    NetWorld w([](server::ServerConfig& c) { c.eventsPerSecond = server::ServerConfig::kEventsPerSecond; });
    platform::Device& a = w.addDevice("A");
    platform::Device& b = w.addDevice("B");
    const std::string ida = w.online(a, "a");
    w.online(b, "b");
    nettest::RoomRecorder rb;
    NetWorld::rooms(b).addListener(&rb);
    NetWorld::rooms(a).createRoom("R", {});
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRoom("R");
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(b).inRoom(); }));
    w.frozen.insert(&b);  // B reads nothing while the burst goes on
    for (int i = 0; i < 400; ++i) NetWorld::rooms(a).raiseEvent(50, std::string(4000, 'x'));
    w.frames(30);
    w.frozen.erase(&b);
    ASSERT_TRUE(w.until([&] { return rb.events.size() >= 64; }));
    w.frames(30);
    EXPECT_LT(rb.events.size(), 100u);
    EXPECT_FALSE(w.logged("slow consumer"));
    EXPECT_FALSE(rb.has("left " + ida));
    int lines = 0;
    for (const auto& l : w.serverLog) lines += l.find("room events of a session") != std::string::npos;
    EXPECT_EQ(lines, 1);
    bool told = false;
    for (const auto& l : w.traces["A"]) told = told || l.find("Too many room events") != std::string::npos;
    EXPECT_TRUE(told);
    // The honest rate goes on working for the sender.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::size_t before = rb.events.size();
    NetWorld::rooms(a).raiseEvent(51, std::string("a move"));
    ASSERT_TRUE(w.until([&] { return rb.events.size() > before; }));
    EXPECT_EQ(rb.events.back().code, 51);
    NetWorld::rooms(b).removeListener(&rb);
}

}  // namespace
