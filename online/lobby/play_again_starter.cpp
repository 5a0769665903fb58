// PlayAgainStarter: one look at GameManager's playAgain in the menu's first frame.
#include "online/lobby/play_again_starter.h"

#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "platform/device.h"
#include "platform/log.h"

void PlayAgainStarter::update() {
    if (checked_) return;
    checked_ = true;
    auto& gm = GameManager::of(device());
    if (!gm.playAgain) return;
    gm.playAgain = false;
    if (gm.type == MyGameType::Private || !gm.playfabManager) return;
    // The same rule as the Play button: a player who cannot pay the stake is told so.
    if (gm.myPlayerData.GetCoins() < gm.payoutCoins) {
        if (gm.dialog) gm.dialog->setActive(true);
        return;
    }
    device().log().info("Play again: " + std::to_string(gm.payoutCoins));
    gm.playfabManager->startRandomGame();
}

LUDO_REGISTER_SCRIPT(PlayAgainStarter)
