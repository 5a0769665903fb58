// A live online match on one device (optionally beside a second, remote human) for tests: pawns put
// where a case needs them, scripted throws, and the device's trace recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/headless/cluster.h"
#include "online/lobby/game_choice.h"
#include "platform/backend.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class GameGUIController;
class LudoGameController;
class LudoPawnController;
class PlayerObject;

namespace match_test {

struct LiveMatchOptions {
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::FourPlayer;
    int bots = 1;
    bool remoteHuman = false;  // a second device "B" takes a seat as well
    int stake = 500;
    // Whose turn comes first: the local player's, or the first bot's (the remote human's when there
    // are no bots).
    bool localFirst = true;
    bool remoteFirst = false;        // the remote human's turn comes first (overrides the above)
    int botThrow = 3;                // every throw of the bot script
    float botDelay = 2.0f;           // every delay of the bot script
    platform::UserData record = {};  // keys that replace those of the new records
};

// A bot script of 100 equal throws and 100 equal delays.
std::string uniformBotScript(int value, float delay);

class LiveMatch {
public:
    explicit LiveMatch(const LiveMatchOptions& options);

    app::headless::Cluster cluster;
    platform::Device* local = nullptr;   // "A"
    platform::Device* remote = nullptr;  // "B" when asked for

    GameGUIController& gui(platform::Device* device = nullptr);
    LudoGameController& board(platform::Device* device = nullptr);
    PlayerObject& player(int playerIndex, platform::Device* device = nullptr);
    int me();
    // Player index of the first bot (-1 without bots) and of the remote human (-1 without one).
    int firstBot();
    int remoteIndex();
    LudoPawnController& pawn(int playerIndex, int k, platform::Device* device = nullptr);

    // Puts a pawn at a route position (-1: its yard) as a finished move leaves it, on every device.
    void place(int playerIndex, int k, int position);
    // Two pawns of one player on one square as a joint, `a` its main member, on every device.
    void joint(int playerIndex, int a, int b, int position);

    // Starts the first turn (the readiness wait) and runs until it has begun.
    void start();
    // Touches the local die with the next draw scripted to `value`; false when the die is not
    // touchable. Runs frames until the face is shown. Unless `keepDoSix`, the pawns' yard flag is
    // cleared first so that any value can be scripted.
    bool throwDie(int value, bool keepDoSix = false);
    // A touch on a scene object's button of the local device; false when it is not touchable.
    bool touch(std::string_view objectName);
    bool touchPawn(int playerIndex, int k);
    void runSeconds(double seconds) { cluster.runSeconds(seconds); }
    // Runs frames until no pawn is on its way.
    void settle();

    // Trace lines of the local device ("log: ...", "sound: ...").
    const std::vector<std::string>& trace() const { return localTrace_; }
    int count(std::string_view line) const;
    bool traced(std::string_view line) const { return count(line) > 0; }
    void clearTrace() { localTrace_.clear(); }

private:
    std::vector<std::string> localTrace_;
};

}  // namespace match_test
