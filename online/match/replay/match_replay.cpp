// MatchReplay: the shared state a kept match needs, the room client swap, and the way out.
#include "online/match/replay/match_replay.h"

#include "online/lobby/game_manager.h"
#include "online/match/match_dice.h"
#include "online/match/protocol/bot_script.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/replay_room.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

// The account's part of the shared state that a replay borrows for its local player.
struct MatchReplay::Saved {
    std::string nameMy;
    platform::PictureRef avatarMy;
    MyGameType type = MyGameType::TwoPlayer;
    MyGameMode mode = MyGameMode::Classic;
    int payoutCoins = 0;
    int requiredPlayers = 0;
    float playerTime = 20;
};

MatchReplay::MatchReplay() = default;
MatchReplay::~MatchReplay() = default;

MatchReplay& MatchReplay::of(platform::Device& device) { return device.global<MatchReplay>(); }

bool MatchReplay::playing(platform::Device& device) { return of(device).inScene_; }

bool MatchReplay::start(platform::Device& device, MatchRecord record, Exit exit, std::string& error) {
    std::optional<protocol::BotScript> bots;
    if (!record.botScript.empty()) {
        std::string why;
        bots = protocol::readBotScript(record.botScript, &why);
        if (!bots) {
            error = "the bot script of the match is malformed: " + why;
            return false;
        }
    }
    auto& gm = GameManager::of(device);
    if (!saved_) {
        saved_ = std::make_unique<Saved>(
            Saved{gm.nameMy, gm.avatarMy, gm.type, gm.mode, gm.payoutCoins, gm.requiredPlayers, gm.playerTime});
    }
    gm.resetAllData();
    const RecordedPlayer* me = record.player(record.localId);
    const platform::Backend* backend = platform::onlineServices(device).backend;
    // The signed-in player watching its own match keeps its own picture.
    if (!backend || backend->playFabId() != record.localId)
        gm.avatarMy = {};
    else
        gm.avatarMy = saved_->avatarMy;
    gm.nameMy = me ? me->name : record.localId;
    gm.type = static_cast<MyGameType>(record.type);
    gm.mode = static_cast<MyGameMode>(record.mode);
    gm.payoutCoins = record.stake;
    gm.requiredPlayers = record.requiredPlayers;
    gm.firstPlayerInGame = record.firstPlayer;
    gm.playerTime = record.playerTime;
    gm.botDiceValues = bots ? bots->diceValues : std::vector<int>{};
    gm.botDelays = bots ? bots->delays : std::vector<float>{};
    int slot = 0;
    for (const auto& p : record.players) {
        if (p.id == record.localId || slot >= GameManager::opponentSlots) continue;
        gm.opponentsIDs[slot] = p.id;
        gm.opponentsNames[slot] = p.name;
        ++slot;
    }
    gm.gameSceneStarted = true;
    gm.GameScene = "GameScene";
    record_ = std::move(record);
    exit_ = exit;
    pending_ = true;
    device.scenes().loadScene("GameScene");
    return true;
}

void MatchReplay::restart(platform::Device& device) {
    if (!record_) return;
    std::string error;
    MatchRecord again = *record_;
    // The service may have revealed the dice of the match just played while it was watched.
    if (const auto& kept = MatchRecorder::of(device).lastKept();
        kept && kept->matchId == again.matchId && again.revealedSeed.empty())
        again = *kept;
    start(device, std::move(again), exit_, error);
}

void MatchReplay::finish(platform::Device& device) {
    pending_ = false;
    // A match watched again from its own finish window: its room is left now.
    if (inScene_ && deviceRooms_ && deviceRooms_->inRoom()) deviceRooms_->leaveRoom();
    if (exit_ == Exit::Quit)
        device.services().quit();
    else
        device.scenes().loadScene("MenuScene");
}

void MatchReplay::enterScene(platform::Device& device) {
    if (!pending_ || !record_) return;
    pending_ = false;
    room_ = std::make_unique<ReplayRoom>(*record_);
    platform::OnlineServices& services = platform::onlineServices(device);
    if (!inScene_) deviceRooms_ = services.rooms;
    services.rooms = room_.get();
    inScene_ = true;
    // The replay's throws are read with the seeds the match had, this device's own among them.
    MatchDice::of(device).replayOwnSeed(device, record_->ownSeed);
}

void MatchReplay::leaveScene(platform::Device& device) {
    if (!inScene_) return;
    inScene_ = false;
    platform::onlineServices(device).rooms = deviceRooms_;
    deviceRooms_ = nullptr;
    if (room_) room_->dropListeners();
    device.time().stepsPerFrame = 1;
    // Watching again: the next scene is the replay's once more, its shared state already set.
    if (pending_) return;
    auto& gm = GameManager::of(device);
    gm.resetAllData();
    if (!saved_) return;
    gm.nameMy = saved_->nameMy;
    gm.avatarMy = saved_->avatarMy;
    gm.type = saved_->type;
    gm.mode = saved_->mode;
    gm.payoutCoins = saved_->payoutCoins;
    gm.requiredPlayers = saved_->requiredPlayers;
    gm.playerTime = saved_->playerTime;
    saved_.reset();
}
