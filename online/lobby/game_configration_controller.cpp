// The game-configuration screen: modes, stake and start.
#include "online/lobby/game_configration_controller.h"

#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/set_my_data.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/widgets.h"

// Lets the player choose a mode and a stake, then starts a quick game or a private room. OnEnable
// hooks the toggles and puts the screen in its first state, and OnDisable undoes this. The choices
// are written straight to GameManager as mode and payoutCoins, where startGame reads the stake and
// the room type. The stake buttons move currentBidIndex and leave the rest to showBid.
void GameConfigrationController::describe(platform::ClassBuilder<GameConfigrationController>& b) {
    b.field("currentBidIndex", &GameConfigrationController::currentBidIndex)
        .field("MinusButton", &GameConfigrationController::MinusButton)
        .field("PlusButton", &GameConfigrationController::PlusButton)
        .op("IncreaseBid", &GameConfigrationController::IncreaseBid)
        .op("DecreaseBid", &GameConfigrationController::DecreaseBid)
        .op("startGame", &GameConfigrationController::startGame)
        .op("setCreatedProvateRoom", &GameConfigrationController::setCreatedProvateRoom);
}

void GameConfigrationController::OnEnable() {
    auto& gm = GameManager::of(device());
    // Drops listeners left from an earlier showing, so that enabling twice does not hook a toggle
    // twice. It also hides privateRoomJoin, which is why that is set again further down.
    OnDisable();
    // Toggles and modes are paired by position and the shorter list sets the limit. With the
    // default modes, toggle 1 means Quick and toggle 2 means Master, which is not the order of the
    // enum.
    for (std::size_t i = 0; i < Toggles.size() && i < modes.size(); ++i) {
        const MyGameMode m = modes[i];
        platform::Device* d = &device();
        toggleListeners_.push_back(Toggles[i]->onValueChanged.add([d, m](bool on) {
            // A toggle being switched off is ignored; the one being switched on writes the mode.
            if (on) GameManager::of(*d).mode = m;
        }));
    }
    currentBidIndex = 0;
    showBid();
    if (!Toggles.empty()) Toggles[0]->setIsOn(true);
    // Written directly as well, so the mode is Classic even if the first toggle was already on and
    // raises no change, or there are no toggles.
    gm.mode = MyGameMode::Classic;
    const bool priv = gm.type == MyGameType::Private;
    if (priv && TitleText) TitleText->text = "Private Room";
    if (btnTxt) btnTxt->text = priv ? "Create Room" : "Play";
    if (privateRoomJoin) privateRoomJoin->setActive(priv);
}

void GameConfigrationController::OnDisable() {
    // Ids were stored in toggle order, so index i belongs to Toggles[i]; that list must not be
    // reordered while the screen is shown.
    for (std::size_t i = 0; i < toggleListeners_.size() && i < Toggles.size(); ++i)
        Toggles[i]->onValueChanged.remove(toggleListeners_[i]);
    toggleListeners_.clear();
    if (privateRoomJoin) privateRoomJoin->setActive(false);
    currentBidIndex = 0;
    const auto& labels = StaticStrings::bidValuesStrings();
    if (bidText && !labels.empty()) bidText->text = labels[0];
    if (MinusButton) MinusButton->interactable = false;
    // Done after the listeners are removed, so resetting the toggle does not overwrite the chosen
    // mode in GameManager when the screen closes.
    if (!Toggles.empty()) Toggles[0]->setIsOn(true);
}

void GameConfigrationController::showBid() {
    const auto& values = StaticStrings::bidValues();
    const auto& labels = StaticStrings::bidValuesStrings();
    // The index is checked against labels and values separately, since they are two lists; beyond
    // the end of one, its old text or stake stays.
    if (currentBidIndex < static_cast<int>(labels.size()) && bidText) bidText->text = labels[currentBidIndex];
    if (currentBidIndex < static_cast<int>(values.size()))
        GameManager::of(device()).payoutCoins = values[currentBidIndex];
    if (MinusButton) MinusButton->interactable = currentBidIndex != 0;
}

void GameConfigrationController::IncreaseBid() {
    // Keeps the index within 0 to 7: from 6 a press gives 7, and a further press leaves it at 7
    // and only redraws.
    if (currentBidIndex < 7) ++currentBidIndex;
    showBid();
}

void GameConfigrationController::DecreaseBid() {
    if (currentBidIndex >= 1) --currentBidIndex;
    showBid();
}

void GameConfigrationController::startGame() {
    auto& gm = GameManager::of(device());
    // Having exactly the stake is enough: 500 coins pass for a stake of 500, while 499 open the
    // dialog and start nothing. The check covers private rooms too, including those joined by
    // code.
    if (gm.myPlayerData.GetCoins() < gm.payoutCoins) {
        if (gm.dialog) gm.dialog->setActive(true);
        return;
    }
    if (gm.type == MyGameType::Private) {
        // With JoinedByID set the player is entering an existing room, so none is created; the
        // match screen opens in both cases.
        if (!gm.JoinedByID && gm.playfabManager) gm.playfabManager->CreatePrivateRoom();
        if (gm.matchPlayerObject)
            if (auto* opener = gm.matchPlayerObject->get<SetMyData>()) {
                opener->MatchPlayer();
                // A private room is left with its own control.
                opener->setBackButton(false);
            }
    } else if (gm.playfabManager) {
        gm.playfabManager->startRandomGame();
    }
}

// Clears the mark of a join by code, so that the next private startGame creates a room.
void GameConfigrationController::setCreatedProvateRoom() { GameManager::of(device()).JoinedByID = false; }

LUDO_REGISTER_SCRIPT(GameConfigrationController)
