// GameGUIController: finishing order, payout, the end-of-match check, leaving and social actions.
#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/record_arithmetic.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_finish_window_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_rejoin.h"
#include "online/match/match_rules.h"
#include "online/match/match_support.h"
#include "online/match/photon_chat_listener2.h"
#include "online/match/player_avatar_controller.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/match_replay.h"
#include "platform/backend.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/social_share.h"

// Ranks players as they finish and decides when the match is over on this device. SetFinishGame
// adds to playersFinished and lowers ActivePlayersInRoom; CheckPlayersIfShouldFinishGame then
// reads that count and may call StopAndFinishGame, which ranks the local player and opens the
// finish window. These calls nest, and iFinished and FinishWindowActive stop the repeats. Leaving
// and watching again branch on the same flags and on whether a replay is playing.
void GameGUIController::FinishedGame() {
    auto& gm = GameManager::of(device());
    if (!gm.currentPlayer) return;
    SetFinishGame(gm.currentPlayer->id, gm.currentPlayer->id == myId);
}

// The result is the player's index in playerObjects, as turn events carry it, not a finishing
// place. An unknown id gives -1, to be tested before indexing.
int GameGUIController::GetPlayerPosition(const std::string& id) const {
    for (int i = 0; i < static_cast<int>(playerObjects.size()); ++i)
        if (playerObjects[i]->id == id) return i;
    return -1;
}

// `me` marks a finish decided on this device, which outside a replay is announced and written to
// the player's record. The guards come before the first change, so a repeated or unknown id leaves
// the count and the ranking as they were.
void GameGUIController::SetFinishGame(const std::string& id, bool me) {
    auto& gm = GameManager::of(device());
    if (me && iFinished) return;
    const int i = GetPlayerPosition(id);
    if (i < 0) return;
    for (auto& f : playersFinished)
        if (f->id == id) return;  // a player is ranked once
    device().log().info("SET FINISH");
    --ActivePlayersInRoom;
    playersFinished.push_back(playerObjects[i]);
    // Taken after the push, so it counts from 1: with one player already listed, this one is
    // second.
    const int place = static_cast<int>(playersFinished.size());
    PlayerObject& p = *playerObjects[i];
    PlayerAvatarController* panel = panelOf(p);
    if (panel) {
        if (panel->Name) panel->Name->text.clear();
        // An inactive panel alone would read as a player who left; `finished` tells the two apart
        // in ShowGameFinishWindow.
        panel->Active = false;
        panel->finished = true;
        if (place == 1 && panel->Crown) panel->Crown->setActive(true);
    }
    p.isActive = false;
    if (p.dice) p.dice->setActive(false);
    // A replay hears its own player's finish from the kept match, as another device's.
    if (!me && id == myId && MatchReplay::playing(device())) iFinished = true;
    // In a replay the branch below is skipped, so nothing is sent and no win or earnings are
    // recorded a second time.
    if (me && MatchReplay::playing(device())) {
        iFinished = true;
        if (place == 1 && match::soundOn() && WinSound) WinSound->play();
    } else if (me) {
        MatchRejoin::forget(device());
        if (auto* rooms = platform::onlineServices(device()).rooms)
            rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
        iFinished = true;
        // Goes out before the turn is passed: other devices hold a finish until its sender is on
        // turn, so after a pass it would wait, unless its sender were the last still playing.
        match::send(device(), protocol::FinishedGame{myId});
        device().log().info("set finish call finish turn");
        SendFinishTurn();
        MyPlayerData& rec = gm.myPlayerData;
        if (place == 1) {
            if (match::soundOn() && WinSound) WinSound->play();
            // The prize itself is paid by the service from the refereed finish order.
            platform::UserData w{{MyPlayerData::TotalEarningsKey,
                                  std::to_string(lobby::recordSum(rec.GetTotalEarnings(), firstPlacePrize))}};
            if (gm.type == MyGameType::TwoPlayer)
                w[MyPlayerData::TwoPlayerWinsKey] = std::to_string(lobby::recordSum(rec.GetTwoPlayerWins(), 1));
            if (gm.type == MyGameType::FourPlayer)
                w[MyPlayerData::FourPlayerWinsKey] = std::to_string(lobby::recordSum(rec.GetFourPlayerWins(), 1));
            rec.UpdateUserData(w);
        } else if (place == 2) {
            rec.UpdateUserData({{MyPlayerData::TotalEarningsKey,
                                 std::to_string(lobby::recordSum(rec.GetTotalEarnings(), secondPlacePrize))}});
        }
    } else if (gm.currentPlayer && gm.currentPlayer->isBot && gm.currentPlayer->id == id) {
        // A bot that finishes on its own turn has no player to pass it on, so it is passed here.
        SendFinishTurn();
    }
    if (panel) panel->setPositionSprite(place);
    CheckPlayersIfShouldFinishGame();
}

