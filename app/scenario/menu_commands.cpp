// The scenario command `lobby` of the menu's checks: a signed-in guest on the menu without the start
// scene, private messages between devices, a friend's challenge, the local seat played to the finish.
#include <functional>
#include <string>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/static_strings.h"
#include "platform/backend.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"

namespace app::scenario {
namespace {

bool pump(headless::Cluster& cluster, const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        cluster.step();
    }
    return done();
}

// Signs the current device in as a new guest named NAME, with the record a guest sign-in writes,
// connects it to the room and chat services and opens the menu once the lobby is reached.
void signInGuest(Context& ctx, const std::string& name) {
    headless::Cluster& cluster = ctx.cluster();
    platform::Device& d = ctx.device();
    platform::DeviceScope scope(d);
    auto& services = platform::onlineServices(d);
    if (!services.backend || !services.rooms || !services.chat) ctx.fail("device " + d.name() + " has no services");
    bool done = false;
    std::string error;
    services.backend->loginWithCustomId(StaticStrings::PlayFabTitleID(), "guest-" + d.name(), true,
                                        [&](const platform::LoginResult& r) {
                                            done = true;
                                            if (!r.status.ok()) error = r.status.message;
                                            GameManager::of(d).dailyRewardCoins = r.dailyReward;
                                        });
    if (!pump(cluster, [&] { return done; }) || !error.empty()) ctx.fail("guest sign-in failed: " + error);
    const std::string id = services.backend->playFabId();
    platform::UserData record = PlayFabManager::initialAccountData(false);
    record["LoggedType"] = "Guest";
    record["PlayerName"] = name;
    done = false;
    services.backend->updateUserData(record, platform::UserDataPermission::Public,
                                     [&](const platform::ServiceStatus&) { done = true; });
    pump(cluster, [&] { return done; });
    done = false;
    services.backend->getUserData("", [&](const platform::UserDataResult& r) {
        done = true;
        if (r.status.ok()) GameManager::of(d).myPlayerData = MyPlayerData(r.data, true);
    });
    pump(cluster, [&] { return done; });
    GameManager::of(d).nameMy = name;
    d.prefs().setString("LoggedType", "Guest");
    std::string token;
    done = false;
    services.backend->getRoomServiceToken(StaticStrings::PhotonAppID(), [&](const platform::TokenResult& r) {
        done = true;
        token = r.token;
    });
    pump(cluster, [&] { return done; });
    // The manager that the start scene would have made, kept for the run.
    platform::SceneObject& holder = d.scenes().create("PlayFabManager");
    holder.add<PlayFabManager>();
    platform::RoomConnectSettings rs;
    rs.appId = StaticStrings::PhotonAppID();
    rs.userId = id;
    rs.authParameters = {{"username", id}, {"Token", token}};
    services.rooms->connect(rs);
    platform::ChatConnectSettings cs;
    cs.appId = StaticStrings::PhotonChatID();
    cs.userId = id;
    cs.authParameters = rs.authParameters;
    services.chat->connect(cs);
    if (!pump(cluster, [&] {
            PlayFabManager* m = GameManager::of(d).playfabManager;
            return m && m->isInLobby && services.chat->isConnected();
        }))
        ctx.fail(d.name() + " could not reach the lobby");
    d.scenes().loadScene("MenuScene");
    cluster.step();
}

// Plays the local seat of a running match through its real die and pawn buttons, as a player who
// always moves the first ringed pawn would, until the finish window opens (or MAX turns).
void playOwnTurns(Context& ctx, int maxTurns) {
    platform::Device& d = ctx.device();
    headless::Cluster& cluster = ctx.cluster();
    auto touch = [&](const char* name) {
        if (platform::SceneObject* o = d.scenes().findIncludingInactive(name)) d.input().press(*o);
    };
    auto finished = [&] {
        platform::SceneObject* w = d.scenes().findIncludingInactive("FinishWindow");
        return w && w->activeInHierarchy();
    };
    if (!d.scenes().findIncludingInactive("PlayersDices0")) ctx.fail("no match is running on " + d.name());
    for (int turn = 0; turn < maxTurns && !finished(); ++turn) {
        touch("PlayersDices0");
        cluster.runSeconds(1.2);
        for (const char* pawn : {"Pawn0_I", "Pawn0_II", "Pawn0_III", "Pawn0_IV"}) touch(pawn);
        cluster.runSeconds(1.6);
    }
    if (!finished()) ctx.fail("the match did not finish within " + std::to_string(maxTurns) + " turns");
}

void lobbyCommand(Context& ctx, const Args& args) {
    if (args.empty()) ctx.failUsage();
    const std::string& verb = args.text(0);
    if (verb == "play-own-turns") {
        args.expectCount(2, 2);
        playOwnTurns(ctx, args.integer(1));
        return;
    }
    if (verb == "guest") {
        args.expectCount(2, 2);
        signInGuest(ctx, args.text(1));
        return;
    }
    if (verb != "message" && verb != "challenge") ctx.failUsage();
    args.expectCount(verb == "message" ? 3 : 2, verb == "message" ? 3 : 2);
    platform::Device* to = ctx.cluster().find(args.text(1));
    if (!to) ctx.fail("no device \"" + args.text(1) + "\"");
    auto* backend = platform::onlineServices(*to).backend;
    if (!backend || backend->playFabId().empty()) ctx.fail("device " + args.text(1) + " is not signed in");
    platform::Device& from = ctx.device();
    platform::DeviceScope scope(from);
    auto& gm = GameManager::of(from);
    if (verb == "message") {
        auto* chat = platform::onlineServices(from).chat;
        if (!chat) ctx.fail("this device has no chat service");
        chat->sendPrivateMessage(backend->playFabId(), args.text(2));
        return;
    }
    // The friends panel's challenge: the stake and the code of the private room this device is in.
    if (!gm.playfabManager) ctx.fail("this device has no PlayFabManager");
    if (gm.privateRoomID.empty()) ctx.fail("this device has no private room to invite to");
    gm.playfabManager->challengeFriend(backend->playFabId(), std::to_string(gm.payoutCoins) + ";" + gm.privateRoomID);
}

const CommandRegistrar lobbyRegistrar{
    "lobby", "lobby guest NAME | lobby message DEVICE TEXT | lobby challenge DEVICE | lobby play-own-turns MAX",
    lobbyCommand};

}  // namespace
}  // namespace app::scenario
