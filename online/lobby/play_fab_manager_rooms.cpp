// PlayFabManager's room part: connection progress, quick games, private rooms, arrivals and
// departures while waiting, bots and the start of the match.
#include <algorithm>
#include <climits>
#include <utility>

#include "online/lobby/built_in_avatars.h"
#include "online/lobby/control_avatars.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/enter_private_code_dialog_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/room_keys.h"
#include "online/lobby/set_my_data.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_rejoin.h"
#include "online/match/match_support.h"
#include "online/match/protocol/event_codes.h"
#include "online/match/protocol/room_properties.h"
#include "platform/answer.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/picture_download.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"

// Takes a player from the lobby into a room and on into the match, by quick game, private code,
// bots or a rejoin. RoomEvents passes the service's callbacks to the manager. Room attempts run as
// routines that first wait in waitForMasterAndLobby, and their outcome comes back through
// OnJoinedRoom or a failure handler. Opponents then fill the slots of GameManager's parallel
// arrays for ids, names and pictures, until a timer or a room event leads to LoadGameScene.
// OnLeftRoom stops what still runs for the old room and resets the shared state.
struct PlayFabManager::RoomEvents : platform::RoomListener, platform::ChatListener {
    explicit RoomEvents(PlayFabManager& m) : self(m) {}
    PlayFabManager& self;
    void onConnectedToMaster() override { self.OnConnectedToMaster(); }
    void onCreatedRoom() override { self.OnCreatedRoom(); }
    void onCreateRoomFailed(const platform::ServiceStatus& s) override { self.OnCreateRoomFailed(s); }
    void onJoinedRoom() override { self.OnJoinedRoom(); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { self.OnJoinRoomFailed(s); }
    void onJoinRandomFailed(const platform::ServiceStatus& s) override { self.OnJoinRandomFailed(s); }
    void onLeftRoom() override { self.OnLeftRoom(); }
    void onPlayerEnteredRoom(const platform::RoomPlayer& p) override { self.OnPlayerEnteredRoom(p); }
    void onPlayerLeftRoom(const platform::RoomPlayer& p) override { self.OnPlayerLeftRoom(p); }
    void onMasterClientSwitched(const platform::RoomPlayer& p) override { self.OnMasterClientSwitched(p); }
    void onEvent(const platform::RoomEvent& e) override { self.OnEvent(e); }
    // A lost room connection is answered by the sign-in listener (play_fab_manager_login.cpp).
    using platform::RoomListener::onDisconnected;
    // Chat: subscribe once connected, go online once subscribed, reconnect when dropped.
    void onConnected() override {
        if (auto* chat = platform::onlineServices(self.device()).chat) chat->subscribe({"invitationsChannel"});
    }
    void onSubscribed(const std::vector<std::string>&) override {
        if (auto* chat = platform::onlineServices(self.device()).chat)
            chat->setOnlineStatus(platform::ChatUserStatus::Online);
    }
    void onDisconnected(const platform::ServiceStatus& status) override {
        auto* chat = platform::onlineServices(self.device()).chat;
        // A refused token would be refused again at once, every frame: that case waits for a new sign-in.
        // A disconnect this device asked for (switching user) is not answered either.
        if (!chat || status.ok() || status.code == platform::ServiceErrorCode::InvalidToken ||
            status.code == platform::ServiceErrorCode::NotSignedIn) {
            self.device().log().info("Chat disconnected: " + status.message);
            return;
        }
        self.device().log().info("Chat disconnected - Reconnect");
        chat->reconnect();
    }
    void onPrivateMessage(const std::string& sender, const std::string& message) override {
        self.OnPrivateMessage(sender, message);
    }
};

namespace {

// May be null, so callers test the result, and routines ask again after each wait instead of
// keeping a pointer across it.
platform::RoomClient* roomsOf(platform::Script& s) { return platform::onlineServices(s.device()).rooms; }

// Null when there is no match player object or it carries no SetMyData; callers then skip the
// waiting room's display and go on with the room itself.
SetMyData* waitingRoomOpener(GameManager& gm) {
    return gm.matchPlayerObject ? gm.matchPlayerObject->get<SetMyData>() : nullptr;
}

}  // namespace

// RoomEvents is a complete type only in this source file, and destroying roomEvents_ needs the
// complete type, so constructor and destructor are defined here rather than in the header.
PlayFabManager::PlayFabManager() = default;
PlayFabManager::~PlayFabManager() = default;

// Returns a reference, so callers can assign through the call as AddBot does. The flag is kept
// with the current device and not in the manager.
bool& PlayFabManager::stopMatch() {
    struct Statics {
        bool stopMatch = false;
    };
    return platform::Device::current().global<Statics>().stopMatch;
}

void PlayFabManager::subscribeRoomEvents() {
    auto& gm = GameManager::of(device());
    // The services get a plain pointer to this object while the manager owns it.
    // unsubscribeRoomEvents therefore has to run before the object is replaced or destroyed, or
    // they would call a dead listener.
    roomEvents_ = std::make_unique<RoomEvents>(*this);
    auto& services = platform::onlineServices(device());
    if (services.rooms) services.rooms->addListener(roomEvents_.get());
    if (services.chat) {
        services.chat->addListener(roomEvents_.get());
        gm.chatClient = services.chat;
    }
}

void PlayFabManager::update() {
    if (auto* chat = platform::onlineServices(device()).chat) chat->service();
}

void PlayFabManager::unsubscribeRoomEvents() {
    // Without a listener there is nothing to take back, so a repeated call does nothing.
    if (!roomEvents_) return;
    auto& services = platform::onlineServices(device());
    if (services.rooms) services.rooms->removeListener(roomEvents_.get());
    if (services.chat) services.chat->removeListener(roomEvents_.get());
    // Destroyed last, once neither service holds the pointer any more.
    roomEvents_.reset();
}

// --- connection progress ---

void PlayFabManager::OnConnectedToMaster() {
    // Back on the master server after leaving a room for an accepted invitation: join it now (the
    // join waits for the lobby like every room attempt).
    if (!joinInvitationAfterLeave_) return;
    // Cleared before the call, so one accepted invitation gives one join even if the master
    // connection is reported again later.
    joinInvitationAfterLeave_ = false;
    auto& gm = GameManager::of(device());
    if (gm.invitationDialog)
        if (auto* dialog = gm.invitationDialog->get<platform::Script>()) dialog->call("JoinAcceptedInvitation");
}

platform::Routine PlayFabManager::waitForMasterAndLobby() {
    // The service refuses a second room while the client is in one ("Already in a room"): a room
    // asked for from inside another (a waiting room closed a moment ago, a join still on its way)
    // leaves that one first, and waits until the client is out of it and back in the lobby.
    for (;;) {
        auto* rooms = roomsOf(*this);
        // The state test keeps this to one leave request: the loop comes round every 0.05 seconds,
        // and while the client is still Leaving it only waits.
        if (rooms && rooms->inRoom() && rooms->state() != platform::RoomClientState::Leaving) {
            device().log().info("Leaving room " + rooms->currentRoom()->name + " for the next one");
            // Tells OnLeftRoom to spare the running routines, because the one waiting here is
            // among them and still has a room to enter.
            leavingForNextRoom_ = true;
            rooms->leaveRoom();
        }
        // The manager's own flags and the client's state must agree. A null client does not hold
        // the routine up, so callers test for it once more before they ask for a room.
        if (isInMaster && isInLobby && (!rooms || rooms->state() == platform::RoomClientState::InLobby)) co_return;
        co_await platform::WaitSeconds{0.05f};
    }
}

// --- quick game ---

void PlayFabManager::startRandomGame() {
    // Also the way back after a failed join of a non-private game, so the waiting room is put into
    // its searching state again each time, with the back button usable.
    auto& gm = GameManager::of(device());
    if (SetMyData* opener = waitingRoomOpener(gm)) {
        opener->MatchPlayer();
        opener->setBackButton(true);
    }
    JoinRoomAndStartGame();
}

void PlayFabManager::JoinRoomAndStartGame() {
    auto& gm = GameManager::of(device());
    // A flag left over from an attempt by code would make OnJoinedRoom check a stake that this
    // game does not take from the room.
    joiningByCode_ = false;
    if (gm.offlineMode) {
        // Against the computer: a room of its own that nobody else finds or joins; bots fill it.
        platform::RoomOptions options;
        options.maxPlayers = gm.requiredPlayers;
        options.isOpen = false;
        options.isVisible = false;
        options.customProperties = protocol::quickGameRoomProperties(
            gm.mode, gm.type, gm.payoutCoins, gm.requiredPlayers, gm.playerTime, device().random());
        // Shares the routine used after a failed random join; only the options differ.
        startRoutine(TryToCreateGameAfterFailedToJoinRandom(std::move(options)));
        return;
    }
    // The filter is a single key built from mode, type and stake, so a room for another stake does
    // not match even if mode and type are the same.
    platform::RoomProperties filter{
        {protocol::kMatchKeyProperty, protocol::matchingKey(gm.mode, gm.type, gm.payoutCoins)}};
    startRoutine(TryToJoinRandomRoom(std::move(filter)));
}

platform::Routine PlayFabManager::TryToJoinRandomRoom(platform::RoomProperties filter) {
    co_await waitForMasterAndLobby();
    if (auto* rooms = roomsOf(*this)) rooms->joinRandomRoom(filter);
}

// Finding no room is the normal case for the first player to ask. The answer is to open one from
// the same mode, type and stake and wait there for others.
void PlayFabManager::OnJoinRandomFailed(const platform::ServiceStatus& status) {
    device().log().info("Join random failed: " + status.message);
    auto& gm = GameManager::of(device());
    platform::RoomOptions options;
    // The room holds exactly the players the match needs, so a full room and a complete match are
    // the same thing here.
    options.maxPlayers = gm.requiredPlayers;
    options.lobbyProperties = protocol::quickGameLobbyProperties();
    options.customProperties = protocol::quickGameRoomProperties(gm.mode, gm.type, gm.payoutCoins, gm.requiredPlayers,
                                                                 gm.playerTime, device().random());
    startRoutine(TryToCreateGameAfterFailedToJoinRandom(std::move(options)));
}

platform::Routine PlayFabManager::TryToCreateGameAfterFailedToJoinRandom(platform::RoomOptions options) {
    co_await waitForMasterAndLobby();
    if (auto* rooms = roomsOf(*this)) rooms->createRoom("", options);
}

// A private code that is already taken is answered by drawing another. If that attempt fails as
// well, the service reports it here and the step repeats.
void PlayFabManager::OnCreateRoomFailed(const platform::ServiceStatus& status) {
    device().log().info("Create room failed: " + status.message);
    CreatePrivateRoom();
}

// The same failure can belong to three kinds of attempt, told apart in this order: a typed code,
// the return to a running match, then any other join. A code attempt without a code dialog in the
// scene falls through to the later cases.
void PlayFabManager::OnJoinRoomFailed(const platform::ServiceStatus& status) {
    device().log().info("Join room failed: " + status.message);
    if (joiningByCode_) {
        // No room has the typed code (or it is closed or full): the code dialog's own answer.
        joiningByCode_ = false;
        auto& gm = GameManager::of(device());
        if (gm.controlAvatars) gm.controlAvatars->closeFailedWindow();
        if (auto* codeDialog = device().scenes().findObjectOfType<EnterPrivateCodeDialogController>(true)) {
            codeDialog->ShowJoinFailed();
            return;
        }
    }
    MatchRejoin& rejoin = MatchRejoin::of(device());
    if (!rejoin.askingFor().empty()) {
        // The seat is still held by this account's old connection until the service finds it
        // silent (at once for a closed app, within the peer time-out for a lost network).
        if (status.code == platform::ServiceErrorCode::AlreadyExists && ++rejoinTries_ < 20) {
            // The values go in as parameters and not as captures: a coroutine keeps its
            // parameters, while captures would vanish with the temporary lambda at the first wait.
            startRoutine([](PlayFabManager& self, std::string name) -> platform::Routine {
                co_await platform::WaitSeconds{1.0f};
                self.JoinRoomByName(name);
            }(*this, rejoin.askingFor()));
            return;
        }
        device().log().info("The match in room " + rejoin.askingFor() + " cannot be taken back");
        rejoin.cancel();
        MatchRejoin::forget(device());
        return;
    }
    auto& gm = GameManager::of(device());
    // A private game shows the reason and stops, since no other room would do. A quick game simply
    // searches again.
    if (gm.type == MyGameType::Private) {
        if (gm.controlAvatars) gm.controlAvatars->ShowJoinFailed(status.message);
    } else {
        startRandomGame();
    }
}

// --- private rooms ---

void PlayFabManager::CreatePrivateRoom() {
    auto& gm = GameManager::of(device());
    joiningByCode_ = false;
    // OnJoinedRoom also runs for the creator, and this flag tells it whether the room was entered
    // by a code. OnCreatedRoom shows the creator's code instead.
    gm.JoinedByID = false;
    const std::string code = lobby::drawPrivateRoomCode(device().random());
    platform::RoomOptions options;
    // Four seats whatever requiredPlayers says: a private match may begin with fewer, because
    // startGameScene does not compare player counts for this type.
    options.maxPlayers = 4;
    // The code is the room's only key: a private room stays out of the lobby's list, where anyone
    // could read every code, and is found by its name alone.
    options.isVisible = false;
    // The stake travels with the room. checkStakeOfRoomJoinedByCode reads it under the same key
    // and accepts only a 32-bit integer, so key and type have to stay in step.
    options.customProperties = {{"pc", gm.payoutCoins}};
    startRoutine([](PlayFabManager& self, std::string name, platform::RoomOptions o) -> platform::Routine {
        co_await self.waitForMasterAndLobby();
        if (auto* rooms = roomsOf(self)) rooms->createRoom(name, o);
    }(*this, code, std::move(options)));
}

// False means that no attempt was made and failedDialog, if given, is shown. True means only that
// the attempt has begun: its outcome comes through OnJoinedRoom or OnJoinRoomFailed.
bool PlayFabManager::JoinPrivateRoomByCode(const std::string& code, platform::SceneObject* failedDialog) {
    auto& gm = GameManager::of(device());
    gm.JoinedByID = true;
    // Exactly eight ASCII digits: "01234567" passes, while "1234567" fails on length and "1234
    // 567" on the space. The text stays a string throughout, so leading zeros count.
    const bool wellFormed =
        code.size() == 8 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!wellFormed || !roomsOf(*this)) {
        if (failedDialog) failedDialog->setActive(true);
        return false;
    }
    // The stake is the room's "pc", known once the room answers (OnJoinedRoom); until then the
    // waiting room shows the search.
    gm.payoutCoins = 0;
    // Set before the join starts, since both outcome handlers use it to recognise an attempt by
    // code.
    joiningByCode_ = true;
    JoinRoomByName(code);
    return true;
}

