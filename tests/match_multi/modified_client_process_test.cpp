// A modified client against honest players in processes of their own: two `ludo --headless` apps
// and the forger meet through the menus' quick game on a ludo-server process, a bot takes the fourth
// seat, and the forger, a device of the game's own in this test, sends each forgery in turn. Each is
// refused to it, the apps' boards stay each other's and untouched by it, and the match plays to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/board_line.h"
#include "app/scenario/commands.h"
#include "app/scenario/lexer.h"
#include "app/scenario/pace.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"
#include "tests/match_multi/app_process.h"
#include "tests/match_multi/forger.h"
#include "tests/match_multi/server_process.h"

namespace match_multi {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How many times as fast as real time the match runs on every device.
constexpr int kPace = 50;
// While the players meet: the room's owner waits a few seconds of it for more players before a bot
// takes the seat left.
constexpr int kSeatingPace = 2;

// A `ludo --headless` app running a scenario, its output in a file; killed if still running at the end.
struct App {
    pid_t pid = -1;
    fs::path out;
    App(const std::string& server, const fs::path& dir, const std::string& name, const std::string& script)
        : out(dir / (name + ".out")) {
        const fs::path scn = dir / (name + ".scn");
        std::ofstream(scn) << script;
        const std::vector<std::string> args{std::string(LUDO_BINARY_DIR) + "/ludo",
                                            "--headless",
                                            "--server",
                                            server,
                                            "--data",
                                            (dir / name).string(),
                                            "--script",
                                            scn.string()};
        pid = spawn(args, out.string());
    }
    ~App() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string output() const { return slurp(out.string()); }
    // Its exit status once it ended within `seconds`, else -1.
    int wait(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        for (int status = 0; Clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(20)))
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        return -1;
    }
};

// An honest player: a quick four-player game, every turn of its own played to the end.
std::string honestScript(const std::string& name, const std::string& waitFor, const std::string& writeWhenIn) {
    std::ostringstream s;
    s << "device " << name << "\nlobby guest " << name << "\npace " << kSeatingPace << "\n";
    if (!waitFor.empty()) s << "file wait " << waitFor << " 60\n";
    s << "press player4\npress startGame\n";
    if (!writeWhenIn.empty()) s << "until GameManager.roomOwner true 60\nfile write " << writeWhenIn << " yes\n";
    s << "until GameManager.gameSceneStarted true 120\n";
    s << "board watch\npace " << kPace << "\nlobby play-own-turns 3000\nboard print\n";
    return s.str();
}

// Runs one scenario line on the in-test cluster's current device.
void command(app::scenario::Context& ctx, const std::string& line) {
    std::vector<app::scenario::Token> words;
    std::string error;
    ASSERT_TRUE(app::scenario::splitLine(line, words, error)) << error;
    const app::scenario::Command* c = app::scenario::findCommand(words.front().text);
    ASSERT_NE(c, nullptr) << line;
    words.erase(words.begin());
    c->handler(ctx, app::scenario::Args(ctx, words));
}

