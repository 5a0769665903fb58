// Seating devices in an online match through their online services, as sign-in and matchmaking would.
#include "app/scenario/match_setup.h"

#include <cstdint>
#include <functional>
#include <string>

#include "app/headless/cluster.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/player_object.h"
#include "online/lobby/static_strings.h"
#include "online/match/match_rejoin.h"
#include "online/match/match_support.h"
#include "online/match/protocol/bot_script.h"
#include "online/match/protocol/event_codes.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "services/backend/backend_service.h"
#include "services/hub/embedded_hub.h"
#include "services/rooms/room_service.h"

namespace app::scenario {
namespace {

// Counts ReadyToPlay across scene loads and holds what a match taken again must wait for, as the
// room manager of the lobby does: one per device, living as long as the device, listening to the
// room client it was made for.
struct ReadyCounter : platform::RoomListener {
    platform::Device* device = nullptr;
    platform::RoomClient* rooms = nullptr;
    void onEvent(const platform::RoomEvent& e) override {
        if (MatchRejoin::heldEvent(*device, e)) return;  // the match so far, taken again
        match::roomEventHeard(*device, e);
        if (e.code == protocol::codeOf(EnumPhoton::ReadyToPlay)) ++GameManager::of(*device).readyPlayersCount;
    }
    void onPlayerLeftRoom(const platform::RoomPlayer& p) override { MatchRejoin::heldDeparture(*device, p.name); }
    void listenTo(platform::Device& d, platform::RoomClient& r) {
        if (rooms == &r) return;
        stop();
        device = &d;
        rooms = &r;
        rooms->addListener(this);
    }
    // The client may have gone first (with the hub): only one still serving the device is told.
    void stop() {
        if (rooms && device && platform::onlineServices(*device).rooms == rooms) rooms->removeListener(this);
        rooms = nullptr;
    }
    ~ReadyCounter() override { stop(); }
};

bool pump(headless::Cluster& cluster, const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        cluster.step();
    }
    return done();
}

}  // namespace