bool PlayFabManager::checkStakeOfRoomJoinedByCode(const platform::RoomState& room) {
    // The flag covers one attempt, so it is dropped whether the stake fits or not.
    joiningByCode_ = false;
    auto& gm = GameManager::of(device());
    int stake = INT32_MAX;  // a room without "pc": a stake no balance reaches
    // A "pc" of another type is treated like a missing one and leaves the unreachable stake in
    // place.
    if (auto it = room.customProperties.find("pc"); it != room.customProperties.end())
        if (const int32_t* pc = std::get_if<int32_t>(&it->second)) stake = *pc;
    gm.payoutCoins = stake;
    // A balance equal to the stake is enough: for a stake of 500, a player with 500 coins stays
    // and one with 499 leaves the room and sees the dialog.
    if (gm.myPlayerData.GetCoins() >= stake) return true;
    device().log().info("Too few coins for private room " + room.name);
    if (auto* rooms = roomsOf(*this); rooms && rooms->inRoom()) rooms->leaveRoom();
    if (gm.controlAvatars) gm.controlAvatars->closeFailedWindow();
    if (gm.dialog) gm.dialog->setActive(true);
    return false;
}

void PlayFabManager::JoinRoomByName(const std::string& code) {
    // The name is taken by value because the routine may wait long after the caller's string is
    // gone.
    startRoutine([](PlayFabManager& self, std::string name) -> platform::Routine {
        co_await self.waitForMasterAndLobby();
        if (auto* rooms = roomsOf(self)) rooms->joinRoom(name);
    }(*this, code));
}

