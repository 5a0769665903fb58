// Buying a chat or emoji pack: the price label, the record text of bought packs, and the purchase
// itself as one write of the player's record.
#pragma once

#include <functional>
#include <string>

namespace platform {
class Device;
}

namespace shop {

// 1000 -> "1 000", 250000 -> "250 000" (thousands grouped, groups parted by a space).
std::string formatPrice(int price);

// ";'k'" is appended to the record's "Chats" or "Emoji" text for a bought card k.
std::string packMark(int k);  // "'k'"
bool owns(const std::string& recordText, int k);

enum class PurchaseResult { Bought, TooFewCoins, Failed };

// Charges `price` and appends card `k` to the record text under `key` ("Chats" or "Emoji") in one
// balance change (shop/balance_change.h), so the pack never comes without its charge nor the charge
// without the pack. `done` runs once, on the main thread; `why` says what failed.
void purchasePack(platform::Device& device, const std::string& key, int k, int price,
                  std::function<void(PurchaseResult result, const std::string& why)> done);

}  // namespace shop
