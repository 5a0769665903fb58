// A kept match played again: random whole matches (2 to 4 seats, bots, all three modes, players
// who let their turns run out, players who leave) are kept by every device that sees them end, and
// each kept match, read back from its file and played on a device of its own, shows the same board
// after every move as every device did, the same finishing order, and dice verified throw by throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/headless/cluster.h"
#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_dice.h"
#include "online/match/match_support.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/match_replay.h"
#include "online/match/replay/replay_controller.h"
#include "online/match/replay/replay_room.h"
#include "online/match/replay/replay_store.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "services/hub/embedded_hub.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

struct Draw {
    std::vector<std::string> humans;
    int bots = 0;
    MyGameMode mode = MyGameMode::Classic;
    bool serviceDice = false;
    int leaverAt = -1;  // seconds into the match when the last human leaves; -1: nobody
    std::string describe(uint64_t seed) const {
        static const char* modes[] = {"Classic", "Master", "Quick"};
        return "seed " + std::to_string(seed) + ": " + std::to_string(humans.size()) + " devices, " +
               std::to_string(bots) + " bots, " + modes[static_cast<int>(mode)] +
               (serviceDice ? ", the service's dice" : ", the devices' dice") +
               (leaverAt >= 0 ? ", a leaver at " + std::to_string(leaverAt) + " s" : "");
    }
};

Draw drawMatch(uint64_t seed) {
    std::mt19937_64 rng(seed * 104729 + 3);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Draw d;
    const int seats = 2 + static_cast<int>(seed % 3);  // every seat count, the rest drawn
    const int humans = pick(2, seats);
    for (int i = 0; i < humans; ++i) d.humans.push_back(std::string(1, static_cast<char>('A' + i)));
    d.bots = seats - humans;
    d.mode = static_cast<MyGameMode>((seed / 3) % 3);
    d.serviceDice = seed % 2 == 0;
    if (pick(0, 3) == 0) d.leaverAt = pick(10, 120);
    return d;
}

// Each device's boards, from the first (before any move) to the last, recorded as `m` shows them.
using Boards = std::map<std::string, std::vector<std::string>>;
void keepBoards(MatchCluster& m, Boards& boards) {
    m.watcher = BoardWatcher();
    m.watcher.onNewBoard = [&boards](platform::Device& d) { boards[d.name()].push_back(boardText(d)); };
}

struct Played {
    std::string fault;
    // Each device's boards after every move, and its finishing order.
    Boards boards;
    std::map<std::string, std::vector<std::string>> finished;
    std::map<std::string, MatchRecord> kept;  // read back from each device's data folder
    // The match as kept by each player who left it before its end, as far as it saw it.
    std::map<std::string, MatchRecord> left;
};

std::vector<std::string> finishingOrder(GameGUIController& g) {
    std::vector<std::string> out;
    for (const auto& p : g.playersFinished) out.push_back(p->id);
    return out;
}