// --- entering a room ---

void PlayFabManager::OnCreatedRoom() {
    auto& gm = GameManager::of(device());
    // Lets OnJoinedRoom skip the list of players already present, which only someone entering
    // another's room has to read.
    createdThisRoom_ = true;
    roomOwner = true;
    gm.roomOwner = true;
    gm.currentPlayersCount = 1;
    const platform::RoomState* room = roomsOf(*this) ? roomsOf(*this)->currentRoom() : nullptr;
    if (!room) return;
    gm.privateRoomID = room->name;
    if (gm.controlAvatars) gm.controlAvatars->updateRoomID(room->name);
}

void PlayFabManager::OnJoinedRoom() {
    auto& gm = GameManager::of(device());
    auto* rooms = roomsOf(*this);
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    if (!room) return;
    // Tested before everything else: a returning player gets the match back from the saved note,
    // and the waiting room steps below would overwrite it with the state of a new game.
    if (!MatchRejoin::of(device()).askingFor().empty() && MatchRejoin::of(device()).askingFor() == room->name) {
        rejoined(*room);
        return;
    }
    // False means the room is already being left, so none of its properties may be taken over.
    if (joiningByCode_ && !checkStakeOfRoomJoinedByCode(*room)) return;
    // The count handed over is at least 1, even while requiredPlayers is still 0. Properties that
    // cannot be used are logged below and do not stop the join.
    const protocol::RoomStart start = protocol::readRoomStart(room->customProperties, std::max(gm.requiredPlayers, 1));
    for (const auto& e : start.errors) device().log().info("Room property not used: " + e);
    gm.botDiceValues = start.botScript.diceValues;
    gm.botDelays = start.botScript.delays;
    gm.firstPlayerInGame = start.firstPlayerInGame;
    gm.avatarOpponent = nullptr;
    // Counts only the local player at this point. startGameScene later compares this number with
    // requiredPlayers.
    gm.currentPlayersCount = 1;
    if (gm.controlAvatars) gm.controlAvatars->setCancelButton();
    // A private room's name is its code: whoever joined by it sees it in the waiting room as well.
    if (gm.type == MyGameType::Private && gm.JoinedByID && gm.controlAvatars)
        gm.controlAvatars->updateRoomID(room->name);

    // The first player in becomes owner and starts the wait for bots. With requiredPlayers at 2,
    // the second one to enter finds the count reached and closes the room instead.
    if (room->playerCount() == 1) {
        roomOwner = true;
        gm.roomOwner = true;
        WaitForNewPlayer();
    } else if (room->playerCount() >= gm.requiredPlayers) {
        closeAndHideRoom();
    }
    if (!createdThisRoom_) {
        if (SetMyData* opener = waitingRoomOpener(gm)) opener->setBackButton(false);
        // Covers the players who were here first; later arrivals come through OnPlayerEnteredRoom.
        // The id is stored before the next round, because GetFirstFreeSlot goes by empty ids and
        // would otherwise give the same slot again.
        for (const auto& p : room->players) {
            if (p.actorNumber == rooms->localActorNumber()) continue;
            const int slot = GetFirstFreeSlot();
            gm.opponentsIDs[slot] = p.name;
            readOpponentRecord(slot, p.name);
        }
    }
}

