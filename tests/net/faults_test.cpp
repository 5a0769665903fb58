// What the server survives, and what the other players see: oversize and malformed frames, another
// protocol version, abrupt closes and frozen peers, bursts and slow consumers, drops inside and
// after the resume window, a restart, forged tokens and events that name another sender.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <thread>

#include "net_fixture.h"
#include "rules/match_codes.h"
#include "services/wire/backend_messages.h"
#include "services/wire/fields.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"

namespace {

using nettest::NetWorld;
using nettest::RoomRecorder;

// Two players in room "R": A created it, B joined.
struct InRoom {
    NetWorld& w;
    platform::Device& a;
    platform::Device& b;
    RoomRecorder ra, rb;
    std::string ida, idb;

    explicit InRoom(NetWorld& world, int seats = 4) : w(world), a(world.addDevice("A")), b(world.addDevice("B")) {
        ida = w.online(a, "a");
        idb = w.online(b, "b");
        NetWorld::rooms(a).addListener(&ra);
        NetWorld::rooms(b).addListener(&rb);
        platform::RoomOptions options;
        options.maxPlayers = seats;
        NetWorld::rooms(a).createRoom("R", options);
        EXPECT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
        NetWorld::rooms(b).joinRoom("R");
        EXPECT_TRUE(w.until([&] { return ra.has("entered " + idb) && NetWorld::rooms(b).inRoom(); }));
    }
    ~InRoom() {
        NetWorld::rooms(a).removeListener(&ra);
        NetWorld::rooms(b).removeListener(&rb);
    }
};

std::vector<uint8_t> rawFrame(uint32_t length, uint8_t version, uint8_t kind, std::vector<uint8_t> payload = {}) {
    wire::Writer w;
    w.u32(length);
    w.u8(version);
    w.u8(kind);
    for (uint8_t b : payload) w.u8(b);
    return w.bytes();
}

// Every refused frame ends the sender's session at once: it gets an error frame and is
// disconnected, the other player hears it leave, and the server goes on serving.
TEST(NetFaults, RefusedFramesDisconnectTheSenderAndTheOthersSeeItLeave) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const uint8_t event = static_cast<uint8_t>(wire::Kind::RoomRaiseEvent);
    const Case cases[] = {
        {"oversize event", rawFrame(2 + 5000, wire::kProtocolVersion, event, std::vector<uint8_t>(5000, 'x')),
         "over its size cap"},
        {"bad length", rawFrame(1, wire::kProtocolVersion, event), "length shorter than its header"},
        {"unknown kind", rawFrame(2, wire::kProtocolVersion, 250), "unknown frame kind"},
        {"truncated fields",
         rawFrame(2 + 3, wire::kProtocolVersion, static_cast<uint8_t>(wire::Kind::RoomJoin), {0, 0, 9}),
         "a malformed RoomJoin"},
        {"trailing bytes (a sender field)",
         rawFrame(2 + 3, wire::kProtocolVersion, static_cast<uint8_t>(wire::Kind::RoomLeave), {1, 2, 3}),
         "a malformed RoomLeave"},
        {"server-only kind", rawFrame(2, wire::kProtocolVersion, static_cast<uint8_t>(wire::Kind::RoomEventNotice)),
         "may not send RoomEventNotice"},
        {"other protocol version", rawFrame(2, 9, event), "speaks protocol version 3, the client 9"},
    };
    for (const auto& c : cases) {
        NetWorld w;
        InRoom room(w);
        NetWorld::link(room.a).writeRawForTest(c.bytes);
        ASSERT_TRUE(w.until([&] { return room.rb.has("left " + room.ida); })) << c.what;
        EXPECT_TRUE(w.logged(c.logged)) << c.what;
        EXPECT_TRUE(w.until([&] { return room.ra.has("disconnected 3"); })) << c.what;
        // The server still serves B.
        NetWorld::rooms(room.b).leaveRoom();
        EXPECT_TRUE(w.until([&] {
            return NetWorld::rooms(room.b).state() == platform::RoomClientState::ConnectedToMaster;
        })) << c.what;
    }
}

// A raw client of another protocol version hears which version the server speaks.
TEST(NetFaults, AClientOfAnotherVersionIsToldWhy) {
    NetWorld w;
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), w.config.port});
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {});
    hello[4] = wire::kProtocolVersion + 1;  // a later version's hello
    asio::write(s, asio::buffer(hello));
    s.non_blocking(true);
    std::vector<uint8_t> got;
    std::error_code ec;
    ASSERT_TRUE(w.until([&] {
        uint8_t buf[512];
        const std::size_t n = s.read_some(asio::buffer(buf), ec);
        got.insert(got.end(), buf, buf + n);
        return ec && ec != asio::error::would_block;
    }));
    EXPECT_EQ(ec, asio::error::eof);  // closed after the error frame
    const auto r = wire::decodeFrame(got);
    ASSERT_EQ(r.status, wire::DecodeStatus::Frame);
    ASSERT_EQ(r.frame.kind, wire::Kind::Error);
    const auto e = wire::readError(r.frame.payload);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, wire::ErrorCode::BadVersion);
    EXPECT_NE(e->message.find("protocol version 3"), std::string::npos) << e->message;
}