// Plays the match to its end: after 600 s the humans still playing leave one after the other until
// one is left, who then plays out the bots or wins by default, so every match ends and is kept by
// some device.
Played playOne(uint64_t seed, const Draw& draw) {
    MatchOptions o;
    o.humans = draw.humans;
    o.bots = draw.bots;
    o.mode = draw.mode;
    o.type = draw.humans.size() + draw.bots == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    o.stake = 100;
    o.seed = seed;
    o.serviceDice = draw.serviceDice;
    MatchCluster m(o);
    Played out;
    // Watched afresh, so that the first board (before any move) is recorded too.
    keepBoards(m, out.boards);
    std::mt19937_64 rng(seed);
    std::vector<double> idleUntil(m.players.size(), 0);
    auto allDone = [&] {
        for (platform::Device* d : m.devices)
            if (!MatchCluster::gui(*d).FinishWindowActive) return false;
        return true;
    };
    double t = 0;
    while (!allDone() && t < 4000) {
        const bool leaverDue = draw.leaverAt >= 0 && t >= draw.leaverAt && m.devices.size() == draw.humans.size();
        if ((leaverDue || t >= 600) && m.devices.size() > 1) {
            platform::Device* leaver = m.devices.back();
            if (!MatchCluster::gui(*leaver).FinishWindowActive) {
                const bool early = !MatchCluster::gui(*leaver).iFinished;
                m.leave(*leaver);
                if (early) {
                    if (const auto& kept = MatchRecorder::of(*leaver).lastKept()) {
                        out.left[leaver->name()] = *kept;
                    } else {
                        out.fault = leaver->name() + " left the match and kept nothing of it";
                        return out;
                    }
                }
            }
        }
        // Now and then a player who has finished leaves the table while the others play on: its
        // device's finish window opens there, and so does its replay's.
        for (platform::Device* d : m.devices) {
            GameGUIController& g = MatchCluster::gui(*d);
            if (g.iFinished && !g.FinishWindowActive && std::uniform_int_distribution<int>(0, 20)(rng) == 0)
                if (platform::SceneObject* leave = d->scenes().find("LeaveGame")) {
                    platform::DeviceScope scope(*d);
                    d->input().press(*leave);
                }
        }
        for (std::size_t i = 0; i < m.players.size(); ++i) {
            if (idleUntil.size() < m.players.size()) idleUntil.resize(m.players.size(), 0);
            if (t >= idleUntil[i] && std::uniform_int_distribution<int>(0, 150)(rng) == 0) idleUntil[i] = t + 25;
            m.players[i].idle = t < idleUntil[i];
        }
        m.play(1);
        t += 1;
        if (!m.watcher.firstMismatch().empty()) {
            out.fault = "the devices disagree: " + m.watcher.firstMismatch();
            return out;
        }
    }
    if (!allDone()) {
        out.fault = "the match did not end";
        return out;
    }
    // The reveal of the dice comes once the service sees the match over.
    m.runSeconds(3);
    for (platform::Device* d : m.devices) {
        // A device whose event the service refused took the match again: its boards are the
        // others' up to its return, then its own (its board of the refused event is no move).
        if (m.watcher.aside(d)) {
            out.fault = d->name() + " took the match again and never showed a board the others showed";
            return out;
        }
        out.boards[d->name()] = m.watcher.history(d);
        out.finished[d->name()] = finishingOrder(MatchCluster::gui(*d));
        const auto& kept = MatchRecorder::of(*d).lastKept();
        if (!kept) {
            out.fault = d->name() + " kept no replay";
            return out;
        }
        std::string error;
        MatchRecord read;
        if (!ReplayStore(d->services().dataFolder()).load(kept->matchId, read, error)) {
            out.fault = d->name() + ": " + error;
            return out;
        }
        if (draw.serviceDice && read.revealedSeed.empty()) {
            out.fault = d->name() + " kept the match without the dice's reveal";
            return out;
        }
        out.kept[d->name()] = std::move(read);
    }
    return out;
}

struct Replayed {
    std::vector<std::string> boards;
    std::vector<std::string> finished;
    std::string diceLine;  // the replay's controls
    std::string verdict;   // the finish window's, once the reveal is played
    bool ended = false;
    std::size_t sent = 0;
};

// Plays a kept match on a device of its own, with no online services at all.
Replayed replay(const MatchRecord& record) {
    app::headless::ClusterConfig config;
    config.onlineServices = false;
    config.seed = 99;  // another device, drawing other numbers than the ones that played
    app::headless::Cluster cluster(config);
    platform::Device& d = cluster.device("R");
    Replayed out;
    std::string error;
    {
        platform::DeviceScope scope(d);
        if (!MatchReplay::of(d).start(d, record, MatchReplay::Exit::Menu, error)) {
            ADD_FAILURE() << error;
            return out;
        }
    }
    BoardWatcher watcher;
    watcher.onNewBoard = [&](platform::Device& dev) { out.boards.push_back(boardText(dev)); };
    const double length = record.events.empty() ? 0 : static_cast<double>(record.events.back().atMs) / 1000;
    for (int i = app::headless::framesFor(length + 60); i > 0; --i) {
        cluster.step();
        watcher.observe({&d});
        auto* controls = d.scenes().findObjectOfType<ReplayController>(true);
        auto* gui = d.scenes().findObjectOfType<GameGUIController>(true);
        if (controls && gui && controls->done() && gui->FinishWindowActive && boardAtRest(d)) {
            out.ended = true;
            break;
        }
    }
    cluster.runSeconds(1);
    watcher.observe({&d});
    if (auto* gui = d.scenes().findObjectOfType<GameGUIController>(true)) out.finished = finishingOrder(*gui);
    if (auto* controls = d.scenes().findObjectOfType<ReplayController>(true)) out.diceLine = controls->diceLine();
    out.verdict = MatchDice::of(d).verdict(d);
    if (ReplayRoom* room = MatchReplay::of(d).room()) out.sent = room->sentCount();
    return out;
}

