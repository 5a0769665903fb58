// Attacks on a ludo-server in a process of its own, while two honest players of one room exchange a
// move every 50 ms: what the honest players see (every move, and its delay), what the server's CPU,
// memory and log do over each attack, and what each attacker hears.
#include <gtest/gtest.h>

#include <memory>

#include "raw_client.h"
#include "server_process.h"
#include "services/wire/fields.h"

namespace {

using nettest::NetWorld;
using proctest::HonestPair;
using proctest::PhaseFigures;
using proctest::RawClient;
using proctest::ServerProcess;

// The server's share of a core an attack may cost while it is held back (the loop's own work and
// the honest players' are a few per cent).
constexpr double kCheapAttack = 0.5;

TEST(AttacksOnAServerProcess, HonestPlayersPlayOnWhileEachAttackIsHeldBack) {
    ServerProcess srv;
    ASSERT_TRUE(srv.up()) << "ludo-server did not start";
    NetWorld w;
    w.config.port = srv.port;  // the devices reach the process, not the world's own server
    HonestPair honest(w, srv);
    platform::RoomOptions o;
    o.maxPlayers = 4;

    honest.phase("no attack", 1);
    const long rssBefore = srv.rssKb();

    // Hoarders: frame headers announcing 4 MiB before any Hello, then 60 KB of it.
    {
        asio::io_context io;
        std::vector<std::unique_ptr<asio::ip::tcp::socket>> hoarders;
        wire::Writer h;
        h.u32(4u << 20);
        h.u8(wire::kProtocolVersion);
        h.u8(static_cast<uint8_t>(wire::Kind::Hello));
        std::vector<uint8_t> bytes = h.bytes();
        bytes.resize(60 * 1024, 'x');
        for (int i = 0; i < 100; ++i) {
            hoarders.push_back(std::make_unique<asio::ip::tcp::socket>(io));
            std::error_code ec;
            hoarders.back()->connect({asio::ip::make_address("127.0.0.1"), srv.port}, ec);
            if (!ec) asio::write(*hoarders.back(), asio::buffer(bytes), ec);
        }
        const PhaseFigures f = honest.phase("100 pre-Hello hoarders", 1);
        EXPECT_LT(f.peakRssKb - rssBefore, 16 * 1024) << "the hoarders' 4 MiB frames are held";
        EXPECT_LT(f.cpuShare, kCheapAttack);
        // And 100 that say nothing at all (until the Hello deadline): what each one costs.
        std::vector<std::unique_ptr<RawClient>> silent;
        for (int i = 0; i < 100; ++i) silent.push_back(std::make_unique<RawClient>(srv.port, "127.0.0.3"));
        const PhaseFigures s = honest.phase("100 silent before Hello", 1);
        const double each = double(s.rssKb - f.rssKb) / 100;
        std::printf("memory of a connection before its Hello: %.1f KiB\n", each);
        testing::Test::RecordProperty("KiB a connection before Hello", std::to_string(each));
        EXPECT_LT(each, 64);
    }

    // A session dribbles a frame of 4 MiB in pieces of 1 KiB: each piece joins the frame in place,
    // so the server's work is the bytes, not the bytes again for every piece.
    {
        RawClient dribbler(srv.port, "127.0.0.4");
        ASSERT_TRUE(dribbler.hello());
        wire::Writer h;
        h.u32(static_cast<uint32_t>(wire::kBackendFrameCap));
        h.u8(wire::kProtocolVersion);
        h.u8(static_cast<uint8_t>(wire::Kind::BackendCall));
        dribbler.write(h.bytes());
        const std::vector<uint8_t> piece(1024, 0x55);
        int pieces = 0;
        const PhaseFigures f = honest.phase(
            "a 4 MiB frame in 1 KiB pieces", 1,
            [&] {
                for (int i = 0; i < 8 && pieces < 3072; ++i, ++pieces) dribbler.write(piece);
            },
            [&] { return pieces >= 3072; });
        EXPECT_LT(f.cpuShare, kCheapAttack);
        EXPECT_LT(f.peakRssKb - rssBefore, 16 * 1024);
    }

    // A reader that never reads but acknowledges what it asked for: it asks again and again for its
    // own record of 640 KB through a receive buffer of 4 KB. The server holds at most its outgoing
    // cap for it, whether or not a write is pending, and cuts it off.
    {
        RawClient slow(srv.port, "127.0.0.2", 4096);
        ASSERT_TRUE(slow.hello());
        ASSERT_TRUE(slow.signIn(nettest::kTitle, "slow-reader"));
        wire::backend::UpdateUserData big;
        for (int i = 0; i < 64; ++i) big.data["k" + std::to_string(i)] = std::string(10000, 'r');
        const auto stored = slow.call(big);
        ASSERT_TRUE(stored && stored->status.ok()) << (stored ? stored->status.message : "no reply");
        const uint64_t read = slow.received();
        std::vector<proctest::Clock::time_point> asked;
        const long rss = srv.rssKb();
        const PhaseFigures f = honest.phase(
            "a reader that never reads", 1,
            [&] {
                const auto now = proctest::Clock::now();
                if (!asked.empty() && now - asked.back() < std::chrono::milliseconds(20)) return;
                slow.send(wire::backend::GetUserData{});
                asked.push_back(now);
                // Only replies surely sent are acknowledged (an acknowledgement of more is refused).
                const auto answered = std::count_if(asked.begin(), asked.end(),
                                                    [&](auto at) { return now - at > std::chrono::seconds(2); });
                slow.acknowledge(read + static_cast<uint64_t>(answered));
            },
            [&] { return srv.linesWith("is a slow consumer") > 0; });
        EXPECT_EQ(srv.linesWith("is a slow consumer"), 1);
        EXPECT_EQ(srv.linesWith("not taken; disconnected"), 1);
        EXPECT_EQ(srv.linesWith("acknowledging frames never sent"), 0);
        EXPECT_LT(f.peakRssKb - rss, 16 * 1024) << "the server held what the reader never took";
        EXPECT_LT(f.cpuShare, kCheapAttack);
    }

    // A burst of 4 KB events in the honest players' own room: refused to its sender beyond its
    // rate, and the honest players, who get what passed, are not cut off for a burst they did not send.
    {
        platform::Device& burster = w.addDevice("burster");
        w.online(burster, "burster");
        NetWorld::rooms(burster).joinRoom("H");
        ASSERT_TRUE(w.until([&] { return NetWorld::rooms(burster).inRoom(); }));
        bool sent = false;
        const PhaseFigures f = honest.phase("a burst in the players' room", 1, [&] {
            if (sent) return;
            sent = true;
            for (int i = 0; i < 400; ++i) NetWorld::rooms(burster).raiseEvent(61, std::string(4000, 'x'));
        });
        EXPECT_EQ(srv.linesWith("room events of a session"), 1);
        EXPECT_TRUE(std::any_of(w.traces["burster"].begin(), w.traces["burster"].end(), [](const std::string& l) {
            return l.find("Too many room events") != std::string::npos;
        })) << "the burster is not told";
        EXPECT_LT(f.cpuShare, kCheapAttack);
        NetWorld::rooms(burster).leaveRoom();
        ASSERT_TRUE(w.until([&] { return !NetWorld::rooms(burster).inRoom(); }));
    }

    // A guesser of private-room codes: past its free guesses it waits, even for the right code.
    platform::Device& g = w.addDevice("G");
    w.online(g, "guesser");
    struct Guesses : platform::RoomListener {
        int notFound = 0, busy = 0;
        bool answered = false;
        void onJoinRoomFailed(const platform::ServiceStatus& s) override {
            notFound += s.code == platform::ServiceErrorCode::RoomNotFound;
            busy += s.code == platform::ServiceErrorCode::Busy;
            answered = true;
        }
        void onJoinedRoom() override { answered = true; }
    } guesses;
    NetWorld::rooms(g).addListener(&guesses);
    int guess = 0;
    const PhaseFigures guessing = honest.phase(
        "room-code guesser", 1,
        [&] {
            if (guess && !guesses.answered) return;
            guesses.answered = false;
            NetWorld::rooms(g).joinRoom(std::to_string(10000000 + guess++));
        },
        [&] { return guesses.busy > 0; });
    NetWorld::rooms(g).removeListener(&guesses);
    EXPECT_LE(guesses.notFound, 11);  // ten free, and the one that starts the wait
    EXPECT_GT(guesses.busy, 0);
    EXPECT_EQ(srv.linesWith("names that no room has"), 1);
    EXPECT_LT(guessing.cpuShare, kCheapAttack);

    // A flood of 4 KB events in another room: dropped at its sender beyond its rate.
    platform::Device& f = w.addDevice("F");
    platform::Device& f2 = w.addDevice("F2");
    w.online(f, "flooder");
    w.online(f2, "flooder-2");
    NetWorld::rooms(f).createRoom("F", o);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(f).inRoom(); }));
    NetWorld::rooms(f2).joinRoom("F");
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(f2).inRoom(); }));
    const PhaseFigures flood = honest.phase("4 KB event flood", 2, [&] {
        for (int i = 0; i < 50; ++i) NetWorld::rooms(f).raiseEvent(61, std::string(4000, 'x'));
    });
    // The flooder is told; the log holds the burst in the players' room and, within its quiet
    // period, at most one line counting what followed (this flood among it), never a line an event.
    EXPECT_TRUE(std::any_of(w.traces["F"].begin(), w.traces["F"].end(),
                            [](const std::string& l) { return l.find("Too many room events") != std::string::npos; }));
    EXPECT_LE(srv.linesWith("room events of a session"), 2);
    EXPECT_LT(flood.cpuShare, kCheapAttack);

    // Wrong passwords: the account waits past its free tries, with a clear answer.
    platform::Device& p = w.addDevice("P");
    bool registered = false;
    NetWorld::backend(p).registerWithEmail(nettest::kTitle, "victim@example.org", "secret6", "",
                                           [&](const platform::LoginResult& r) {
                                               EXPECT_TRUE(r.status.ok()) << r.status.message;
                                               registered = true;
                                           });
    ASSERT_TRUE(w.until([&] { return registered; }, 20));
    int wrong = 0, refused = 0;
    bool waiting = false;
    honest.phase(
        "password guesser", 1,
        [&] {
            if (waiting) return;
            waiting = true;
            NetWorld::backend(p).loginWithEmail(nettest::kTitle, "victim@example.org", "guess" + std::to_string(wrong),
                                                [&](const platform::LoginResult& r) {
                                                    wrong +=
                                                        r.status.code == platform::ServiceErrorCode::InvalidCredentials;
                                                    refused += r.status.code == platform::ServiceErrorCode::Busy;
                                                    waiting = false;
                                                });
        },
        [&] { return refused > 0; });
    EXPECT_LE(wrong, 8);  // five free, then a wait that doubles from 1 s
    EXPECT_GT(refused, 0);

    honest.expectStillTogether();
    EXPECT_EQ(srv.linesWith("is a slow consumer"), 1);  // the reader that never read, nobody else
}

