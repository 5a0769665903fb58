// Attacks on a ludo-server in a process of its own, while two honest players of one room exchange a
// move every 50 ms: what the honest players see (every move, and its delay), what the server's
// memory and log do, and what each attacker hears. The honest delay (p99) and the server's CPU and
// memory of each phase are printed, and kept as the test's properties.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "net_fixture.h"
#include "services/wire/fields.h"
#include "services/wire/frame.h"

namespace {

namespace fs = std::filesystem;
using nettest::NetWorld;
using Clock = std::chrono::steady_clock;

uint16_t freePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// The ludo-server program on a port of its own, its log in a file; killed with the test.
struct ServerProcess {
    ServerProcess() {
        port = freePort();
        data = fs::temp_directory_path() / ("ludo-attacks-" + std::to_string(::getpid()));
        fs::create_directories(data);
        logFile = data / "server.log";
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
        const std::string dataDir = (data / "records").string();
        pid = ::fork();
        if (pid == 0) {
            std::FILE* out = std::freopen(logFile.c_str(), "w", stderr);
            (void)out;
            ::execl(program.c_str(), program.c_str(), "--listen", listen.c_str(), "--data", dataDir.c_str(),
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        for (int i = 0; i < 200 && !up(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~ServerProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    bool up() const {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        std::error_code ec;
        s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        return !ec;
    }
    // CPU seconds the process has used, and its resident memory in KiB.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string f;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i == 14 || i == 15) ticks += std::stod(f);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    long rssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    int linesWith(const std::string& part) const {
        std::ifstream in(logFile);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
        return n;
    }

    uint16_t port = 0;
    pid_t pid = -1;
    fs::path data, logFile;
};

// Two honest players in room "H": A sends a move every 50 ms, B records each one's delay.
struct Honest : platform::RoomListener {
    std::vector<double> delaysMs;
    uint64_t sent = 0, got = 0;
    Clock::time_point next = Clock::now();
    void onEvent(const platform::RoomEvent& e) override {
        const auto* text = std::get_if<std::string>(&e.content);
        if (e.code != 60 || !text) return;
        ++got;
        const auto at = Clock::time_point(Clock::duration(std::stoll(*text)));
        delaysMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at).count());
    }
    void tick(NetWorld& w, platform::Device& a) {
        if (Clock::now() < next) return;
        next += std::chrono::milliseconds(50);
        NetWorld::rooms(a).raiseEvent(60, std::to_string(Clock::now().time_since_epoch().count()));
        ++sent;
        (void)w;
    }
    double p99() {
        if (delaysMs.empty()) return -1;
        std::sort(delaysMs.begin(), delaysMs.end());
        return delaysMs[std::min(delaysMs.size() - 1, delaysMs.size() * 99 / 100)];
    }
};

TEST(AttacksOnAServerProcess, HonestPlayersPlayOnWhileEachAttackIsHeldBack) {
    ServerProcess srv;
    ASSERT_TRUE(srv.up()) << "ludo-server did not start";
    NetWorld w;
    w.config.port = srv.port;  // the devices reach the process, not the world's own server
    platform::Device& a = w.addDevice("A");
    platform::Device& b = w.addDevice("B");
    w.online(a, "honest-a");
    const std::string idb = w.online(b, "honest-b");
    Honest honest;
    NetWorld::rooms(b).addListener(&honest);
    platform::RoomOptions o;
    o.maxPlayers = 4;
    NetWorld::rooms(a).createRoom("H", o);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRoom("H");
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(b).inRoom(); }));
    nettest::RoomRecorder ra;
    NetWorld::rooms(a).addListener(&ra);

    // Runs `attack` once per frame for `seconds` (and on until `done`, on a slow machine: 20 s at
    // most) while the honest players play; prints the phase.
    const auto phase = [&](const std::string& name, double seconds, const std::function<void()>& attack,
                           const std::function<bool()>& done = {}) {
        honest.delaysMs.clear();
        const uint64_t sentBefore = honest.sent;
        const double cpu = srv.cpuSeconds();
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(seconds);
        const auto last = start + std::chrono::seconds(20);
        honest.next = Clock::now();
        while (Clock::now() < last && (Clock::now() < end || (done && !done()))) {
            honest.tick(w, a);
            if (attack) attack();
            w.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The moves still on their way arrive.
        EXPECT_TRUE(w.until([&] { return honest.got == honest.sent; })) << name;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double share = (srv.cpuSeconds() - cpu) / wall;
        const double p99 = honest.p99();
        std::printf("%-28s honest moves %4llu  p99 %7.2f ms  server CPU %5.1f %%  RSS %6ld KiB\n", name.c_str(),
                    static_cast<unsigned long long>(honest.sent - sentBefore), p99, 100 * share, srv.rssKb());
        testing::Test::RecordProperty(name + " p99 ms", std::to_string(p99));
        testing::Test::RecordProperty(name + " CPU %", std::to_string(100 * share));
        testing::Test::RecordProperty(name + " RSS KiB", std::to_string(srv.rssKb()));
    };

    phase("no attack", 2, {});
    const long rssBefore = srv.rssKb();

    // 1. Hoarders: frame headers announcing 4 MiB before any Hello, then 60 KB of it.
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
        phase("100 pre-Hello hoarders", 2, {});
        EXPECT_LT(srv.rssKb() - rssBefore, 16 * 1024) << "the hoarders' 4 MiB frames are held";
    }

    // 2. A guesser of private-room codes: past its free guesses it waits, even for the right code.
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
    phase(
        "room-code guesser", 2,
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

    // 3. A flood of 4 KB events in another room: dropped at its sender beyond its rate.
    platform::Device& f = w.addDevice("F");
    platform::Device& f2 = w.addDevice("F2");
    w.online(f, "flooder");
    w.online(f2, "flooder-2");
    NetWorld::rooms(f).createRoom("F", o);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(f).inRoom(); }));
    NetWorld::rooms(f2).joinRoom("F");
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(f2).inRoom(); }));
    phase("4 KB event flood", 3, [&] {
        for (int i = 0; i < 50; ++i) NetWorld::rooms(f).raiseEvent(61, std::string(4000, 'x'));
    });
    EXPECT_GE(srv.linesWith("room events of a session"), 1);

    // 4. Wrong passwords: the account waits past its free tries, with a clear answer.
    platform::Device& p = w.addDevice("P");
    int wrong = 0, refused = 0;
    bool waiting = false;
    NetWorld::backend(p).registerWithEmail(nettest::kTitle, "victim@example.org", "secret6", "", nullptr);
    w.frames(20);
    phase(
        "password guesser", 2,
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

    // The honest players were never cut off, and nobody left their room.
    EXPECT_FALSE(ra.has("left " + idb));
    EXPECT_EQ(srv.linesWith("slow consumer"), 0);
    NetWorld::rooms(a).removeListener(&ra);
    NetWorld::rooms(b).removeListener(&honest);
}

}  // namespace