// A slot is free when its id is empty: with ids "A", "" and "", the answer is 1. Since 0 is also
// returned when no slot is empty, callers need to know that there is room.
int PlayFabManager::GetFirstFreeSlot() const {
    const auto& ids = GameManager::of(device()).opponentsIDs;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i)
        if (ids[i].empty()) return i;
    return 0;
}

void PlayFabManager::readOpponentRecord(int slot, const std::string& playerId) {
    // The slot already carries the player's id when this is called. Without a backend, or after a
    // failed read, it keeps the id but PlayerJoined is not called from here.
    auto* backend = platform::onlineServices(device()).backend;
    if (!backend) return;
    platform::Device& d = device();
    backend->getUserData(
        playerId, platform::boundTo(*this, [&d, slot, playerId](PlayFabManager& m, const platform::UserDataResult& r) {
            if (!r.status.ok()) {
                d.log().info("Get opponent data error: " + r.status.message);
                return;
            }
            // The seat may have emptied (or refilled) while the record travelled.
            if (GameManager::of(d).opponentsIDs[slot] != playerId) return;
            const platform::UserData& rec = r.data;
            auto logged = rec.find("LoggedType");
            // A record needs a login type, and unless that is Facebook it needs a player name too.
            // Anything less is logged and the seat is not shown.
            if (logged == rec.end() || (logged->second != "Facebook" && !rec.contains(MyPlayerData::PlayerName))) {
                d.log().info("ERROR");
                return;
            }
            auto avatar = rec.find(MyPlayerData::AvatarIndexKey);
            const bool isSocial = avatar != rec.end() && avatar->second == "fb";
            // Stays 0 for a social account, a missing entry or text that is no number; "7" gives
            // 7.
            int avatarIndex = 0;
            if (!isSocial && avatar != rec.end()) avatarIndex = lobby::parseInt32(avatar->second).value_or(0);
            m.getOpponentData(rec, slot, isSocial, avatarIndex, playerId);
        }));
}

