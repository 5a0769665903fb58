// The multi-device match fixture: seating, traces per device, random players and the board watcher.
#include "tests/match_multi/match_cluster.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_path_object_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "platform/detail/scene_impl.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"

namespace match_multi {
namespace {

// Returns null for an empty slot as well as for an object without the pawn script; callers treat
// both as a missing pawn.
LudoPawnController* pawnOf(const PlayerObject& p, int k) {
    return p.pawns[k] ? p.pawns[k]->get<LudoPawnController>() : nullptr;
}

std::string pawnName(const online::PawnState* p) {
    return std::to_string(p->playerIndex) + "." + std::to_string(p->index);
}

// Wraps the device's match scene so that its controller, set up as a scene would set it, seats the
// second of two players beside the local one.
void seatSecondPlayerBeside(platform::Device& device) {
    // The new builder holds a copy of the old one and replaces it under the same name, so this has
    // to happen before the match scene is loaded.
    for (auto& entry : platform::SceneAccess::of(device.scenes()).scenes)
        if (entry.name == "GameScene")
            entry.builder = [inner = entry.builder](platform::Device& d) {
                // The original builder runs first, since the controller whose flag is changed does
                // not exist until then.
                inner(d);
                if (auto* g = d.scenes().findObjectOfType<GameGUIController>(true)) g->SecondPlayerOnDiagonal = false;
            };
}

// Takes over only what the cluster itself needs at construction; the seating options go into the
// MatchSetup later.
app::headless::ClusterConfig configFor(const MatchOptions& options) {
    app::headless::ClusterConfig c;
    c.seed = options.seed;
    c.server = options.server;
    c.serviceDice = options.serviceDice;
    return c;
}

}  // namespace

// Writes a board as text that can be compared between devices, naming squares by route position
// because their addresses differ. Pawn 2 of player 0, alone on step 5, gives "0.2@5" before the
// bar and normally "0:5=[0.2]" after it. The order of pawns on a square is kept, so a different
// order is a different board.
std::string boardText(platform::Device& device) {
    const auto& players = GameManager::of(device).playerObjects;
    // Each square gets the first route position (player index, step) that reaches it.
    std::map<const online::SquareState*, std::string> names;
    // Players are taken in seat order and try_emplace keeps the first name, so a square shared by
    // several routes is named after the lowest seat. Only pawn 0's route is read for each player.
    for (std::size_t i = 0; i < players.size(); ++i)
        if (LudoPawnController* p = pawnOf(*players[i], 0))
            for (int n = 0; n < p->len(); ++n)
                names.try_emplace(p->path[n], std::to_string(i) + ":" + std::to_string(n));
    std::string out;
    std::map<std::string, std::string> squares;  // by name, so the order is the same everywhere
    for (std::size_t i = 0; i < players.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            LudoPawnController* p = pawnOf(*players[i], k);
            if (!p) {
                out += "?" + std::to_string(i) + "." + std::to_string(k) + " ";
                continue;
            }
            out += pawnName(p) + "@" + std::to_string(p->currentPosition);
            // Pawns in a joint name their partner, with a plus on the main one and a minus on the
            // other, so a swap of roles shows up too.
            if (p->pawnInJoint) out += std::string(p->mainInJoint ? "+J" : "-J") + pawnName(p->pawnInJoint);
            out += " ";
        }
    }
    for (const auto& [sq, name] : names) {
        if (sq->pawns.empty()) continue;
        std::string list;
        for (const online::PawnState* q : sq->pawns) list += (list.empty() ? "" : ",") + pawnName(q);
        squares[name] = list;
    }
    // A pawn on a square that no route of the match passes is a fault on its own.
    std::vector<LudoPathObjectController*> all;
    device.scenes().findObjectsOfType(all, true);
    // The key holds only the number of pawns, so two such squares with equal counts share one
    // entry; the text still differs from that of a sound board.
    for (const auto* sq : all)
        if (!sq->pawns.empty() && !names.count(sq)) squares["off-route " + std::to_string(sq->pawns.size())] = "!";
    out += "|";
    for (const auto& [name, list] : squares) out += " " + name + "=[" + list + "]";
    return out;
}

