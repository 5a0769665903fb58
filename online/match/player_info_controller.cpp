// PlayerInfoController: fills the statistics window from a player record.
#include "online/match/player_info_controller.h"

#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/record_arithmetic.h"
#include "online/lobby/static_strings.h"
#include "online/match/match_rules.h"
#include "platform/log.h"

// Opens, fills and closes one statistics window that serves the local player and others alike.
// Both ShowPlayerInfo overloads set the two buttons, activate the window and pass a picture, name
// and record to fill, which writes the texts. The indexed overload takes these from GameManager,
// the other from its caller. Since the window is reused, whatever a call does not write stays from
// the previous one.
void PlayerInfoController::describe(platform::ClassBuilder<PlayerInfoController>& b) {
    b.field("window", &PlayerInfoController::window);
    b.field("avatar", &PlayerInfoController::avatar);
    b.field("playername", &PlayerInfoController::playername);
    b.field("defaultAvatar", &PlayerInfoController::defaultAvatar);
    b.field("TotalEarningsValue", &PlayerInfoController::TotalEarningsValue);
    b.field("CurrentMoneyValue", &PlayerInfoController::CurrentMoneyValue);
    b.field("GamesWonValue", &PlayerInfoController::GamesWonValue);
    b.field("WinRateValue", &PlayerInfoController::WinRateValue);
    b.field("TwoPlayerWinsValue", &PlayerInfoController::TwoPlayerWinsValue);
    b.field("FourPlayerWinsValue", &PlayerInfoController::FourPlayerWinsValue);
    b.field("GamesPlayedValue", &PlayerInfoController::GamesPlayedValue);
    b.field("FourPlayerWinsText", &PlayerInfoController::FourPlayerWinsText);
    b.field("index", &PlayerInfoController::index);
    b.field("addFriendButton", &PlayerInfoController::addFriendButton);
    b.field("editProfileButton", &PlayerInfoController::editProfileButton);
    b.op("CloseWindow", &PlayerInfoController::CloseWindow);
}

void PlayerInfoController::start() {
    // The window may be filled before its first start step: a default given by the scene stays.
    if (avatar && !defaultAvatar) defaultAvatar = avatar->picture;
    // Only the display is hidden: fill still writes the four-player text and still counts those
    // wins in the total.
    if (!StaticStrings::isFourPlayerModeEnabled()) {
        if (FourPlayerWinsValue) FourPlayerWinsValue->gameObject().setActive(false);
        if (FourPlayerWinsText) FourPlayerWinsText->setActive(false);
    }
}

void PlayerInfoController::CloseWindow() {
    if (window) window->setActive(false);
}

// Lets fill run on a window where the scene has bound only some of the text widgets.
static void setText(platform::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void PlayerInfoController::fill(const platform::PictureRef& pic, const std::string& name, const MyPlayerData& record) {
    // A player without a picture gets the default; without this the reused window would lose its
    // picture or show the previous player's.
    if (avatar) avatar->picture = pic ? pic : defaultAvatar;
    setText(playername, name);
    setText(TotalEarningsValue, std::to_string(record.GetTotalEarnings()));
    const int games = record.GetPlayedGamesCount();
    setText(GamesPlayedValue, std::to_string(games));
    setText(CurrentMoneyValue, std::to_string(record.GetCoins()));
    // The total covers both modes, and the win rate below is taken from this same sum, so the two
    // figures agree.
    const int wins = lobby::recordSum(record.GetTwoPlayerWins(), record.GetFourPlayerWins());
    setText(GamesWonValue, std::to_string(wins));
    platform::debugLog("WON: " + std::to_string(wins));
    platform::debugLog("played: " + std::to_string(games));
    // A negative game count enters the rate as 0, while GamesPlayedValue above shows the count as
    // the record gives it.
    setText(WinRateValue, online::winRateText(wins, games > 0 ? games : 0));
    setText(TwoPlayerWinsValue, std::to_string(record.GetTwoPlayerWins()));
    setText(FourPlayerWinsValue, std::to_string(record.GetFourPlayerWins()));
}

void PlayerInfoController::ShowPlayerInfo(int i) {
    auto& gm = GameManager::of(device());
    index = i;
    if (window) window->setActive(true);
    // Index 0 stands for the local player, whose data sits in GameManager's own fields and not in
    // playerObjects. Each branch sets both buttons because the previous call may have left them
    // the other way round.
    if (i == 0) {
        if (addFriendButton) addFriendButton->setActive(false);
        if (editProfileButton) editProfileButton->setActive(true);
        fill(gm.avatarMy, gm.nameMy, gm.myPlayerData);
        return;
    }
    if (addFriendButton) addFriendButton->setActive(true);
    if (editProfileButton) editProfileButton->setActive(false);
    platform::debugLog("Player info " + std::to_string(i));
    // An index past the end of the list skips the fill, so the window, already open by now, keeps
    // its earlier texts.
    if (i < static_cast<int>(gm.playerObjects.size())) {
        const PlayerObject& p = *gm.playerObjects[i];
        fill(p.avatar, p.name, p.data);
    }
}

// Serves a player known by record and not by seat, so index is left as the last indexed call set
// it.
void PlayerInfoController::ShowPlayerInfo(const platform::PictureRef& pic, const std::string& name,
                                          const MyPlayerData& record) {
    if (editProfileButton) editProfileButton->setActive(false);
    if (addFriendButton) addFriendButton->setActive(true);
    if (window) window->setActive(true);
    fill(pic, name, record);
}

LUDO_REGISTER_SCRIPT(PlayerInfoController)