void PlayFabManager::getOpponentData(const platform::UserData& record, int slot, bool isSocial, int avatarIndex,
                                     const std::string& playerId) {
    auto& gm = GameManager::of(device());
    auto name = record.find(MyPlayerData::PlayerName);
    // For records from readOpponentRecord the fallback name applies only to Facebook logins, as
    // the others were refused there without a name.
    gm.opponentsNames[slot] = name != record.end() ? name->second : "Guest857643";
    auto url = record.find("PlayerAvatarUrl");
    platform::PictureDownload* download = platform::pictureDownload(device());
    // A download needs an address, a social account and a download service. If one is missing, the
    // seat is filled at once with the built-in picture.
    if (url == record.end() || !isSocial || !download) {
        gm.opponentsAvatars[slot] = lobby::builtInAvatar(avatarIndex);
        // The source is kept in a form showPictureAgain can read back: "#3" stands for built-in
        // picture 3, anything else that is not empty for an address.
        gm.opponentsPictures[slot] = "#" + std::to_string(avatarIndex);
        if (gm.controlAvatars) gm.controlAvatars->PlayerJoined(slot, playerId);
        return;
    }
    // The seat is shown once its picture is in; a failed download keeps the built-in one.
    gm.opponentsPictures[slot] = url->second;
    platform::Device& d = device();
    download->download(url->second,
                       platform::boundTo(*this, [&d, slot, playerId](const platform::PictureDownloadResult& r) {
                           auto& g = GameManager::of(d);
                           // The download takes time as well, so the seat is checked again; a
                           // picture for a player who has gone must not land on the successor.
                           if (g.opponentsIDs[slot] != playerId) return;
                           if (r.ok()) {
                               g.opponentsAvatars[slot] = r.picture;
                           } else {
                               d.log().info("Opponent picture download failed: " + r.error);
                               g.opponentsAvatars[slot] = lobby::builtInAvatar(0);
                               g.opponentsPictures[slot] = "#0";
                           }
                           if (g.controlAvatars) g.controlAvatars->PlayerJoined(slot, playerId);
                       }));
}

