// Buying a chat or emoji pack: the price label, the record text of bought packs, and the purchase
// itself as one coin transaction.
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

// Buys card `k` of the "Chats" or "Emoji" packs (`key`) as one coin transaction of the service
// (shop/balance_change.h), which charges the pack's price and appends the card to the record text in
// one step, so the pack never comes without its charge nor the charge without the pack. `price` is
// what the card shows. `done` runs once, on the main thread; `why` says what failed.
void purchasePack(platform::Device& device, const std::string& key, int k, int price,
                  std::function<void(PurchaseResult result, const std::string& why)> done);

}  // namespace shop
