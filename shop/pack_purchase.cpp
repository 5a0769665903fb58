// The pack purchase: the balance check, the combined write, and the local copy after it.
#include "shop/pack_purchase.h"

#include "shop/balance_change.h"

namespace shop {

// Formats prices, recognises bought cards in the record text, and turns a card's purchase into one
// coin transaction whose balance result is passed on as a purchase result. The ownership check
// reads text only; purchasePack does not call it.
std::string formatPrice(int price) {
    // Widened before the minus, since the lowest int has no positive counterpart in int.
    const std::string digits = std::to_string(price < 0 ? -static_cast<long long>(price) : price);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in when a multiple of three digits is left: 1000 gets it at i = 1, 250000
        // at i = 3.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return price < 0 ? "-" + out : out;
}

std::string packMark(int k) { return "'" + std::to_string(k) + "'"; }

// The quotes belong to the search, so card 1 is not found inside '12'.
bool owns(const std::string& recordText, int k) {
    return !recordText.empty() && recordText.find(packMark(k)) != std::string::npos;
}

void purchasePack(platform::Device& device, const std::string& key, int k, int price,
                  std::function<void(PurchaseResult, const std::string&)> done) {
    platform::CoinRequest request;
    // A key other than "Emoji" buys a chat pack.
    request.kind = key == "Emoji" ? platform::CoinTransaction::EmojiPack : platform::CoinTransaction::ChatPack;
    request.item = k;
    changeBalance(device, request, price, [done = std::move(done)](BalanceResult r, const std::string& why) {
        if (!done) return;
        switch (r) {
            case BalanceResult::Changed:
                return done(PurchaseResult::Bought, why);
            case BalanceResult::TooFewCoins:
                return done(PurchaseResult::TooFewCoins, why);
            case BalanceResult::Failed:
                return done(PurchaseResult::Failed, why);
        }
    });
}

}  // namespace shop
