// A ludo-server program in a process of its own for tests that attack it, and two honest players of
// one room on it who exchange a move every 50 ms while an attack runs: what they see (every move,
// and its delay) and what the server's CPU, memory and log do over the attack.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net_fixture.h"

namespace proctest {

// Under AddressSanitizer a process keeps freed memory in quarantine and runs several times slower: the
// bounds of delay that the plain build holds are widened there, and its memory is the allocator's, not
// the server's, so memory bounds hold only in the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr double kSanitizerSlack = kSanitized ? 8 : 1;
// The honest players' p99 while an attack is held back, with room for a loaded test machine.
constexpr double kHonestP99Ms = 250 * kSanitizerSlack;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nettest::NetWorld;

// The ludo-server program on a port of its own with `args` added, its log in a file; killed with
// the test. `fileLimit` > 0: the process may open at most that many descriptors. The system picks
// the port and the program names it in its start line, so that tests running side by side never
// reach each other's servers.
struct ServerProcess {
    explicit ServerProcess(const std::vector<std::string>& args = {}, rlim_t fileLimit = 0) {
        static int made = 0;
        data =
            fs::temp_directory_path() / ("ludo-attacks-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        fs::create_directories(data);
        logFile = data / "server.log";
        const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
        std::vector<std::string> all = {program, "--listen", "127.0.0.1:0", "--data", (data / "records").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            std::FILE* out = std::freopen(logFile.c_str(), "w", stderr);
            (void)out;
            if (fileLimit > 0) {
                const rlimit r{fileLimit, fileLimit};
                ::setrlimit(RLIMIT_NOFILE, &r);
            }
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        const std::string started = "listening on 127.0.0.1:";
        for (int i = 0; i < 400 && port == 0; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {  // it could not start: the log says why
                pid = -1;
                break;
            }
            std::ifstream in(logFile);
            for (std::string line; std::getline(in, line);)
                if (const auto at = line.find(started); at != std::string::npos)
                    port = static_cast<uint16_t>(std::stoi(line.substr(at + started.size())));
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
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
        if (port == 0) return false;
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        std::error_code ec;
        s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        return !ec;
    }
    // CPU seconds the process has used (user and system), and its resident memory in KiB.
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

// What a phase measured: the honest players' delay, the server's share of a core, its memory.
struct PhaseFigures {
    double p99Ms = -1;
    double cpuSeconds = 0;  // the server's, over the phase
    double cpuShare = 0;    // CPU seconds of the server a second of the phase
    long rssKb = 0, peakRssKb = 0;
};

// Two honest players A and B in room "H" of a server process: A sends a move every 50 ms, B
// records each one's delay.
class HonestPair : public platform::RoomListener {
public:
    HonestPair(NetWorld& w, ServerProcess& srv) : w_(w), srv_(srv) {
        a = &w.addDevice("honest-A");
        b = &w.addDevice("honest-B");
        w.online(*a, "honest-a");
        idb = w.online(*b, "honest-b");
        NetWorld::rooms(*b).addListener(this);
        platform::RoomOptions o;
        o.maxPlayers = 4;
        NetWorld::rooms(*a).createRoom("H", o);
        EXPECT_TRUE(w.until([&] { return NetWorld::rooms(*a).inRoom(); }));
        NetWorld::rooms(*b).joinRoom("H");
        EXPECT_TRUE(w.until([&] { return NetWorld::rooms(*b).inRoom(); }));
        NetWorld::rooms(*a).addListener(&recorder);
    }
    ~HonestPair() override {
        NetWorld::rooms(*a).removeListener(&recorder);
        NetWorld::rooms(*b).removeListener(this);
    }

    // Runs `attack` once per frame for `seconds`, and on until `done` (20 s at most, on a slow
    // machine), while the honest players play; then waits for the moves on their way. Prints the
    // figures and keeps them as the test's properties.
    PhaseFigures phase(const std::string& name, double seconds, const std::function<void()>& attack = {},
                       const std::function<bool()>& done = {}) {
        delays_.clear();
        const uint64_t sentBefore = sent_;
        const double cpu = srv_.cpuSeconds();
        PhaseFigures out;
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(seconds);
        const auto last = start + std::chrono::seconds(20);
        next_ = Clock::now();
        while (Clock::now() < last && (Clock::now() < end || (done && !done()))) {
            tick();
            if (attack) attack();
            w_.frame();
            out.peakRssKb = std::max(out.peakRssKb, srv_.rssKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(w_.until([&] { return got_ == sent_; })) << name << ": honest moves were lost";
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        out.cpuSeconds = srv_.cpuSeconds() - cpu;
        out.cpuShare = out.cpuSeconds / wall;
        out.rssKb = srv_.rssKb();
        out.peakRssKb = std::max(out.peakRssKb, out.rssKb);
        if (!delays_.empty()) {
            std::sort(delays_.begin(), delays_.end());
            out.p99Ms = delays_[std::min(delays_.size() - 1, delays_.size() * 99 / 100)];
        }
        std::printf("%-30s honest moves %4llu  p99 %7.2f ms  server CPU %5.1f %%  RSS %6ld KiB (peak %6ld)\n",
                    name.c_str(), static_cast<unsigned long long>(sent_ - sentBefore), out.p99Ms, 100 * out.cpuShare,
                    out.rssKb, out.peakRssKb);
        testing::Test::RecordProperty(name + " p99 ms", std::to_string(out.p99Ms));
        testing::Test::RecordProperty(name + " CPU %", std::to_string(100 * out.cpuShare));
        testing::Test::RecordProperty(name + " RSS KiB", std::to_string(out.rssKb));
        return out;
    }
    // Runs `attack` on a thread of its own (it may block on its answers) while the honest players
    // play; the phase lasts `seconds` at least and until the attack is over.
    PhaseFigures during(const std::string& name, double seconds, const std::function<void()>& attack) {
        std::atomic<bool> over{false};
        std::thread t([&] {
            attack();
            over = true;
        });
        const PhaseFigures f = phase(name, seconds, {}, [&] { return over.load(); });
        t.join();
        return f;
    }
    // Nobody cut the honest players off, and neither left the room.
    void expectStillTogether() {
        EXPECT_FALSE(recorder.has("left " + idb));
        EXPECT_EQ(NetWorld::rooms(*a).state(), platform::RoomClientState::InRoom);
        EXPECT_EQ(NetWorld::rooms(*b).state(), platform::RoomClientState::InRoom);
    }

    platform::Device* a = nullptr;
    platform::Device* b = nullptr;
    std::string idb;
    nettest::RoomRecorder recorder;  // A's

private:
    void onEvent(const platform::RoomEvent& e) override {
        const auto* text = std::get_if<std::string>(&e.content);
        if (e.code != kMove || !text) return;
        ++got_;
        const auto at = Clock::time_point(Clock::duration(std::stoll(*text)));
        delays_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at).count());
    }
    void tick() {
        if (Clock::now() < next_) return;
        next_ += std::chrono::milliseconds(50);
        NetWorld::rooms(*a).raiseEvent(kMove, std::to_string(Clock::now().time_since_epoch().count()));
        ++sent_;
    }

    static constexpr uint8_t kMove = 60;
    NetWorld& w_;
    ServerProcess& srv_;
    std::vector<double> delays_;
    uint64_t sent_ = 0, got_ = 0;
    Clock::time_point next_ = Clock::now();
};

}  // namespace proctest