std::string firstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    for (std::size_t k = 0; k < want.size() && k < got.size(); ++k)
        if (want[k] != got[k])
            return "board " + std::to_string(k) + ":\n  match:  " + want[k] + "\n  replay: " + got[k];
    if (want.size() != got.size())
        return "the match showed " + std::to_string(want.size()) + " boards, the replay " + std::to_string(got.size());
    return {};
}

// Faults targeted: an event missing from the kept match or kept out of order (a move, a turn end, a
// departure, a finish), a time kept wrong (a bot's turn played against another board), the local
// player's own events applied otherwise in a replay than its device applied them (its own turn
// played, its time-out or its finish counted twice), a kept file that does not read back as kept,
// a seat coloured or numbered otherwise, the dice of a replay checked against other seeds; a match
// left before its end not kept, or kept otherwise than the leaver saw it.
TEST(Replays, TwentyRandomMatchesShowEveryDevicesBoardsAgain) {
    int matches = 0, replays = 0, boards = 0;
    std::size_t bytes = 0, events = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const Draw draw = drawMatch(seed);
        SCOPED_TRACE(draw.describe(seed));
        const Played played = playOne(seed, draw);
        ASSERT_EQ(played.fault, "");
        ++matches;
        for (const auto& [device, record] : played.kept) {
            SCOPED_TRACE("the replay kept by " + device);
            const Replayed r = replay(record);
            EXPECT_TRUE(r.ended) << "the replay did not reach the match's end";
            EXPECT_EQ(firstDifference(played.boards.at(device), r.boards), "");
            // Every other device saw the same boards, as far as it got.
            for (const auto& [other, seen] : played.boards) {
                const std::vector<std::string> prefix(r.boards.begin(),
                                                      r.boards.begin() + std::min(r.boards.size(), seen.size()));
                const std::vector<std::string> theirs(seen.begin(), seen.begin() + prefix.size());
                EXPECT_EQ(firstDifference(theirs, prefix), "") << "against " << other;
            }
            EXPECT_EQ(r.finished, played.finished.at(device));
            if (draw.serviceDice) {
                EXPECT_EQ(r.diceLine.rfind("Dice verified \u00b7 ", 0), 0u) << r.diceLine;
                EXPECT_EQ(r.verdict, "Dice verified");
            } else {
                EXPECT_EQ(r.diceLine, "Dice thrown on the players' phones");
            }
            ++replays;
            boards += static_cast<int>(r.boards.size());
            bytes += writeMatchRecord(record).size();
            events += record.events.size();
        }
        // A player who left before the end: the replay shows the boards it saw, the move it left
        // in the middle of at most played out (a move and the capture it makes: two boards).
        for (const auto& [device, record] : played.left) {
            SCOPED_TRACE("the replay kept by " + device + ", who left");
            const Replayed r = replay(record);
            const std::vector<std::string>& seen = played.boards.at(device);
            ASSERT_GE(r.boards.size(), seen.size());
            EXPECT_LE(r.boards.size(), seen.size() + 2);
            EXPECT_EQ(firstDifference(seen, std::vector<std::string>(r.boards.begin(), r.boards.begin() + seen.size())),
                      "");
            ++replays;
            boards += static_cast<int>(r.boards.size());
            bytes += writeMatchRecord(record).size();
            events += record.events.size();
        }
    }
    std::printf("replays: %d matches, %d replays, %d boards compared; a kept match: %zu events, %zu bytes on average\n",
                matches, replays, boards, events / std::max(replays, 1), bytes / std::max(replays, 1));
}