// Faults targeted: a forgery let through by the service to apps in other processes (a throw other
// than the drawn one, a move the rules forbid, an event out of turn, a false finish, an event in
// another player's name), a forgery refused without telling the forger, a refusal that leaves the
// apps' boards apart or their match unable to end.
TEST(ModifiedClientAmongApps, EveryForgeryIsRefusedAndTheAppsPlayOnToTheSameEnd) {
    ServerProcess server({"--event-rate", "0"});
    ASSERT_EQ(server.error(), "");
    const fs::path dir = fs::temp_directory_path() / ("ludo-forgery-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path hIn = dir / "h-in-room", fIn = dir / "f-in-room";
    App h(server.address(), dir, "H", honestScript("H", "", hIn.string()));
    App k(server.address(), dir, "K", honestScript("K", fIn.string(), ""));

    // The forger: signed in as a guest, it takes the quick game the first app opened.
    app::headless::ClusterConfig config;
    config.dataRoot = (dir / "F").string();
    config.server = server.address();
    app::headless::Cluster cluster(config);
    std::vector<std::string> trace;
    cluster.setOutput([&](std::string_view line) { trace.emplace_back(line); });
    platform::Device& d = cluster.device("F");
    cluster.setCurrent(d);
    app::scenario::setPace(cluster, kSeatingPace);
    app::scenario::Context ctx(cluster, "forger", "");
    command(ctx, "lobby guest F");
    for (auto until = Clock::now() + std::chrono::seconds(60); !fs::exists(hIn) && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(hIn)) << h.output();
    command(ctx, "press player4");
    command(ctx, "press startGame");
    auto* rooms = platform::onlineServices(d).rooms;
    auto runUntil = [&](const std::function<bool()>& done, double realSeconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && Clock::now() < until) cluster.step();
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return rooms->inRoom(); }, 30));
    std::ofstream(fIn) << "yes";
    ASSERT_TRUE(runUntil([&] { return GameManager::of(d).gameSceneStarted && d.scenes().find("PlayersDices0"); }, 60))
        << h.output().substr(0, 3000);
    app::scenario::setPace(cluster, kPace);
    const std::string room = rooms->currentRoom()->name;

    Forger forger(d, [&](const std::function<bool()>& done) {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (Clock::now() > until) return false;
            if (services::net::NetLink* link = services::net::linkOf(d)) {
                platform::DeviceScope scope(d);
                link->poll();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    });
    auto traced = [&](const std::string& line) { return std::find(trace.begin(), trace.end(), line) != trace.end(); };
    auto gui = [&]() -> GameGUIController& { return *d.scenes().findObjectOfType<GameGUIController>(true); };
    auto finished = [&] {
        platform::SceneObject* w = d.scenes().findIncludingInactive("FinishWindow");
        return w && w->activeInHierarchy();
    };
    std::vector<bool> made(forgeries().size(), false);
    std::vector<std::string> forgerBoards;
    double nextTouch = 0;
    int frame = 0;
    while (!finished() && frame++ < app::headless::framesFor(3000)) {
        cluster.step();
        platform::DeviceScope scope(d);
        const bool inMatch = d.scenes().findObjectOfType<GameGUIController>(true) && !MatchDice::of(d).awaitingDraw();
        // Each forgery once, the first time the match is at its moment (an honest player's turn: an
        // app's, not the bot's).
        for (std::size_t i = 0; inMatch && i < forgeries().size(); ++i) {
            const Forgery& f = forgeries()[i];
            if (made[i] || !forger.atMoment(f.when)) continue;
            if (f.when == When::OtherMayThrow && gui().playerObjects.at(forger.onTurnIndex())->id.rfind("_BOT", 0) == 0)
                continue;
            made[i] = true;
            SCOPED_TRACE(f.name);
            const std::string hBefore = h.output(), kBefore = k.output();
            trace.clear();
            const std::string why = f.send(forger), line = refusedLine(f.code, why);
            EXPECT_TRUE(forger.pollUntil([&] { return traced(line); })) << line;
            EXPECT_TRUE(server.waitForLogLine("refused event " + std::to_string(f.code) + " from " + forger.id() +
                                              " in room " + room + ": " + why))
                << server.log();
            if (f.when != When::OtherMayThrow) {
                // The apps wait for the forger's turn: anything relayed in error would show by now.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                for (const App* app : {&h, &k}) {
                    const std::string now = app->output();
                    const std::string since = now.substr(std::min(now.size(), (app == &h ? hBefore : kBefore).size()));
                    EXPECT_TRUE(linesWith(since, "board: ").empty()) << since;
                    EXPECT_TRUE(linesWith(since, "log: received event: " + std::to_string(f.code)).empty()) << since;
                }
            }
            break;
        }
        // Otherwise an honest player: the die when offered, then the first pawn offered.
        if (inMatch && cluster.frameCount() >= nextTouch && forger.onTurnIndex() == forger.index()) {
            if (touchable(d.scenes().find("PlayersDices0"))) {
                d.input().press(*d.scenes().find("PlayersDices0"));
                nextTouch = cluster.frameCount() + 10;
            } else {
                // A pawn from the yard first, so that several are out and a move is a choice.
                platform::SceneObject* chosen = nullptr;
                for (int q = 0; q < 4; ++q)
                    if (platform::SceneObject* p = gui().playerObjects.at(forger.index())->pawns[q]; touchable(p))
                        if (!chosen || forger.pawn(q).inYard()) chosen = p;
                if (chosen) {
                    d.input().press(*chosen);
                    nextTouch = cluster.frameCount() + 10;
                }
            }
        }
        if (const std::string b = app::scenario::boardLine(d);
            !b.empty() && (forgerBoards.empty() || forgerBoards.back() != b))
            forgerBoards.push_back(b);
    }
    for (std::size_t i = 0; i < forgeries().size(); ++i)
        EXPECT_TRUE(made[i]) << "never came to the moment for " << forgeries()[i].name;
    ASSERT_TRUE(finished()) << trace.size();
    EXPECT_EQ(h.wait(60), 0) << h.output().substr(0, 3000);
    EXPECT_EQ(k.wait(60), 0) << k.output().substr(0, 3000);
    const std::string ho = h.output(), ko = k.output();
    const auto hb = linesWith(ho, "board: "), kb = linesWith(ko, "board: ");
    EXPECT_GT(hb.size(), 20u);
    EXPECT_EQ(hb, kb) << "the apps' boards went apart";
    ASSERT_FALSE(forgerBoards.empty());
    EXPECT_EQ("board: " + forgerBoards.back(), hb.empty() ? "" : hb.back());
    // The honest apps never had an event of theirs refused, and the dice checked out on both.
    for (const std::string* o : {&ho, &ko}) {
        EXPECT_EQ(o->find("The room service refused"), std::string::npos);
        EXPECT_NE(o->find("log: Dice verified"), std::string::npos);
    }
    // Every refusal was the forger's (a refused throw also costs it the honest move it made on it
    // before it took the match again).
    const auto refusals = linesWith(server.log(), "refused event ");
    EXPECT_GE(refusals.size(), forgeries().size());
    for (const auto& r : refusals) EXPECT_NE(r.find(" from " + forger.id() + " "), std::string::npos) << r;
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace match_multi