// A short drop costs nothing: events sent both ways while the socket is gone arrive afterwards,
// once each and in order, and nobody sees the player leave.
TEST(NetFaults, ADropInsideTheResumeWindowLosesNothing) {
    NetWorld w;
    InRoom room(w);
    int next = 0;
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(w.until([&] { return NetWorld::link(room.a).connected(); }));
        NetWorld::link(room.a).cutForTest(0.05);
        for (int i = 0; i < 20; ++i, ++next) {
            NetWorld::rooms(room.a).raiseEvent(50, std::to_string(next));
            NetWorld::rooms(room.b).raiseEvent(51, std::to_string(next));
            w.frame();
        }
    }
    ASSERT_TRUE(w.until(
        [&] { return room.rb.events.size() == std::size_t(next) && room.ra.events.size() == std::size_t(next); }));
    for (int i = 0; i < next; ++i) {
        EXPECT_EQ(room.rb.events[i].content, platform::EventContent(std::to_string(i)));
        EXPECT_EQ(room.ra.events[i].content, platform::EventContent(std::to_string(i)));
    }
    EXPECT_FALSE(room.rb.has("left " + room.ida));
    EXPECT_FALSE(room.ra.has("disconnected 2"));
    EXPECT_GE(NetWorld::link(room.a).resumes(), 5);
    EXPECT_TRUE(w.logged("resumed its session"));
}

// After the window the leaver rules apply: the others see the player leave, and the player hears
// that it was out too long.
TEST(NetFaults, ADropLongerThanTheWindowEndsTheSession) {
    NetWorld w;
    InRoom room(w);
    NetWorld::rooms(room.a).setBackgroundTimeout(0.5f);
    w.frames(3);
    NetWorld::link(room.a).cutForTest(1.5);
    ASSERT_TRUE(w.until([&] { return room.rb.has("left " + room.ida); }, 5));
    ASSERT_TRUE(w.until([&] { return room.ra.has("disconnected 2"); }, 5));  // BackgroundTimeout
    EXPECT_FALSE(NetWorld::rooms(room.a).inRoom());
}

// A frozen process (not even its heartbeats) is found within the peer time-out and treated as a
// drop: after the resume window the others see it leave.
TEST(NetFaults, AFrozenPeerIsFoundWithinThePeerTimeOut) {
    NetWorld w([](server::ServerConfig& c) { c.peerTimeoutSeconds = 1.0; });
    InRoom room(w);
    NetWorld::rooms(room.a).setBackgroundTimeout(0.5f);
    w.frames(3);
    w.frozen.insert(&room.a);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.until([&] { return w.logged("silent for"); }, 5));
    const double found = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(found, 1.6);
    ASSERT_TRUE(w.until([&] { return room.rb.has("left " + room.ida); }, 5));
}

// The others hear that a silent player is away as soon as the server finds it silent (the peer
// time-out: 8 s by default, so the mark is up within 10 s of the silence), and that it is back when
// its session resumes; nobody hears it leave.
TEST(NetFaults, ASilentPlayerIsAnnouncedAwayWithinThePeerTimeOutAndBackWhenItResumes) {
    EXPECT_LE(server::ServerConfig{}.peerTimeoutSeconds + 1.0, 10.0);
    NetWorld w([](server::ServerConfig& c) { c.peerTimeoutSeconds = 1.0; });
    InRoom room(w);
    NetWorld::rooms(room.a).setBackgroundTimeout(300);
    w.frames(3);
    auto heard = [&](uint8_t code) {
        return std::any_of(room.rb.serviceEvents.begin(), room.rb.serviceEvents.end(), [&](const auto& e) {
            return e.code == code && e.content == platform::EventContent(room.ida);
        });
    };
    w.frozen.insert(&room.a);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.until([&] { return heard(rules::codes::PlayerAway); }, 5));
    EXPECT_LE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    w.frozen.clear();
    ASSERT_TRUE(w.until([&] { return heard(rules::codes::PlayerBack); }, 5));
    EXPECT_FALSE(room.rb.has("left " + room.ida));
}

TEST(NetFaults, ABurstOfFiveThousandEventsArrivesWholeAndInOrder) {
    NetWorld w;
    InRoom room(w);
    for (int i = 0; i < 5000; ++i) NetWorld::rooms(room.a).raiseEvent(50, std::to_string(i) + ";1");
    ASSERT_TRUE(w.until([&] { return room.rb.events.size() >= 5000; }, 20));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(room.rb.events[i].content, platform::EventContent(std::to_string(i) + ";1"));
    EXPECT_TRUE(room.ra.events.empty());
}

// A consumer that takes nothing is cut off with a log line once its queue is full; it is never
// buffered without limit, and the sender goes on.
TEST(NetFaults, ASlowConsumerIsDisconnectedNotBufferedWithoutLimit) {
    NetWorld w([](server::ServerConfig& c) { c.outgoingByteCap = 64 * 1024; });
    InRoom room(w);
    w.frozen.insert(&room.b);
    for (int i = 0; i < 20000 && !w.logged("slow consumer"); ++i) {
        NetWorld::rooms(room.a).raiseEvent(50, std::string(40, 'x'));
        if (i % 100 == 0) w.frame();
    }
    ASSERT_TRUE(w.until([&] { return w.logged("slow consumer"); }));
    ASSERT_TRUE(w.until([&] { return room.ra.has("left " + room.idb); }));
    EXPECT_TRUE(NetWorld::rooms(room.a).inRoom());
}