// Connections past the descriptors the server may open: it stops accepting for a while, longer
// each time (not a loop at full speed), logs the burst once, keeps serving its players, and
// accepts again once descriptors are free.
TEST(AttacksOnAServerProcess, OutOfDescriptorsTheServerWaitsAndServesItsPlayers) {
    ServerProcess srv({"--threads", "1", "--per-address", "1000"}, 64);
    ASSERT_TRUE(srv.up()) << "ludo-server did not start";
    NetWorld w;
    w.config.port = srv.port;
    HonestPair honest(w, srv);
    honest.phase("no attack", 1);

    std::vector<std::unique_ptr<RawClient>> holders;
    const PhaseFigures f = honest.during("descriptors run out", 2, [&] {
        for (int i = 0; i < 150; ++i) holders.push_back(std::make_unique<RawClient>(srv.port, "127.0.0.9"));
    });
    EXPECT_GE(srv.linesWith("accept failed"), 1);
    EXPECT_LE(srv.linesWith("accept failed"), 2);  // the first, and at most one line counting the rest
    EXPECT_LT(f.cpuShare, 0.2) << "the accept loop spins";
    honest.expectStillTogether();

    holders.clear();
    platform::Device& late = w.addDevice("late");
    EXPECT_FALSE(w.online(late, "late").empty());
    EXPECT_TRUE(NetWorld::rooms(late).inLobby());
}

}  // namespace