// A, B and C with a bot, on the service's dice.
MatchOptions threeAndABotOnTheServicesDice(MyGameMode mode, uint64_t seed) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.mode = mode;
    o.seed = seed;
    o.serviceDice = true;
    return o;
}

// Faults targeted: the service's word on a player away and on the turns it passed for it missing
// from the kept match, or applied elsewhere in the replay than on the devices (a pass is held for
// its turn like a turn end); the device that was away keeping a match that replays otherwise.
TEST(Replays, AMatchWhoseTurnsTheServicePassedPlaysAgainAlike) {
    MatchCluster m(threeAndABotOnTheServicesDice(MyGameMode::Quick, 31));
    Boards boards;
    keepBoards(m, boards);
    platform::Device& b = m.dev("B");
    ASSERT_TRUE(m.runUntilTurnComesRoundTo(b, 120));
    // B's app goes to the background on its turn for long enough that two of its turns pass.
    platform::onlineServices(b).rooms->setBackgroundTimeout(300);
    b.setApplicationPaused(true);
    m.cluster.session().freeze(b, 60);
    m.runUntil(
        [&] {
            m.actAllBut(&b);
            return false;
        },
        61);
    b.setApplicationPaused(false);
    ASSERT_TRUE(m.play(1500));
    m.runSeconds(3);
    const std::string passed = "log: The turn of " + MatchCluster::gui(b).myId + " passes: away for a countdown";
    ASSERT_GE(m.countTraced("A", passed), 1) << "no turn was passed: the case is not played";
    for (platform::Device* d : m.devices) {
        SCOPED_TRACE("the replay kept by " + d->name());
        const auto& kept = MatchRecorder::of(*d).lastKept();
        ASSERT_TRUE(kept.has_value());
        const Replayed r = replay(*kept);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(firstDifference(boards.at(d->name()), r.boards), "");
        EXPECT_EQ(r.finished, finishingOrder(MatchCluster::gui(*d)));
        EXPECT_EQ(r.verdict, "Dice verified");
    }
}