// With a count of 2 and the opponent finishing first, the count drops to 1 while iFinished is
// false, so StopAndFinishGame ranks the local player second. That inner SetFinishGame lowers the
// count to 0 and comes back here, where the n <= 0 case opens the window; the outer
// ShowGameFinishWindow then returns at once.
void GameGUIController::CheckPlayersIfShouldFinishGame() {
    if (FinishWindowActive) return;
    const int n = ActivePlayersInRoom;
    if (n == 1 && !iFinished) {
        StopAndFinishGame();
    } else if (n == 1 && iFinished) {
        // A bot left alone is not played out. A human left alone is waited for, until the count
        // changes and this check runs again.
        if (CheckIfOtherPlayerIsBot()) {
            AddBotToListOfWinners();
            StopAndFinishGame();
        }
    } else if (n <= 0) {
        StopAndFinishGame();
    } else if (iFinished && TIPButtonObject) {
        TIPButtonObject->setActive(true);
        releaseFriendRequests();  // only watching now
    }
}

void GameGUIController::StopAndFinishGame() {
    StopTimers();
    SetFinishGame(myId, true);
    ShowGameFinishWindow();
}

// More than a test: it marks the bot it finds as finished, which keeps it out of `others` in the
// finish window. Active stays true, because AddBotToListOfWinners looks for the bot by that flag
// next.
bool GameGUIController::CheckIfOtherPlayerIsBot() {
    for (auto& p : playerObjects) {
        PlayerAvatarController* panel = panelOf(*p);
        if (p->isBot && panel && panel->Active) {
            panel->finished = true;
            return true;
        }
    }
    return false;
}

// Appends directly instead of calling SetFinishGame, so the bot is listed without changing
// ActivePlayersInRoom or starting another end check.
void GameGUIController::AddBotToListOfWinners() {
    for (auto& p : playerObjects) {
        PlayerAvatarController* panel = panelOf(*p);
        if (p->isBot && panel && panel->Active) {
            bool listed = false;
            for (auto& f : playersFinished) listed = listed || f == p;
            if (!listed) playersFinished.push_back(p);
        }
    }
}

void GameGUIController::ShowGameFinishWindow() {
    if (FinishWindowActive) return;
    // Set before the rest, since it also closes the turn queue: applyHeld drops what is still held
    // once this is true.
    FinishWindowActive = true;
    MatchRecorder::of(device()).finishWindowOpened(device());
    cancelInvoke("waitForPlayersToStart");
    std::vector<std::shared_ptr<PlayerObject>> others, leavers;
    for (auto& p : playerObjects) {
        PlayerAvatarController* panel = panelOf(*p);
        bool listed = false;
        for (auto& f : playersFinished) listed = listed || f == p;
        if (panel && panel->Active && !panel->finished && !listed) others.push_back(p);
        // Listed last, so the window shows everyone who sat at the table.
        if (panel && !panel->Active && !panel->finished && !listed) leavers.push_back(p);
    }
    if (GameFinishWindow)
        if (auto* w = GameFinishWindow->get<GameFinishWindowController>())
            w->showWindow(playersFinished, others, firstPlacePrize, secondPlacePrize, myId, leavers);
    releaseFriendRequests();
}

void GameGUIController::releaseFriendRequests() {
    if (invitiationDialog)
        if (auto* l = invitiationDialog->get<PhotonChatListener2>()) l->release();
}