// --- arrivals and departures ---

void PlayFabManager::WaitForNewPlayer() {
    auto& gm = GameManager::of(device());
    auto* rooms = roomsOf(*this);
    // Once the match runs, a seat that empties is the match's business, never a reason for bots.
    if (!rooms || !rooms->isMasterClient() || gm.type == MyGameType::Private || gm.gameSceneStarted) return;
    // Cancelling first keeps a single countdown: a repeated call starts the full wait over instead
    // of adding a second timer.
    cancelInvoke("StartGameWithBots");
    invoke("StartGameWithBots", StaticStrings::WaitTimeUntilStartWithBots());
}

void PlayFabManager::OnPlayerEnteredRoom(const platform::RoomPlayer& player) {
    auto& gm = GameManager::of(device());
    // A real player has arrived, so the countdown to bots stops before the seat is given out.
    cancelInvoke("StartGameWithBots");
    const platform::RoomState* room = roomsOf(*this)->currentRoom();
    if (room && room->playerCount() >= gm.requiredPlayers) closeAndHideRoom();
    if (gm.controlAvatars && gm.controlAvatars->startButtonPrivate)
        gm.controlAvatars->startButtonPrivate->interactable = true;
    const int slot = GetFirstFreeSlot();
    // The seat is taken before the record is requested, so another arrival in the meantime gets
    // the next slot, and the answer can be checked against this id.
    gm.opponentsIDs[slot] = player.name;
    readOpponentRecord(slot, player.name);
}

void PlayFabManager::OnPlayerLeftRoom(const platform::RoomPlayer& player) {
    // While a rejoin holds departures back, none of the changes below may happen yet.
    if (MatchRejoin::heldDeparture(device(), player.name)) return;
    auto& gm = GameManager::of(device());
    gm.opponentDisconnected = true;
    gm.invitationID = "";
    if (!gm.controlAvatars) return;
    const platform::RoomState* room = roomsOf(*this)->currentRoom();
    if (gm.controlAvatars->startButtonPrivate)
        gm.controlAvatars->startButtonPrivate->interactable = room && room->playerCount() > 1;
    // The waiting room works with slot numbers, so the id is turned back into its index. A player
    // without a slot is passed over.
    auto it = std::find(gm.opponentsIDs.begin(), gm.opponentsIDs.end(), player.name);
    if (it != gm.opponentsIDs.end())
        gm.controlAvatars->PlayerDisconnected(static_cast<int>(it - gm.opponentsIDs.begin()));
}

void PlayFabManager::OnMasterClientSwitched(const platform::RoomPlayer&) {
    auto& gm = GameManager::of(device());
    auto* rooms = roomsOf(*this);
    // A private room depends on its owner, so the others leave when that role moves on. In other
    // games the timer for bots ran on the old master's device, and the new master has to start one
    // of its own.
    if (gm.controlAvatars && gm.type == MyGameType::Private) {
        if (rooms && rooms->inRoom()) rooms->leaveRoom();
        gm.controlAvatars->ShowJoinFailed("The room's owner left");
    } else if (rooms && rooms->isMasterClient() && gm.type != MyGameType::Private) {
        device().log().info("Im new master client");
        WaitForNewPlayer();
    }
}

void PlayFabManager::OnLeftRoom() {
    auto& gm = GameManager::of(device());
    roomOwner = false;
    gm.roomOwner = false;
    createdThisRoom_ = false;
    // Timers and bot arrivals of the room just left must not reach the next one.
    cancelInvoke("StartGameWithBots");
    cancelInvoke("AddBots");
    cancelInvoke("startGameScene");
    // The bots of the room just left must not arrive in the next; a room attempt that left this
    // one to make way for the next goes on.
    for (platform::RoutineId id : botArrivals_) stopRoutine(id);
    botArrivals_.clear();
    // Reads and clears the flag in one step. A plain departure stops all routines; a departure
    // made by waitForMasterAndLobby leaves them running once, and the next one is plain again
    // unless the flag is set anew.
    if (!std::exchange(leavingForNextRoom_, false)) stopAllRoutines();
    gm.resetAllData();
}

// --- bots and start ---

