// PlayerInfoController: the statistics window of a player, with add-friend or edit-profile.
#pragma once

#include "online/lobby/my_player_data.h"
#include "platform/picture.h"
#include "platform/script.h"
#include "platform/widgets.h"

// Binds the statistics window's widgets to the code that fills them. A caller shows a player by
// index or by passing the picture, name and record, and CloseWindow hides the window again.
class PlayerInfoController : public platform::Script {
    LUDO_SCRIPT(PlayerInfoController)
public:
    static void describe(platform::ClassBuilder<PlayerInfoController>& b);

    platform::SceneObject* window = nullptr;
    platform::Image* avatar = nullptr;
    platform::Text* playername = nullptr;
    // Used when a player has no picture. If the scene gives none, start takes the picture the
    // avatar holds at that moment.
    platform::PictureRef defaultAvatar;
    platform::Text *TotalEarningsValue = nullptr, *CurrentMoneyValue = nullptr, *GamesWonValue = nullptr,
                   *WinRateValue = nullptr, *TwoPlayerWinsValue = nullptr, *FourPlayerWinsValue = nullptr,
                   *GamesPlayedValue = nullptr;
    platform::SceneObject* FourPlayerWinsText = nullptr;
    // Set by the overload that takes an index, where 0 is the local player.
    int index = 0;
    platform::SceneObject* addFriendButton = nullptr;
    platform::SceneObject* editProfileButton = nullptr;

    void start() override;
    void ShowPlayerInfo(int index);
    void ShowPlayerInfo(const platform::PictureRef& avatar, const std::string& name, const MyPlayerData& record);
    void CloseWindow();

private:
    void fill(const platform::PictureRef& pic, const std::string& name, const MyPlayerData& record);
};