// Outside a replay, the player really leaves while still playing or when `fromFinishWindow` is
// true. A finished player asking from elsewhere gets the finish window instead.
void GameGUIController::LeaveGame(bool fromFinishWindow) {
    auto& gm = GameManager::of(device());
    if (MatchReplay::playing(device())) {
        MatchReplay::of(device()).finish(device());
        return;
    }
    MatchRejoin::forget(device());
    // Left before its end here: kept as far as this device saw it (a player who finished keeps it
    // when its finish window opens).
    if (!iFinished && !FinishWindowActive) MatchRecorder::of(device()).leftMatch(device());
    if (!iFinished || fromFinishWindow) {
        device().log().info("Simple inside if block");
        // The default of 1 applies while nothing is stored, so the first match left stores 2.
        device().prefs().setInt("GamesPlayed", device().prefs().getInt("GamesPlayed", 1) + 1);
        device().scenes().loadScene("MenuScene");
        if (auto* rooms = platform::onlineServices(device()).rooms) {
            rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
            if (rooms->inRoom()) rooms->leaveRoom();
        }
        gm.roomOwner = false;
        gm.resetAllData();
    } else {
        device().log().info("Simple inside else block");
        ShowGameFinishWindow();
    }
}

void GameGUIController::WatchAgain() {
    MatchReplay& replay = MatchReplay::of(device());
    if (MatchReplay::playing(device())) {
        replay.restart(device());
        return;
    }
    platform::RoomClient* rooms = platform::onlineServices(device()).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    const auto& kept = MatchRecorder::of(device()).lastKept();
    // The kept match is played only while this device is still in the room it belongs to;
    // comparing the names rules out a match kept from another room.
    if (!FinishWindowActive || !kept || !room || kept->room != room->name) {
        device().log().warning("No replay of this match was kept");
        return;
    }
    // Leaving the match, as the menu button does; the room itself is left when the replay ends, so
    // that the service's reveal of the dice still reaches the replay kept.
    device().prefs().setInt("GamesPlayed", device().prefs().getInt("GamesPlayed", 1) + 1);
    rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
    GameManager::of(device()).roomOwner = false;
    std::string error;
    if (!replay.start(device(), *kept, MatchReplay::Exit::Menu, error)) {
        device().log().warning("The replay cannot be played: " + error);
        LeaveGame(true);
    }
}

void GameGUIController::TIPButton() {
    if (TIPObject) TIPObject->setActive(!TIPObject->activeSelf());
}

void GameGUIController::AddFriendButtonClick() {
    if (online::isBotId(CurrentPlayerID)) {
        device().log().info("Add Friend - It's bot!");
        if (addedFriendWindow) addedFriendWindow->setActive(true);
        return;
    }
    auto* backend = platform::onlineServices(device()).backend;
    if (!backend) return;
    platform::Device* dev = &device();
    const std::string friendId = CurrentPlayerID, me = myId, name = GameManager::of(device()).nameMy;
    // Kept as an id, not a pointer, because the answer may come after the scene has changed; the
    // lookup in the callback can then give null. The friend's id is copied for the same wait.
    const platform::ObjectId windowId = addedFriendWindow ? addedFriendWindow->id() : platform::kNoObject;
    backend->addFriend(friendId, [dev, friendId, me, name, windowId](const platform::ServiceStatus& st) {
        platform::SceneObject* w = dev->scenes().findById(windowId);
        if (st.ok()) {
            match::send(*dev, protocol::AddFriend{me, name, friendId});
            if (w) w->setActive(true);
            dev->log().info("Added friend successfully");
        } else {
            if (w) w->setActive(true);
            dev->log().info(std::string("Error adding friend: ") + platform::serviceErrorName(st.code));
        }
    });
}

// Does nothing for a player not logged in through Facebook. The callback holds the device and not
// this object, which may be gone when the share dialog closes.
void GameGUIController::FacebookShare() {
    if (device().prefs().getString("LoggedType") != "Facebook") return;
    platform::SocialShare* share = platform::socialShare(device());
    if (!share) {
        device().log().info("ShareLink Error: the social share dialog is not available on this device");
        return;
    }
    platform::Device* dev = &device();
    share->shareLink(match::storeLink(device()), StaticStrings::facebookShareLinkTitle(),
                     [dev](const platform::ShareLinkResult& r) {
                         platform::DeviceScope scope(*dev);
                         if (r.cancelled || !r.error.empty()) {
                             dev->log().info("ShareLink Error: " + (r.cancelled ? std::string("cancelled") : r.error));
                         } else if (!r.postId.empty()) {
                             dev->log().info(r.postId);
                         } else {
                             PlayFabManager::addCoinsRequest({platform::CoinTransaction::ShareReward, 0, {}});
                             dev->log().info("ShareLink success!");
                         }
                     });
}