std::string setupMatch(headless::Cluster& cluster, const MatchSetup& setup) {
    const int humans = static_cast<int>(setup.players.size());
    if (setup.bots < 0) return "bots cannot be negative";
    // Bounded before the sum, which a huge count would overflow.
    const int seats = setup.bots <= 4 && humans <= 4 ? humans + setup.bots : 5;
    if (humans < 1 || seats < 2 || seats > 4) return "a match seats 2 to 4 players (devices plus bots)";
    for (int i = 0; i < humans; ++i)
        for (int j = i + 1; j < humans; ++j)
            if (setup.players[i] == setup.players[j]) return "device " + setup.players[i] + " is named twice";
    if (setup.firstPlayer < -1 || setup.firstPlayer >= seats)
        return "fp must be a player index from 0 to " + std::to_string(seats - 1);
    if (setup.stake < 0) return "the stake cannot be negative";
    // A given script is checked before anyone signs in, so a typo costs nothing.
    const bool drawScript = setup.botScript.empty() || setup.botScript == "random";
    std::string why;
    if (!drawScript && !protocol::readBotScript(setup.botScript, &why)) return "the bot script is malformed: " + why;
    std::vector<platform::Device*> devs;
    for (const auto& n : setup.players) devs.push_back(&cluster.device(n));
    if (!platform::onlineServices(*devs.front()).backend) return "match setup needs online services";

    // A device still connected from an earlier match leaves it first: it comes back as a new guest.
    for (platform::Device* d : devs) {
        platform::DeviceScope scope(*d);
        if (auto* rooms = platform::onlineServices(*d).rooms;
            rooms && rooms->state() != platform::RoomClientState::Disconnected)
            rooms->disconnect();
    }
    if (!pump(cluster, [&] {
            for (platform::Device* d : devs)
                if (auto* rooms = platform::onlineServices(*d).rooms;
                    rooms && rooms->state() != platform::RoomClientState::Disconnected)
                    return false;
            return true;
        }))
        return "the devices could not leave their earlier match";

    // Sign each device in as a new guest with an initialised record.
    std::vector<std::string> ids(humans);
    for (int i = 0; i < humans; ++i) {
        platform::Device& d = *devs[i];
        platform::DeviceScope scope(d);
        auto* backend = platform::onlineServices(d).backend;
        if (!backend) return "device " + d.name() + " has no backend";
        bool done = false;
        std::string err;
        backend->loginWithCustomId(StaticStrings::PlayFabTitleID(),
                                   "match-guest-" + d.name() + "-" + std::to_string(d.random().range(0, 1 << 30)), true,
                                   [&](const platform::LoginResult& r) {
                                       done = true;
                                       if (!r.status.ok()) err = r.status.message;
                                   });
        if (!pump(cluster, [&] { return done; })) return "sign-in of " + d.name() + " timed out";
        if (!err.empty()) return "sign-in of " + d.name() + " failed: " + err;
        ids[i] = backend->playFabId();
        done = false;
        platform::UserData record = PlayFabManager::initialAccountData(false);
        for (const auto& [key, value] : setup.record) record[key] = value;
        // The balance is the service's: a fixture puts it there, as an operator would.
        if (const auto coins = record.find(MyPlayerData::CoinsKey); coins != record.end()) {
            services::EmbeddedHub* hub = cluster.session().hub();
            if (!hub) return "a balance of the setup needs the embedded services";
            hub->backend().setBalance(ids[i], services::coinsFromText(coins->second));
            record.erase(coins);
        }
        backend->updateUserData(record, platform::UserDataPermission::Public,
                                [&](const platform::ServiceStatus&) { done = true; });
        pump(cluster, [&] { return done; });
        done = false;
        backend->getUserData("", [&](const platform::UserDataResult& r) {
            done = true;
            if (r.status.ok()) GameManager::of(d).myPlayerData = MyPlayerData(r.data, true);
        });
        pump(cluster, [&] { return done; });
        auto& gm = GameManager::of(d);
        gm.nameMy = d.name();
        std::string token;
        done = false;
        backend->getRoomServiceToken(StaticStrings::PhotonAppID(), [&](const platform::TokenResult& r) {
            done = true;
            token = r.token;
        });
        pump(cluster, [&] { return done; });
        auto* rooms = platform::onlineServices(d).rooms;
        platform::RoomConnectSettings cs;
        cs.appId = StaticStrings::PhotonAppID();
        cs.userId = ids[i];
        cs.authParameters = {{"username", ids[i]}, {"Token", token}};
        rooms->connect(cs);
        if (!pump(cluster, [&] { return rooms->isConnectedAndReady(); }))
            return d.name() + " could not reach the room service";
        // One counter per device, however many matches the cluster sets up.
        d.global<ReadyCounter>().listenTo(d, *rooms);
    }

    // The room: created by the first device with the match's properties, joined by the others.
    platform::Device& creator = *devs[0];
    std::string script = setup.botScript;
    int fp = setup.firstPlayer;
    {
        platform::DeviceScope scope(creator);
        if (drawScript) script = protocol::generateBotScript(creator.random(), GameManager::of(creator).playerTime);
        if (fp < 0) fp = creator.random().range(0, seats);
    }
    const std::string roomName = "match-" + std::to_string(cluster.frameCount());
    platform::RoomOptions options;
    options.maxPlayers = seats;
    // The stake as a private room carries it, for the service to settle.
    options.customProperties = {{"fp", fp}, {"bt", script}, {"pc", static_cast<int32_t>(setup.stake)}};
    services::EmbeddedHub* hub = cluster.session().hub();
    if (setup.serviceDice && !hub) return "dice=service needs the embedded services";
    const bool drewDice = hub && hub->rooms().drawsDice();
    if (!setup.refereed && !hub) return "an unrefereed match needs the embedded services";
    if (hub) hub->rooms().setDrawDice(setup.serviceDice || drewDice);
    if (hub) hub->rooms().setRefereeing(setup.refereed);
    platform::onlineServices(creator).rooms->createRoom(roomName, options);
    if (hub) hub->rooms().setDrawDice(drewDice);
    if (hub) hub->rooms().setRefereeing(true);
    if (!pump(cluster, [&] { return platform::onlineServices(creator).rooms->inRoom(); }))
        return "the room could not be created";
    // The room as the service made it: where it draws the dice, the bots' throws are its own.
    if (const platform::RoomState* made = platform::onlineServices(creator).rooms->currentRoom())
        if (const auto bt = made->customProperties.find("bt"); bt != made->customProperties.end())
            if (const auto* text = std::get_if<std::string>(&bt->second)) script = *text;
    const auto parsed = protocol::readBotScript(script, &why);
    if (!parsed) return "the service's bot script is malformed: " + why;
    for (int i = 1; i < humans; ++i) {
        auto* rooms = platform::onlineServices(*devs[i]).rooms;
        rooms->joinRoom(roomName);
        if (!pump(cluster, [&] { return rooms->inRoom(); })) return devs[i]->name() + " could not join the room";
    }
    pump(cluster, [&] {
        for (auto* d : devs)
            if (platform::onlineServices(*d).rooms->currentRoom()->playerCount() != humans) return false;
        return true;
    });

    // GameManager as matchmaking leaves it: the other humans in the first slots, then the bots.
    for (int i = 0; i < humans; ++i) {
        platform::Device& d = *devs[i];
        auto& gm = GameManager::of(d);
        gm.resetAllData();
        gm.type = setup.type;
        gm.mode = setup.mode;
        gm.payoutCoins = setup.stake;
        gm.requiredPlayers = seats;
        gm.firstPlayerInGame = fp;
        gm.botDiceValues = parsed->diceValues;
        gm.botDelays = parsed->delays;
        gm.roomOwner = i == 0;
        int slot = 0;
        for (int j = 0; j < humans; ++j) {
            if (j == i) continue;
            gm.opponentsIDs[slot] = ids[j];
            gm.opponentsNames[slot] = setup.players[j];
            ++slot;
        }
        // Bots are named as the lobby names them, each device drawing its own names.
        for (int b = 0; b < setup.bots; ++b, ++slot) {
            gm.opponentsIDs[slot] = "_BOT" + std::to_string(slot);
            platform::DeviceScope scope(d);
            gm.opponentsNames[slot] = "Guest" + std::to_string(d.random().range(100000, 999999));
        }
        gm.gameSceneStarted = true;
        gm.GameScene = "GameScene";
        d.scenes().loadScene("GameScene");
    }
    cluster.step();
    return {};
}

}  // namespace app::scenario
