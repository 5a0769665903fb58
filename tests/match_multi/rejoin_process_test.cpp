// A real `ludo --headless` process killed (SIGKILL) in the middle of a match through a real
// ludo-server, and started again on its data folder: it signs in, takes its seat back, plays the
// match so far again and plays on, and after every move to the end its board is the other's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/match_multi/app_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using match_multi::linesWith;
using match_multi::slurp;
using match_multi::spawn;

struct Processes {
    std::vector<pid_t> pids;
    ~Processes() {
        for (pid_t p : pids)
            if (p > 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
    }
    // Waits for it to end within `seconds`; its exit status, or -1.
    int wait(pid_t& pid, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (Clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
};

// The scenario of player I of two: a quick two-player game, played to the end by touching the die
// and the first ringed pawn. `again`: the app started again after it was killed in that match.
std::string scenario(int i, bool again, const fs::path& dir) {
    std::ostringstream s;
    s << "device p" << i << "\n";
    s << "lobby guest Player" << i << "\n";
    if (!again) {
        s << "file write " << (dir / ("p" + std::to_string(i) + "-ready")).string() << " yes\n";
        if (i == 0) {
            s << "file wait " << (dir / "p1-ready").string() << " 60\n";
            s << "press player2\npress startGame\nuntil GameManager.roomOwner true 60\n";
            s << "file write " << (dir / "p0-in-room").string() << " yes\n";
        } else {
            s << "file wait " << (dir / "p0-in-room").string() << " 60\n";
            s << "press player2\npress startGame\n";
        }
    }
    s << "until GameManager.gameSceneStarted true 120\n";
    s << "board watch\npace 20\nlobby play-own-turns 3000\nboard print\n";
    s << "inspect GameGUIController.playersFinished\ninspect GameGUIController.avatars\n";
    return s.str();
}

struct Kill {
    const char* name;
    const char* marker;  // killed once the app has printed this many lines holding it
    std::size_t count;
};

class KilledMidMatch : public testing::TestWithParam<Kill> {};

// Faults targeted: a restarted app that cannot take its seat back (the others see it leave), that
// rebuilds a board other than theirs (a move lost, repeated or played for the wrong player, a
// capture missed, the turn in the wrong place), that cannot go on with a turn of its own it was
// killed in the middle of (a throw not yet moved, a move whose extra throw or turn end had not
// gone out), or that cannot play on from there; a match that stops while the player is away; the
// opponent shown with another picture than before.
TEST_P(KilledMidMatch, TheRestartedAppTakesItsSeatBackAndEndsWithTheSameBoards) {
    const Kill& kill = GetParam();
    uint16_t port = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = a.local_endpoint().port();
    }
    const fs::path dir = fs::temp_directory_path() / ("ludo-rejoin-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = LUDO_BINARY_DIR;
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    Processes procs;
    procs.pids.push_back(spawn({bin + "/ludo-server", "--listen", listen, "--data", (dir / "server").string()},
                               (dir / "server.out").string()));
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        std::error_code ec;
        s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        up = !ec;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(up) << "ludo-server did not start";
    auto player = [&](int i, bool again) {
        const std::string name = "p" + std::to_string(i) + (again ? "-again" : "");
        std::ofstream(dir / (name + ".scn")) << scenario(i, again, dir);
        return spawn({bin + "/ludo", "--headless", "--server", listen, "--data",
                      (dir / ("p" + std::to_string(i))).string(), "--script", (dir / (name + ".scn")).string()},
                     (dir / (name + ".out")).string());
    };
    procs.pids.push_back(player(0, false));
    procs.pids.push_back(player(1, false));
    // Killed once the match is well under way.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline && linesWith(slurp((dir / "p1.out").string()), kill.marker).size() < kill.count)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(linesWith(slurp((dir / "p1.out").string()), kill.marker).size(), kill.count)
        << slurp((dir / "p1.out").string());
    ::kill(procs.pids[2], SIGKILL);
    ::waitpid(procs.pids[2], nullptr, 0);
    procs.pids[2] = 0;
    const auto killedAt = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    procs.pids.push_back(player(1, true));
    EXPECT_EQ(procs.wait(procs.pids[1], 240), 0) << slurp((dir / "p0.out").string()).substr(0, 4000);
    EXPECT_EQ(procs.wait(procs.pids[3], 60), 0) << slurp((dir / "p1-again.out").string()).substr(0, 4000);
    const std::string first = slurp((dir / "p0.out").string());
    const std::string killed = slurp((dir / "p1.out").string());
    const std::string again = slurp((dir / "p1-again.out").string());
    const auto boards = linesWith(first, "board: ");
    const auto before = linesWith(killed, "board: ");
    ASSERT_FALSE(boards.empty());
    // Until the kill, the same boards.
    ASSERT_LE(before.size(), boards.size());
    for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(before[i], boards[i]) << "move " << i;
    // Back in the match: the boards it passed through while catching up are the other's, in order,
    // and from the moment it was back, every one of them to the end.
    const std::string backLine = "Back in the match: ";
    ASSERT_NE(again.find(backLine), std::string::npos) << again.substr(0, 4000);
    const auto caughtUp = linesWith(again.substr(0, again.find(backLine)), "board: ");
    const auto live = linesWith(again.substr(again.find(backLine)), "board: ");
    std::size_t at = 0;
    for (const auto& b : caughtUp) {
        while (at < boards.size() && boards[at] != b) ++at;
        ASSERT_LT(at, boards.size()) << "a board the other never had: " << b;
    }
    ASSERT_FALSE(live.empty());
    ASSERT_GE(boards.size(), live.size());
    const std::size_t from = boards.size() - live.size();
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i], boards[from + i]) << "move " << from + i;
    EXPECT_GE(from, at) << "the live boards begin before the caught-up ones end";
    EXPECT_EQ(linesWith(first, "playersFinished = "), linesWith(again, "playersFinished = "));
    // The restarted app shows the other's own picture, the one the other shows for itself (not the
    // face an id chooses for a player without one). Each lists itself first.
    const auto pictures = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        std::istringstream in(lines.empty() ? std::string() : lines.front());
        for (std::string part; std::getline(in, part, '"');) out.push_back(part);
        return out;  // "avatars = [", first, ", ", second, "]"
    };
    const auto own = pictures(linesWith(first, "avatars = "));
    const auto seen = pictures(linesWith(again, "avatars = "));
    ASSERT_EQ(own.size(), 5u) << linesWith(first, "avatars = ").size();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3], own[1]);
    // Nobody left while the match ran: the other never saw the player go.
    EXPECT_EQ(first.substr(0, first.find("SET FINISH")).find("Player disconnected"), std::string::npos);
    EXPECT_NE(first.find("Away: "), std::string::npos) << "the other never saw the seat marked";
    // The service's dice and checks held across the rejoin: every throw (the ones before the kill,
    // from the log, too) verified on both, and no honest event refused.
    EXPECT_NE(first.find("log: Dice verified"), std::string::npos);
    EXPECT_NE(again.find("log: Dice verified"), std::string::npos) << again.substr(again.find(backLine), 3000);
    EXPECT_EQ(slurp((dir / "server.out").string()).find("refused event"), std::string::npos);
    (void)killedAt;
    std::error_code ec;
    if (!::testing::Test::HasFailure() && !std::getenv("LUDO_KEEP_TEST_FILES")) fs::remove_all(dir, ec);
}

// After a board change (anywhere in a turn), and just after a throw of its own went out (before
// its move).
INSTANTIATE_TEST_SUITE_P(OverServerProcess, KilledMidMatch,
                         testing::Values(Kill{"AfterABoardChange", "board: ", 40},
                                         Kill{"RightAfterItsOwnThrow", "log: Value: ", 12}),
                         [](const testing::TestParamInfo<Kill>& i) { return std::string(i.param.name); });

}  // namespace