void PlayFabManager::closeAndHideRoom() {
    if (auto* rooms = roomsOf(*this); rooms && rooms->inRoom()) {
        rooms->setRoomOpen(false);
        rooms->setRoomVisible(false);
    }
}

void PlayFabManager::StartGame() {
    // Closed before the three-second delay, so nobody can slip in between the decision and the
    // scene change. The bot countdown is dropped for the same reason.
    closeAndHideRoom();
    cancelInvoke("StartGameWithBots");
    invoke("startGameScene", 3);
}

void PlayFabManager::StartGameWithBots() {
    auto* rooms = roomsOf(*this);
    // The countdown may have outlasted this device's role as master, so it is checked again when
    // the timer fires. With four players required and two present, the remaining seats go to bots.
    if (!rooms || !rooms->isMasterClient()) {
        device().log().info("Not Master client");
        return;
    }
    const platform::RoomState* room = rooms->currentRoom();
    if (room && room->playerCount() < GameManager::of(device()).requiredPlayers) LoadBots();
}

// Reached by the master from its countdown and by the other devices through the StartWithBots
// event. The master waits three seconds before AddBots sends that event, so the others add their
// bots without a further delay.
void PlayFabManager::LoadBots() {
    closeAndHideRoom();
    auto* rooms = roomsOf(*this);
    if (rooms && rooms->isMasterClient())
        invoke("AddBots", 3);
    else
        AddBots();
}

void PlayFabManager::AddBots() {
    auto& gm = GameManager::of(device());
    auto* rooms = roomsOf(*this);
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    // Checked again because the master's three seconds may have seen the room left or filled.
    if (!room || room->playerCount() >= gm.requiredPlayers) return;
    if (rooms->isMasterClient()) rooms->raiseEvent(protocol::codeOf(EnumPhoton::StartWithBots), {});
    // The local player has no slot, so four required players use slots 0 to 2 and two use slot 0
    // alone. Seats with an id belong to real players and are kept. The routine ids are stored so
    // that OnLeftRoom can stop bots still on their way.
    for (int slot = 0; slot <= gm.requiredPlayers - 2 && slot < GameManager::opponentSlots; ++slot)
        if (gm.opponentsIDs[slot].empty()) botArrivals_.push_back(startRoutine(AddBot(slot)));
}

platform::Routine PlayFabManager::AddBot(int slot) {
    // The random part stays below one second, so bots arrive in slot order: slot 0 within 0.9
    // seconds, slot 2 between 2.0 and 2.9.
    co_await platform::WaitSeconds{static_cast<float>(slot) + device().random().range(0.0f, 0.9f)};
    auto& gm = GameManager::of(device());
    const int n = lobby::builtInAvatarCount();
    const int avatar = n > 1 ? device().random().range(0, n - 1) : 0;
    gm.opponentsAvatars[slot] = lobby::builtInAvatar(avatar);
    gm.opponentsPictures[slot] = "#" + std::to_string(avatar);
    // Built from the slot, so the bots of one device have distinct ids: slot 1 holds "_BOT1".
    gm.opponentsIDs[slot] = "_BOT" + std::to_string(slot);
    gm.opponentsNames[slot] = "Guest" + std::to_string(device().random().range(100000, 999999));
    stopMatch() = true;
    // Comes last, when picture, id and name of the slot are all in place for the display.
    if (gm.controlAvatars) gm.controlAvatars->PlayerJoined(slot, gm.opponentsIDs[slot]);
}

void PlayFabManager::startGameScene() {
    auto& gm = GameManager::of(device());
    auto* rooms = roomsOf(*this);
    // Too few players sends a quick game back to waiting, with only the master restarting the
    // countdown. A private game goes ahead with whoever is there.
    if (gm.currentPlayersCount < gm.requiredPlayers && gm.type != MyGameType::Private) {
        if (rooms && rooms->isMasterClient()) WaitForNewPlayer();
        return;
    }
    LoadGameScene();
    // Tells the other devices to load the scene too; their OnEvent answers both codes with
    // LoadGameScene.
    if (rooms)
        rooms->raiseEvent(
            protocol::codeOf(gm.type == MyGameType::Private ? EnumPhoton::BeginPrivateGame : EnumPhoton::StartGame),
            {});
}

void PlayFabManager::LoadGameScene() {
    auto& gm = GameManager::of(device());
    gm.GameScene = "GameScene";
    imReady = false;
    opponentReady = false;
    // Both the local timer and a room event can lead here, so the scene is loaded once and later
    // calls end at this point. The same flag keeps WaitForNewPlayer from starting a bot countdown
    // during the match.
    if (gm.gameSceneStarted) return;
    device().scenes().loadScene("GameScene");
    gm.gameSceneStarted = true;
}

