// Changing the player's coin balance: one coin transaction of the backend at a time per device, for
// purchases and rewards. The service fixes the amount and applies it; the device shows what it did.
#pragma once

#include <functional>
#include <string>

#include "platform/backend.h"

namespace platform {
class Device;
}

namespace shop {

enum class BalanceResult { Changed, TooFewCoins, Failed };

// Asks the backend for `request`; `cost` (0 for a reward) is what the device expects it to charge, so
// that a charge the balance plainly cannot meet answers TooFewCoins without asking. The local copy of
// the record takes the keys the service changed once it answers (also the balance it reports with a
// refusal for too few coins). Changes of one device wait for each other. `done` runs once, on the
// main thread; `why` says what failed.
void changeBalance(platform::Device& device, platform::CoinRequest request, int cost,
                   std::function<void(BalanceResult result, const std::string& why)> done);

// Whether a change of this device is waiting for the backend.
bool balanceChangePending(platform::Device& device);

}  // namespace shop