// Missing pawns count as resting, and a device without players is at rest as well, which is why
// observe checks for players first.
bool boardAtRest(platform::Device& device) {
    for (const auto& p : GameManager::of(device).playerObjects)
        for (int k = 0; k < 4; ++k)
            if (LudoPawnController* pawn = pawnOf(*p, k); pawn && pawn->moving()) return false;
    return true;
}

void boardFingerprint(platform::Device& device, std::vector<int>& out) {
    out.clear();
    for (const auto& p : GameManager::of(device).playerObjects)
        for (int k = 0; k < 4; ++k) {
            const LudoPawnController* pawn = pawnOf(*p, k);
            if (!pawn) continue;
            out.push_back(pawn->currentPosition);
            // Partners are packed four to a player: pawn 1 of player 2 becomes 9, and -1 means no
            // partner.
            out.push_back(pawn->pawnInJoint ? pawn->pawnInJoint->playerIndex * 4 + pawn->pawnInJoint->index : -1);
            out.push_back(pawn->mainInJoint);
            const online::SquareState* sq = pawn->square();
            out.push_back(sq ? static_cast<int>(sq->pawns.size()) : -1);
            int at = -1;
            if (sq)
                for (std::size_t i = 0; i < sq->pawns.size(); ++i)
                    if (sq->pawns[i] == pawn) at = static_cast<int>(i);
            // The place in the list matters because boardText writes pawns in that order; -1 means
            // no square, or a square that does not list this pawn.
            out.push_back(at);
        }
}

// From here until findBack succeeds, observe keeps the device's boards out of the shared
// histories.
void BoardWatcher::setAside(const platform::Device* device) {
    forget(device);
    aside_[device] = Aside();
}

// Fits a rebuilt device back into the sequence of boards. It finds the device's first board since
// the rebuild in another device's history, takes the boards before it from there and adds its own.
// With a match at index 7, boards 0 to 6 are borrowed and its own start at 7. Without a match it
// stays aside, and the next new board tries again.
void BoardWatcher::findBack(const platform::Device* device) {
    // A copy, because the entry is erased below while its boards are still needed.
    const std::vector<std::string> since = aside_[device].since;
    if (since.empty()) return;
    for (const auto& [other, oh] : history_) {
        if (other == device || aside_.count(other)) continue;
        for (std::size_t j = oh.size(); j-- > 0;)
            if (oh[j] == since.front()) {
                // Stops short of index j, as the device's own first board is the one that belongs
                // there.
                std::vector<std::string> h(oh.begin(), oh.begin() + static_cast<std::ptrdiff_t>(j));
                h.insert(h.end(), since.begin(), since.end());
                aside_.erase(device);
                history_[device] = std::move(h);
                // The boards since then, against every device's.
                for (std::size_t k = j; k < history_[device].size() && mismatch_.empty(); ++k)
                    for (const auto& [o, hh] : history_)
                        if (o != device && hh.size() > k && hh[k] != history_[device][k]) {
                            mismatch_ = "board " + std::to_string(k) + " differs:\n  " + o->name() + ": " + hh[k] +
                                        "\n  " + device->name() + " (back): " + history_[device][k];
                            break;
                        }
                // One fit is enough; the search must not go on once the device has a history
                // again.
                return;
            }
    }
}

