// The pack purchase: the balance check, the combined write, and the local copy after it.
#include "shop/pack_purchase.h"

#include <algorithm>
#include <climits>

#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

namespace shop {
namespace {
struct PurchaseState {
    bool pending = false;
};
}  // namespace

std::string formatPrice(int price) {
    const std::string digits = std::to_string(price < 0 ? -static_cast<long long>(price) : price);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return price < 0 ? "-" + out : out;
}

std::string packMark(int k) { return "'" + std::to_string(k) + "'"; }

bool owns(const std::string& recordText, int k) {
    return !recordText.empty() && recordText.find(packMark(k)) != std::string::npos;
}

bool purchasePending(platform::Device& device) { return device.global<PurchaseState>().pending; }

void purchasePack(platform::Device& device, const std::string& key, int k, int price,
                  std::function<void(PurchaseResult, const std::string&)> done) {
    PurchaseState& state = device.global<PurchaseState>();
    if (state.pending) {
        if (done) done(PurchaseResult::Busy, "another purchase is being stored");
        return;
    }
    MyPlayerData& record = GameManager::of(device).myPlayerData;
    const int balance = record.GetCoins();
    if (balance < price) {
        if (done) done(PurchaseResult::TooFewCoins, "");
        return;
    }
    platform::Backend* backend = platform::onlineServices(device).backend;
    if (!backend || !record.hasData()) {
        if (done) done(PurchaseResult::Failed, "you are not signed in");
        return;
    }
    const auto it = record.data->find(key);
    const std::string text = it == record.data->end() ? "" : it->second;
    const platform::UserData changed{
        {MyPlayerData::CoinsKey, lobby::formatInt(static_cast<long long>(balance) - price)},
        {key, text + ";" + packMark(k)},
    };
    state.pending = true;
    backend->updateUserData(changed, platform::UserDataPermission::Public,
                            [&device, changed, done = std::move(done)](const platform::ServiceStatus& status) {
                                device.global<PurchaseState>().pending = false;
                                if (!status.ok()) {
                                    platform::debugLog(std::string("UpdateUserData error: ") +
                                                       platform::serviceErrorName(status.code) + ": " + status.message);
                                    if (done) done(PurchaseResult::Failed, status.message);
                                    return;
                                }
                                platform::debugLog("UpdateUserData success");
                                MyPlayerData& mine = GameManager::of(device).myPlayerData;
                                if (mine.data)
                                    for (const auto& [k2, v] : changed) (*mine.data)[k2] = v;
                                if (done) done(PurchaseResult::Bought, "");
                            });
}

}  // namespace shop