// Faults targeted: a device whose move, made while its link was down, was refused (the service
// passed its turn meanwhile) keeping a board of its own to the end; taking the match again and
// showing anything but the board the others show, then or after any later move; a second refusal
// or a lost event on the way back; the match it keeps then replaying otherwise than everyone saw it.
TEST(OutOfStep, ADeviceWhoseMoveWasRefusedTakesTheMatchAgainAndPlaysOnWithTheSameBoard) {
    // Classic: every run of the service's dice brings it to its end.
    MatchCluster m(threeAndABotOnTheServicesDice(MyGameMode::Classic, 41));
    Boards boards;
    keepBoards(m, boards);
    platform::Device& b = m.dev("B");
    services::EmbeddedHub* hub = m.cluster.session().hub();
    ASSERT_NE(hub, nullptr);
    // B's link: nothing passes either way until `downUntil` (hub time), then everything in order.
    double downUntil = -1;
    hub->setRoomLink(b, [&] { return std::max(0.0, downUntil - hub->now()); });
    auto offered = [&] {
        if (m.deviceOnTurn() != &b) return false;
        for (platform::SceneObject* pawn : GameManager::of(b).playerObjects.at(m.playerIndexOf("B"))->pawns)
            if (auto* button = pawn ? pawn->get<platform::Button>() : nullptr; button && button->touchable())
                return true;
        return false;
    };
    // B has thrown, the service has its throw, and a pawn may move.
    ASSERT_TRUE(m.runUntil(
        [&] {
            m.actAllBut(nullptr);
            return offered();
        },
        600));
    const double outage = 40;
    downUntil = hub->now() + outage;
    m.watcher.setAside(&b);  // its own move is not the match's
    m.clearTraces();
    // B moves; the service finds its link silent after its peer time-out and passes its turn one
    // countdown later, while B's move waits on the link.
    m.runUntil(
        [&] {
            m.actAllBut(nullptr);
            return false;
        },
        8);
    hub->setSilent(b, true);
    m.runUntil(
        [&] {
            m.actAllBut(nullptr);
            return hub->now() >= downUntil;
        },
        outage);
    hub->setSilent(b, false);
    const std::string passed = "log: The turn of " + MatchCluster::gui(b).myId + " passes: away for a countdown";
    ASSERT_TRUE(m.traced("A", passed)) << "the service did not pass B's turn: the case is not played\n"
                                       << m.traceTails(10);
    ASSERT_TRUE(m.play(3000)) << m.traceTails(12);
    m.runSeconds(3);
    // Its move (and whatever followed it on the link) came after the pass, and was refused.
    auto tracedStart = [&](const std::string& head) {
        return std::count_if(m.trace("B").begin(), m.trace("B").end(),
                             [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    EXPECT_GE(tracedStart("log: The room service refused event 51: "), 1) << m.traceTails(10);
    EXPECT_EQ(m.countTraced("B", "log: Out of step with the room service: the match so far again"), 1);
    EXPECT_EQ(tracedStart("log: Back in the match: "), 1) << m.traceTails(10);
    EXPECT_FALSE(m.watcher.aside(&b)) << "B never showed a board the others showed";
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_GT(m.watcher.movesCompared(), 20);
    for (platform::Device* d : m.devices) {
        EXPECT_EQ(finishingOrder(MatchCluster::gui(*d)), finishingOrder(MatchCluster::gui(m.dev("A")))) << d->name();
        EXPECT_EQ(MatchDice::of(*d).verdict(*d), "Dice verified") << d->name();
    }
    // B keeps the match as the service's log told it, and it replays as everyone saw it.
    const auto& kept = MatchRecorder::of(b).lastKept();
    ASSERT_TRUE(kept.has_value());
    const Replayed r = replay(*kept);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(firstDifference(boards.at("A"), r.boards), "");
    EXPECT_EQ(r.finished, finishingOrder(MatchCluster::gui(b)));
    EXPECT_EQ(r.verdict, "Dice verified");
}

// Faults targeted: the last move of a match racing the other player's departure (the service
// has ended the match and refuses it, the device has played it and then hears of the departure):
// the device's board and finishing order other than its kept match replays them, a board lost or
// added by the replay, the device taking the match again once it is over.
TEST(Replays, ALastMoveRacingTheOthersDepartureIsKeptAsTheDeviceShowedIt) {
    for (const uint64_t seed : {2, 4, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MatchOptions o;
        o.humans = {"X", "Y"};
        o.bots = 0;
        o.type = MyGameType::TwoPlayer;
        o.seed = seed;
        o.serviceDice = true;
        MatchCluster m(o);
        std::vector<std::string> boards;
        m.watcher = BoardWatcher();
        m.watcher.onNewBoard = [&](platform::Device& d) {
            if (d.name() == "X") boards.push_back(boardText(d));
        };
        platform::Device& x = m.dev("X");
        // X hears of the departure, and the service of X's move, a moment late.
        m.cluster.session().hub()->setRoomLink(x, [] { return 0.4; });
        auto ringed = [&]() -> platform::SceneObject* {
            if (m.deviceOnTurn() != &x) return nullptr;
            for (platform::SceneObject* pawn : GameManager::of(x).playerObjects.at(m.playerIndexOf("X"))->pawns)
                if (auto* button = pawn ? pawn->get<platform::Button>() : nullptr; button && button->touchable())
                    return pawn;
            return nullptr;
        };
        m.runSeconds(1);
        ASSERT_TRUE(m.runUntil(
            [&] {
                m.actAllBut(&x);
                if (!ringed()) m.actAllBut(nullptr);
                return ringed() != nullptr;
            },
            600));
        // Y leaves just as X touches its pawn.
        m.leave(m.dev("Y"));
        {
            platform::DeviceScope scope(x);
            x.input().press(*ringed());
        }
        ASSERT_TRUE(m.play(100)) << m.traceTails(12);
        m.runSeconds(3);
        EXPECT_TRUE(m.traced("X", "log: The room service refused event 51: The match is over.")) << m.traceTails(12);
        EXPECT_EQ(m.countTraced("X", "log: Out of step with the room service: the match so far again"), 0);
        const auto& kept = MatchRecorder::of(x).lastKept();
        ASSERT_TRUE(kept.has_value());
        const Replayed r = replay(*kept);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(firstDifference(boards, r.boards), "");
        EXPECT_EQ(r.finished, finishingOrder(MatchCluster::gui(x)));
    }
}

platform::Device& pressOn(MatchCluster& m, platform::Device& d, const char* object) {
    platform::DeviceScope scope(d);
    platform::SceneObject* o = d.scenes().find(object);
    EXPECT_NE(o, nullptr) << object;
    if (o) {
        EXPECT_TRUE(d.input().press(*o)) << object;
    }
    m.cluster.step();
    return d;
}

// Faults targeted: a replay that pays the prize again, charges the stake again or counts the match
// twice; the live room left before the replay (the dice's reveal lost) or kept after it; the
// controls not reaching the clock (no speed, a pause that lets the match move, sound at 16x); a
// replay that ends on another board than the match; the account's shared state left as the
// replay's once it ends.
TEST(Replays, WatchAgainPlaysTheMatchJustPlayedOnItsOwnScene) {
    MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 0;
    o.type = MyGameType::TwoPlayer;
    o.firstPlayer = 0;
    o.stake = 100;
    o.serviceDice = true;
    MatchCluster m(o);
    platform::Device& a = m.dev("A");
    m.play(40);
    m.clearTraces();
    m.leave(m.dev("B"));
    ASSERT_TRUE(m.runUntil([&] { return MatchCluster::gui(a).FinishWindowActive; }, 10));
    m.runSeconds(3);
    const std::string liveBoard = boardText(a);
    const std::vector<std::string> liveOrder = finishingOrder(MatchCluster::gui(a));
    const int coins = intOf(backendRecord(m, a), "Coins");
    const int played = a.prefs().getInt("GamesPlayed", 1);
    platform::RoomClient* deviceRooms = platform::onlineServices(a).rooms;
    const std::string name = GameManager::of(a).nameMy;

    pressOn(m, a, "WatchAgain");
    m.cluster.runSeconds(1);
    ASSERT_TRUE(MatchReplay::playing(a));
    auto* controls = a.scenes().findObjectOfType<ReplayController>(true);
    ASSERT_NE(controls, nullptr);
    EXPECT_NE(platform::onlineServices(a).rooms, deviceRooms);
    EXPECT_TRUE(deviceRooms->inRoom()) << "the live room is left only when the replay ends";

    pressOn(m, a, "Speed16");
    EXPECT_EQ(a.time().stepsPerFrame, 16);
    {
        platform::DeviceScope scope(a);
        EXPECT_FALSE(match::soundOn());
    }
    pressOn(m, a, "TogglePause");
    EXPECT_EQ(a.time().stepsPerFrame, 0);
    const std::size_t at = controls->played();
    const std::string still = boardText(a);
    m.cluster.runSeconds(3);
    EXPECT_EQ(controls->played(), at);
    EXPECT_EQ(boardText(a), still);
    pressOn(m, a, "TogglePause");
    EXPECT_EQ(a.time().stepsPerFrame, 16);
    ASSERT_TRUE(m.runUntil([&] { return controls->done() && MatchCluster::gui(a).FinishWindowActive; }, 60));
    m.cluster.runSeconds(1);
    EXPECT_EQ(a.time().stepsPerFrame, 1) << "the results are shown at the match's own pace";
    EXPECT_EQ(boardText(a), liveBoard) << m.traceTails(150);
    EXPECT_EQ(finishingOrder(MatchCluster::gui(a)), liveOrder);
    EXPECT_EQ(MatchDice::of(a).verdict(a), "Dice verified");

    pressOn(m, a, "LeaveGameFromFinishWindow");
    m.cluster.runSeconds(2);
    EXPECT_FALSE(MatchReplay::playing(a));
    EXPECT_EQ(a.scenes().activeSceneName(), "MenuScene");
    EXPECT_EQ(platform::onlineServices(a).rooms, deviceRooms);
    EXPECT_FALSE(deviceRooms->inRoom());
    EXPECT_EQ(GameManager::of(a).nameMy, name);
    EXPECT_EQ(a.prefs().getInt("GamesPlayed", 1), played + 1);
    EXPECT_EQ(intOf(backendRecord(m, a), "Coins"), coins);
}

}  // namespace
}  // namespace match_multi