// A peer that is never idle and never acknowledges of its own accord (it only answers the
// server's heartbeats) still has its replay ring emptied every beat or two: the server asks a busy
// peer too, so that what it holds for a resume stays about one beat of traffic.
TEST(NetFaults, ABusyPeerThatNeverAcknowledgesHasItsReplayRingTrimmedEveryBeat) {
    NetWorld w([](server::ServerConfig& c) { c.peerTimeoutSeconds = 1.0; });  // a beat of 0.25 s
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), w.config.port});
    std::vector<uint8_t> out, in;
    wire::appendHello(out, {});
    asio::write(s, asio::buffer(out));
    s.non_blocking(true);
    uint64_t received = 0;
    std::size_t most = 0;
    // Until 300 replies have come (a few seconds), however slowly this machine runs the loop.
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t id = 1; received < 300 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60); ++id) {
        // A reply, which is a sequenced frame, every few milliseconds.
        out.clear();
        wire::BackendCall call;
        call.id = id;
        wire::appendBackendCall(out, call);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        w.pollServer();
        uint8_t buf[4096];
        std::error_code ec;
        for (std::size_t n; (n = s.read_some(asio::buffer(buf), ec)) > 0 && !ec;) in.insert(in.end(), buf, buf + n);
        std::size_t used = 0;
        for (wire::DecodeResult r;
             (r = wire::decodeFrame(std::span<const uint8_t>(in).subspan(used))).status == wire::DecodeStatus::Frame;
             used += r.consumed) {
            if (wire::isSequenced(r.frame.kind)) ++received;
            if (r.frame.kind == wire::Kind::Ping) wire::appendHeartbeat(out, wire::Kind::Pong, received);
        }
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
        asio::write(s, asio::buffer(out), ec);
        ASSERT_FALSE(ec) << ec.message();
        if (received > 50) most = std::max(most, w.srv->stats().replayFrames);
    }
    ASSERT_GE(received, 300u);
    // Without the server's asking, the ring would hold nearly all of them.
    EXPECT_LT(most, 150u);
}

// A restart keeps the records; clients see the connection-lost path, and sign in again to the same
// account (their old session ticket is still good: the signing key is kept too).
TEST(NetFaults, AServerRestartKeepsRecordsAndClientsSeeTheConnectionLost) {
    NetWorld w;
    InRoom room(w);
    bool written = false;
    NetWorld::backend(room.a).updateUserData({{"TotalEarnings", "777"}}, platform::UserDataPermission::Public,
                                             [&](const platform::ServiceStatus& s) { written = s.ok(); });
    ASSERT_TRUE(w.until([&] { return written; }));
    w.stopServer();
    ASSERT_TRUE(w.until([&] { return room.ra.has("disconnected 3") && room.rb.has("disconnected 3"); }));
    w.startServer();
    platform::UserDataResult seen;
    bool read = false;
    NetWorld::backend(room.a).getUserData("", [&](const platform::UserDataResult& r) {
        seen = r;
        read = true;
    });
    ASSERT_TRUE(w.until([&] { return read; }));
    ASSERT_TRUE(seen.status.ok()) << seen.status.message;
    EXPECT_EQ(seen.data.at("TotalEarnings"), "777");
    EXPECT_EQ(w.signIn(room.a, "a"), room.ida);
}

TEST(NetFaults, ForgedAndForeignTokensAreRefused) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    const std::string ida = w.signIn(a, "a");
    w.signIn(b, "b");
    const std::string tokenB = w.roomToken(b);
    RoomRecorder ra;
    NetWorld::rooms(a).addListener(&ra);
    for (const std::string& token : {std::string("forged"), tokenB, tokenB.substr(0, tokenB.size() - 2) + "AA"}) {
        ra.lines.clear();
        NetWorld::rooms(a).connect(NetWorld::roomSettings(ida, token));
        ASSERT_TRUE(w.until([&] { return !ra.lines.empty(); }));
        EXPECT_EQ(ra.lines.front(), "disconnected 1");  // AuthenticationFailed
    }
    NetWorld::rooms(a).removeListener(&ra);
}

// The server stamps the sender: content that names another player changes nothing about who sent it.
TEST(NetFaults, AnEventNamingAnotherSenderIsStampedWithItsRealSender) {
    NetWorld w;
    InRoom room(w);
    NetWorld::rooms(room.a).raiseEvent(175, ";D;" + room.idb);
    ASSERT_TRUE(w.until([&] { return !room.rb.events.empty(); }));
    EXPECT_EQ(room.rb.events[0].senderActor, NetWorld::rooms(room.a).localActorNumber());
    EXPECT_NE(room.rb.events[0].senderActor, NetWorld::rooms(room.b).localActorNumber());
}

}  // namespace
