// A coin-balance label.
#include "online/lobby/update_coins_frame_value.h"

#include "online/lobby/game_manager.h"
#include "online/lobby/room_keys.h"
#include "platform/widgets.h"

// Polls the balance on a repeating timer and redraws the label when it has changed. start()
// schedules by name the operation that describe() registers, so the two strings must stay the
// same.
void UpdateCoinsFrameValue::describe(platform::ClassBuilder<UpdateCoinsFrameValue>& b) {
    b.field("currentValue", &UpdateCoinsFrameValue::currentValue)
        .op("UpdateValue", &UpdateCoinsFrameValue::UpdateValue);
}

void UpdateCoinsFrameValue::start() {
    if (text) text->text = lobby::groupedDigits(currentValue);
    invokeRepeating("UpdateValue", 0, 0.2f);
}

void UpdateCoinsFrameValue::UpdateValue() {
    const int coins = GameManager::of(device()).myPlayerData.GetCoins();
    // Avoids formatting an unchanged balance five times a second.
    if (coins == currentValue) return;
    currentValue = coins;
    if (text) text->text = lobby::groupedDigits(coins);
}

LUDO_REGISTER_SCRIPT(UpdateCoinsFrameValue)
