// A multi-device online match for tests: the devices seated by setupMatch, their traces recorded per
// device, random players for the human seats, and a watcher that compares the boards after every move.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/match_setup.h"
#include "online/lobby/game_choice.h"
#include "platform/backend.h"

namespace platform {
class Device;
}
class GameGUIController;
class LudoGameController;
class LudoPawnController;

namespace match_multi {

// Every pawn of the match (by player index and pawn index) with its route position and joint, then
// every occupied square with its pawns in arrival order. Squares are named by the first route that
// passes them (player index, position), so the text is the same on every device although each
// device shows the board turned and coloured its own way.
std::string boardText(platform::Device& device);
// No pawn is on its way anywhere on the board.
bool boardAtRest(platform::Device& device);
// Positions, joints and square-list places of every pawn: changes whenever the board text does.
void boardFingerprint(platform::Device& device, std::vector<int>& out);

// Remembers each device's board whenever it comes to rest changed, and checks that the k-th board of
// every device is the same: after every move, every device shows the same board.
class BoardWatcher {
public:
    void observe(const std::vector<platform::Device*>& devices);
    // The boards seen after the first, as far as every device has got.
    int movesCompared() const;
    // Empty while every device agrees, else the first difference.
    const std::string& firstMismatch() const { return mismatch_; }

    // Called with each device whose board has just come to rest changed (after it is recorded).
    std::function<void(platform::Device&)> onNewBoard;
    // Drops a device that has left the match.
    void forget(const platform::Device* device) {
        history_.erase(device);
        fingerprints_.erase(device);
    }
    // A device whose boards are not the match's for a while (its board went its own way, or it is
    // playing the match so far again): set aside until it plays on, then its first board must be one
    // that another device showed, and from there on it is compared board by board as before. A
    // device that plays the match so far again is set aside by itself.
    void setAside(const platform::Device* device);
    // The device's boards so far (for a device set aside and found back: the others' up to its return).
    std::vector<std::string> history(const platform::Device* device) const {
        const auto it = history_.find(device);
        return it == history_.end() ? std::vector<std::string>() : it->second;
    }
    // Set aside, and not yet found back on another device's way.
    bool aside(const platform::Device* device) const { return aside_.count(device) > 0; }

private:
    // Its boards since it plays on again, until one of them is found on another device's way.
    void findBack(const platform::Device* device);

    std::map<const platform::Device*, std::vector<std::string>> history_;
    // A cheap summary of each device's last board, so the full text is only built after a change.
    std::map<const platform::Device*, std::vector<int>> fingerprints_;
    struct Aside {
        bool rebuilt = false;            // it has played the match so far again since
        std::vector<std::string> since;  // its boards after that
    };
    std::map<const platform::Device*, Aside> aside_;
    std::string mismatch_;
};

// Plays a human seat as a careless person would: throws when the die is offered and touches one of
// the ringed pawns at random, each after a short pause; with `idle` it lets every turn time out.
struct RandomPlayer {
    platform::Device* device = nullptr;
    bool idle = false;
    std::mt19937 rng{1};
    double readyAt = -1;  // virtual time of the next touch once something is offered

    void act();
};

struct MatchOptions {
    std::vector<std::string> humans{"A", "B"};
    int bots = 2;
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::FourPlayer;
    int stake = 500;
    int firstPlayer = -1;
    std::string botScript;  // "" : drawn
    uint64_t seed = 1;
    // "" : the embedded hub; "local": a ludo-server of the cluster's own, over real sockets;
    // "HOST:PORT": a ludo-server in another process.
    std::string server;
    // Real time each frame lasts at least (a server in another process answers in real time).
    double realSecondsPerFrame = 0;
    // A server in another process: each frame first waits, in real time, for the service's answer
    // to every device's request for a throw, so that however loaded the machine is no die's wait
    // for its throw runs out on the devices' faster clock.
    bool awaitDrawnThrows = false;
    // false: the match scene seats a two-player match's opponent beside the local player.
    bool secondPlayerOnDiagonal = true;
    // The room service draws the dice and checks the throws (commit-reveal).
    bool serviceDice = false;
};

class MatchCluster {
public:
    explicit MatchCluster(const MatchOptions& options);

    app::headless::Cluster cluster;
    std::vector<platform::Device*> devices;  // the humans' devices, in the options' order
    BoardWatcher watcher;
    std::vector<RandomPlayer> players;  // one per device, driven only by play()

    platform::Device& dev(std::string_view name) const;
    static GameGUIController& gui(platform::Device& device);
    static LudoGameController& board(platform::Device& device);

    // One frame of every device; the watcher looks at the boards after it.
    void step();
    void runSeconds(double seconds);
    // Steps with the random players acting until every device shows the finish window or the
    // time runs out; returns whether every device finished.
    bool play(double maxSeconds);

    // Reads every device's connection to a server in another process, in real time and without
    // stepping any frame (no countdown moves on), until `done` or `realSeconds` have passed.
    bool pollLinksUntil(const std::function<bool()>& done, double realSeconds);
    // From now on each frame lasts at least this much real time.
    void setRealSecondsPerFrame(double seconds) { realSecondsPerFrame_ = seconds; }

    // The device's player leaves the match from its menu; the device is no longer played or watched.
    void leave(platform::Device& device);

    // Trace lines of one device since the last clear (without the "[NAME] " prefix).
    const std::vector<std::string>& trace(std::string_view device) const;
    bool traced(std::string_view device, std::string_view line) const;
    int countTraced(std::string_view device, std::string_view line) const;
    void clearTraces();
    // The last `lines` trace lines of every device, for a failure message.
    std::string traceTails(int lines) const;

    // Player index of the device's own player, the same on every device.
    int playerIndexOf(std::string_view device);
    // The device whose player is on turn (null for a bot's turn).
    platform::Device* deviceOnTurn();
    // Every device's random player acts once, but the one of `except` (none: every one).
    void actAllBut(const platform::Device* except);
    // Plays on, every device acting, until `d`'s turn comes round after another device had one.
    bool runUntilTurnComesRoundTo(platform::Device& d, double maxSeconds);
    // Runs frames until `done` or the time runs out.
    template <class F>
    bool runUntil(F done, double maxSeconds) {
        for (int i = app::headless::framesFor(maxSeconds); i > 0; --i) {
            if (done()) return true;
            step();
        }
        return done();
    }

private:
    // Before every frame: the real-time pause, then the wait for answers to requests for a throw.
    void pace();

    std::map<std::string, std::vector<std::string>, std::less<>> traces_;
    double realSecondsPerFrame_ = 0;
    bool awaitDrawnThrows_ = false;
    bool drawWaitGaveUp_ = false;
};

// The device's record as the backend holds it now, read through the device's own client.
platform::UserData backendRecord(MatchCluster& m, platform::Device& d);
// A record field as an integer; -1 when it is missing.
int intOf(const platform::UserData& data, const std::string& key);
// The coins a place is paid in a match of `players` at `stake`.
int prizeFor(int place, int players, int stake);

}  // namespace match_multi
