// Changing the player's coin balance as one read-modify-write of the record, for purchases and rewards.
#pragma once

#include <functional>
#include <string>

#include "platform/backend.h"

namespace platform {
class Device;
}

namespace shop {

enum class BalanceResult { Changed, TooFewCoins, Failed };

// Adds `delta` coins (negative: a charge) to the balance and writes `alsoChanged` with it, in one write
// of the player's record, so neither lands without the other. The local copy of the record changes
// only once the backend has stored the write. Changes of one device wait for each other and each is
// applied to the balance as the one before left it, so two quick changes never both start from the same
// balance. `alsoChanged` is made from the record as it stands at that moment (it may be empty). A
// charge larger than the balance answers TooFewCoins and writes nothing. `done` runs once, on the main
// thread; `why` says what failed.
void changeBalance(platform::Device& device, int delta,
                   std::function<platform::UserData(const platform::UserData& record)> alsoChanged,
                   std::function<void(BalanceResult result, const std::string& why)> done);

// Whether a change of this device is waiting for the backend.
bool balanceChangePending(platform::Device& device);

}  // namespace shop