// Records each new resting board per device and compares boards by their number in the sequence,
// not by time, so devices may run ahead of or behind one another. Call it after every step, or a
// short-lived board may be missed and shift the numbering.
void BoardWatcher::observe(const std::vector<platform::Device*>& devices) {
    std::vector<int> print;
    for (platform::Device* d : devices) {
        if (const auto* g = d->scenes().findObjectOfType<GameGUIController>(true); g && g->rebuilding()) {
            if (!aside_.count(d)) setAside(d);
            // Repeated on each frame of the rebuild, so the kept boards start with the first
            // resting one after it ends.
            aside_[d].rebuilt = true;
            aside_[d].since.clear();
            continue;
        }
        // Boards in the middle of a move are skipped, since devices need not animate in step.
        if (GameManager::of(*d).playerObjects.empty() || !boardAtRest(*d)) continue;
        boardFingerprint(*d, print);
        auto& last = fingerprints_[d];
        // An unchanged fingerprint is skipped only while the device has a history or is set aside;
        // otherwise its board must still be recorded as the first one.
        if (last == print && (history_.count(d) || aside_.count(d))) continue;
        last = print;
        if (aside_.count(d)) {
            // Its own boards while set aside are not the match's: only those once it plays on.
            if (!aside_[d].rebuilt) continue;
            aside_[d].since.push_back(boardText(*d));
            findBack(d);
            continue;
        }
        auto& h = history_[d];
        std::string now = boardText(*d);
        // A changed fingerprint with the same text gets no new number, which would put every later
        // comparison out by one.
        if (!h.empty() && h.back() == now) continue;
        h.push_back(std::move(now));
        // Called for every recorded board, before the comparison and also after a mismatch has
        // been found.
        if (onNewBoard) onNewBoard(*d);
        // Only the first mismatch is kept, as later ones may merely follow from it; the histories
        // still grow.
        if (!mismatch_.empty()) continue;
        const std::size_t k = h.size() - 1;
        // Devices that have not reached board k are passed over; they make the comparison
        // themselves when they get there.
        for (const auto& [other, oh] : history_)
            if (other != d && oh.size() > k && oh[k] != h[k]) {
                mismatch_ = "board " + std::to_string(k) + " differs:\n  " + other->name() + ": " + oh[k] + "\n  " +
                            d->name() + ": " + h[k];
                break;
            }
    }
}

int BoardWatcher::movesCompared() const {
    if (history_.empty()) return 0;
    std::size_t least = SIZE_MAX;
    for (const auto& [d, h] : history_) least = std::min(least, h.size());
    // The first board is the starting position, not a move: histories of 12 and 10 boards give 9
    // moves compared.
    return least == 0 ? 0 : static_cast<int>(least) - 1;
}

void RandomPlayer::act() {
    platform::Device& d = *device;
    platform::DeviceScope scope(d);
    const double now = d.time().time();
    platform::SceneObject* target = nullptr;
    std::vector<platform::SceneObject*> ringed;
    auto& gm = GameManager::of(d);
    if (auto* die = d.scenes().find("PlayersDices0"))
        if (auto* b = die->get<platform::Button>(); b && b->touchable()) target = die;
    const int me = gm.myPlayerIndex;
    if (!target && me >= 0 && me < static_cast<int>(gm.playerObjects.size()))
        for (platform::SceneObject* o : gm.playerObjects[me]->pawns)
            if (auto* b = o ? o->get<platform::Button>() : nullptr; b && b->touchable()) ringed.push_back(o);
    if (!target && !ringed.empty())
        target = ringed[std::uniform_int_distribution<std::size_t>(0, ringed.size() - 1)(rng)];
    if (!target || idle) {
        // Dropping the wait gives the next offer a full delay of its own instead of an already
        // expired one.
        readyAt = -1;
        return;
    }
    if (readyAt < 0) readyAt = now + std::uniform_real_distribution<double>(0.2, 1.5)(rng);
    if (now < readyAt) return;
    readyAt = -1;
    d.input().press(*target);
}

// The order matters: output is captured before setup so its lines are kept, scenes are wrapped
// before setup loads them, and the starting board is observed last so that it becomes number 0. A
// failed setup throws.
MatchCluster::MatchCluster(const MatchOptions& options) : cluster(configFor(options)) {
    cluster.setOutput([this](std::string_view line) {
        // With a single device its name is the default for lines without a prefix; with more, or
        // before the first is listed, such lines go under an empty name.
        std::string name = devices.size() == 1 ? devices.front()->name() : "";
        if (line.size() > 2 && line[0] == '[') {
            const auto close = line.find("] ");
            if (close != std::string_view::npos) {
                // For "[A] log: x" the bracket closes at index 2, which gives the name "A" and the
                // line "log: x". Tests can therefore match lines without the prefix.
                name = std::string(line.substr(1, close - 1));
                line = line.substr(close + 2);
            }
        }
        traces_[name].emplace_back(line);
    });
    realSecondsPerFrame_ = options.realSecondsPerFrame;
    awaitDrawnThrows_ = options.awaitDrawnThrows;
    cluster.onFrame([this](float) { pace(); });
    for (const auto& n : options.humans) devices.push_back(&cluster.device(n));
    if (!options.secondPlayerOnDiagonal)
        for (platform::Device* d : devices) seatSecondPlayerBeside(*d);
    app::scenario::MatchSetup s;
    s.players = options.humans;
    s.bots = options.bots;
    s.mode = options.mode;
    s.type = options.type;
    s.stake = options.stake;
    s.firstPlayer = options.firstPlayer;
    s.botScript = options.botScript;
    const std::string error = app::scenario::setupMatch(cluster, s);
    if (!error.empty()) throw std::runtime_error("match setup: " + error);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        RandomPlayer p;
        p.device = devices[i];
        // Gives each player its own repeatable sequence: seed 4 yields 124 for the first player
        // and 125 for the second.
        p.rng.seed(static_cast<unsigned>(options.seed * 31 + i));
        players.push_back(p);
    }
    watcher.observe(devices);
}

