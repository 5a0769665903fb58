// PlayAgainButton: leaves through the finish window with GameManager's playAgain set.
#include "online/match/play_again_button.h"

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"

void PlayAgainButton::describe(platform::ClassBuilder<PlayAgainButton>& b) {
    b.field("menuButton", &PlayAgainButton::menuButton).op("PlayAgain", &PlayAgainButton::PlayAgain);
}

void PlayAgainButton::start() {
    if (GameManager::of(device()).type != MyGameType::Private) return;
    gameObject().setActive(false);
    if (menuButton) {
        platform::Vec3 at = menuButton->localPosition();
        at.x = gameObject().localPosition().x / 2 + at.x / 2;
        menuButton->setLocalPosition(at);
    }
}

void PlayAgainButton::PlayAgain() {
    auto& gm = GameManager::of(device());
    if (gm.type == MyGameType::Private || !gui) return;
    gm.playAgain = true;
    gui->LeaveGame(true);
}

LUDO_REGISTER_SCRIPT(PlayAgainButton)