void PlayFabManager::rejoinLiveMatch() {
    MatchRejoin& rejoin = MatchRejoin::of(device());
    // No new request while a match scene has started, an earlier request is unanswered, or a
    // rejoin is already holding events.
    if (GameManager::of(device()).gameSceneStarted || !rejoin.askingFor().empty() || rejoin.holding()) return;
    const auto note = MatchRejoin::recalled(device());
    if (!note) {
        MatchRejoin::forget(device());
        return;
    }
    device().log().info("Asking for the seat in room " + note->room + " back");
    // Noted before the join, because OnJoinedRoom and OnJoinRoomFailed recognise the attempt by
    // this name. The retry counter starts afresh with it.
    rejoin.asking(note->room);
    rejoinTries_ = 0;
    JoinRoomByName(note->room);
}

void PlayFabManager::rejoined(const platform::RoomState& room) {
    auto& gm = GameManager::of(device());
    const auto note = MatchRejoin::recalled(device());
    if (!note) return;
    // The reset has to come before the note's values are filled in, or it would wipe them.
    gm.resetAllData();
    gm.type = static_cast<MyGameType>(note->type);
    gm.mode = static_cast<MyGameMode>(note->mode);
    gm.payoutCoins = note->stake;
    gm.requiredPlayers = note->requiredPlayers;
    // The loop is bounded by the saved ids and the slots available. Names and pictures are read
    // with the same index, so the note must hold at least as many of them as ids.
    for (std::size_t i = 0; i < note->opponentIds.size() && i < gm.opponentsIDs.size(); ++i) {
        gm.opponentsIDs[i] = note->opponentIds[i];
        gm.opponentsNames[i] = note->opponentNames[i];
        // Follows the id, which showPictureAgain copies to check a late download against.
        showPictureAgain(static_cast<int>(i), note->opponentPictures[i]);
    }
    // The bot script and first player come from the room's properties and not from the note;
    // requiredPlayers must already be restored, as it is passed along.
    const protocol::RoomStart start = protocol::readRoomStart(room.customProperties, std::max(gm.requiredPlayers, 1));
    gm.botDiceValues = start.botScript.diceValues;
    gm.botDelays = start.botScript.delays;
    gm.firstPlayerInGame = start.firstPlayerInGame;
    device().log().info("Back in room " + room.name + ": the match so far follows");
    MatchRejoin::of(device()).seatGiven();
    LoadGameScene();
}

void PlayFabManager::showPictureAgain(int slot, const std::string& source) {
    auto& gm = GameManager::of(device());
    gm.opponentsPictures[slot] = source;
    if (source.empty()) return;  // the built-in face its id chooses
    // The empty case has returned above, so the first character exists. "#12" gives picture 12,
    // and text after the mark that is no number gives 0.
    if (source[0] == '#') {
        gm.opponentsAvatars[slot] = lobby::builtInAvatar(lobby::parseInt32(source.substr(1)).value_or(0));
        return;
    }
    platform::PictureDownload* download = platform::pictureDownload(device());
    if (!download) return;
    // Arrives while the match is played again or after: its seat shows it from then on.
    platform::Device& d = device();
    const std::string id = gm.opponentsIDs[slot];
    download->download(source, platform::boundTo(*this, [&d, slot, id](const platform::PictureDownloadResult& r) {
                           auto& g = GameManager::of(d);
                           // The id copied at the request must still hold the slot, otherwise the
                           // picture belongs to somebody else.
                           if (g.opponentsIDs[slot] != id) return;
                           if (!r.ok()) {
                               d.log().info("Opponent picture download failed: " + r.error);
                               return;
                           }
                           g.opponentsAvatars[slot] = r.picture;
                           // The match scene does not wait for downloads, so its display may
                           // already be up and is told directly. If it is not there yet, the
                           // picture stays in the slot's array.
                           if (auto* gui = d.scenes().findObjectOfType<GameGUIController>(true))
                               gui->pictureArrived(id, r.picture);
                       }));
}

void PlayFabManager::OnEvent(const platform::RoomEvent& e) {
    // An event held by the rejoin goes no further, so it neither loads a scene nor counts a player
    // as ready here. Events that pass are first given to the match code, then acted on below.
    if (MatchRejoin::heldEvent(device(), e)) return;
    match::roomEventHeard(device(), e);
    if (e.code == protocol::codeOf(EnumPhoton::BeginPrivateGame) || e.code == protocol::codeOf(EnumPhoton::StartGame))
        LoadGameScene();
    else if (e.code == protocol::codeOf(EnumPhoton::StartWithBots))
        LoadBots();
    else if (e.code == protocol::codeOf(EnumPhoton::ReadyToPlay))
        ++GameManager::of(device()).readyPlayersCount;
}