// Runs on every cluster frame. It can slow frames to real time, and can hold the frame while a
// drawn throw is on its way, so that network delay does not use up simulated time.
void MatchCluster::pace() {
    if (realSecondsPerFrame_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(realSecondsPerFrame_));
    if (!awaitDrawnThrows_) return;
    auto awaiting = [&] {
        return std::any_of(devices.begin(), devices.end(),
                           [](platform::Device* d) { return MatchDice::of(*d).drawPending(); });
    };
    // A service that does not answer at all is left to the die's own time-out.
    if (drawWaitGaveUp_) {
        // After a wait that ran out, frames pass freely until no draw is pending; without this
        // each frame would block for another five seconds.
        drawWaitGaveUp_ = awaiting();
        return;
    }
    drawWaitGaveUp_ = !pollLinksUntil([&] { return !awaiting(); }, 5);
}

// Reads the links in real time without stepping a frame. The condition is tested before the
// deadline, so one that already holds succeeds without any polling, even with a limit of zero.
bool MatchCluster::pollLinksUntil(const std::function<bool()>& done, double realSeconds) {
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(realSeconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        for (platform::Device* d : devices)
            if (services::net::NetLink* link = services::net::linkOf(*d)) {
                // Whatever a poll delivers is handled as belonging to the device whose link is
                // read, so each gets its own scope.
                platform::DeviceScope scope(*d);
                link->poll();
            }
        // A short pause keeps the loop from occupying a core while the service works.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

platform::Device& MatchCluster::dev(std::string_view name) const {
    platform::Device* d = cluster.find(name);
    if (!d) throw std::invalid_argument("no device " + std::string(name));
    return *d;
}

// Throws when the device shows no match, so loops that call it for every listed device rely on
// leave having removed those that went.
GameGUIController& MatchCluster::gui(platform::Device& device) {
    auto* g = device.scenes().findObjectOfType<GameGUIController>(true);
    if (!g) throw std::logic_error(device.name() + " shows no match");
    return *g;
}

LudoGameController& MatchCluster::board(platform::Device& device) {
    auto* b = device.scenes().findObjectOfType<LudoGameController>(true);
    if (!b) throw std::logic_error(device.name() + " shows no board");
    return *b;
}

// Use this rather than stepping the cluster directly, which would leave the watcher without the
// boards in between.
void MatchCluster::step() {
    cluster.step();
    watcher.observe(devices);
}

void MatchCluster::runSeconds(double seconds) {
    for (int i = app::headless::framesFor(seconds); i > 0; --i) step();
}

// Runs until every device still listed shows its finish window or the simulated time is spent.
// Players act before each step, and those already finished no longer press anything. The final
// check also counts a finish reached on the very last frame.
bool MatchCluster::play(double maxSeconds) {
    auto allDone = [&] {
        return std::all_of(devices.begin(), devices.end(),
                           [](platform::Device* d) { return gui(*d).FinishWindowActive; });
    };
    for (int i = app::headless::framesFor(maxSeconds); i > 0 && !allDone(); --i) {
        for (auto& p : players)
            if (!gui(*p.device).FinishWindowActive) p.act();
        step();
    }
    return allDone();
}

void MatchCluster::leave(platform::Device& device) {
    {
        platform::DeviceScope scope(device);
        gui(device).LeaveGame(false);
    }
    // The device is taken out of the lists that drive and watch it, because gui would throw for it
    // from now on. Its recorded trace lines remain.
    std::erase(devices, &device);
    std::erase_if(players, [&](const RandomPlayer& p) { return p.device == &device; });
    watcher.forget(&device);
}

const std::vector<std::string>& MatchCluster::trace(std::string_view device) const {
    // Gives an unknown device a lasting empty list to refer to. A returned reference to a real
    // trace does not survive clearTraces.
    static const std::vector<std::string> none;
    auto it = traces_.find(device);
    return it == traces_.end() ? none : it->second;
}

bool MatchCluster::traced(std::string_view device, std::string_view line) const {
    return countTraced(device, line) > 0;
}

// Compares whole lines, with the device prefix already removed; part of a line does not count.
int MatchCluster::countTraced(std::string_view device, std::string_view line) const {
    const auto& t = trace(device);
    return static_cast<int>(std::count(t.begin(), t.end(), line));
}

void MatchCluster::clearTraces() { traces_.clear(); }

std::string MatchCluster::traceTails(int lines) const {
    std::string out;
    for (const auto& [name, t] : traces_) {
        out += "--- " + name + "\n";
        // The size is compared before subtracting because it is unsigned: 12 lines with 5 wanted
        // start at 7, while 3 lines start at 0 instead of wrapping round.
        for (std::size_t i = t.size() > static_cast<std::size_t>(lines) ? t.size() - lines : 0; i < t.size(); ++i)
            out += "  " + t[i] + "\n";
    }
    return out;
}

int MatchCluster::playerIndexOf(std::string_view device) { return gui(dev(device)).myIndex; }

// Takes the turn from the first listed device's view and matches it by player id. Null means that
// no listed device owns the turn, as when a bot is playing.
platform::Device* MatchCluster::deviceOnTurn() {
    if (devices.empty()) return nullptr;
    const auto& g = gui(*devices.front());
    const std::string& id = g.playerObjects.at(g.currentPlayerIndex)->id;
    for (platform::Device* d : devices)
        if (gui(*d).myId == id) return d;
    return nullptr;
}

// With null nobody is left out, since every player has a device.
void MatchCluster::actAllBut(const platform::Device* except) {
    for (auto& p : players)
        if (p.device != except) p.act();
}

// A turn that d already has does not count: another listed device must first be seen on turn.
// Turns of bots give a null device and do not set the flag.
bool MatchCluster::runUntilTurnComesRoundTo(platform::Device& d, double maxSeconds) {
    bool othersPlayed = false;
    return runUntil(
        [&] {
            // The condition also drives the players, d included, so the match moves on while it is
            // being waited for.
            actAllBut(nullptr);
            platform::Device* on = deviceOnTurn();
            othersPlayed = othersPlayed || (on && on != &d);
            return othersPlayed && on == &d;
        },
        maxSeconds);
}

platform::UserData backendRecord(MatchCluster& m, platform::Device& d) {
    platform::UserData out;
    bool done = false;
    platform::DeviceScope scope(d);
    platform::onlineServices(d).backend->getUserData("", [&](const platform::UserDataResult& r) {
        done = true;
        out = r.data;
    });
    // The match keeps running while the answer is awaited, for at most five seconds; with no
    // answer by then the record returned is empty.
    m.runUntil([&] { return done; }, 5);
    return out;
}

// A missing key gives -1, while a value that is not a number makes stoi throw.
int intOf(const platform::UserData& data, const std::string& key) {
    auto it = data.find(key);
    return it == data.end() ? -1 : std::stoi(it->second);
}

// With a stake of 100, four players pay 300 and 100, three pay 200 and 100, and two pay 200 to the
// winner alone, so the prizes add up to the stakes. Any other number of players returns the winner
// one stake, and lower places get nothing.
int prizeFor(int place, int players, int stake) {
    if (place == 1) return players == 4 ? 3 * stake : players >= 2 && players <= 3 ? 2 * stake : stake;
    if (place == 2 && players >= 3) return stake;
    return 0;
}

}  // namespace match_multi
