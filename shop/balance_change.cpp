// The balance change: one write at a time per device, each from the balance the one before left.
#include "shop/balance_change.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/record_arithmetic.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

namespace shop {
namespace {

struct Change {
    int delta;
    std::function<platform::UserData(const platform::UserData&)> alsoChanged;
    std::function<void(BalanceResult, const std::string&)> done;
};

struct BalanceQueue {
    std::deque<Change> waiting;
    bool writing = false;
};

void finish(const Change& c, BalanceResult r, const std::string& why) {
    if (c.done) c.done(r, why);
}

void next(platform::Device& device) {
    BalanceQueue& q = device.global<BalanceQueue>();
    while (!q.writing && !q.waiting.empty()) {
        Change c = std::move(q.waiting.front());
        q.waiting.pop_front();
        MyPlayerData& record = GameManager::of(device).myPlayerData;
        const long long balance = record.GetCoins();
        if (c.delta < 0 && balance + c.delta < 0) {
            finish(c, BalanceResult::TooFewCoins, "");
            continue;
        }
        platform::Backend* backend = platform::onlineServices(device).backend;
        if (!backend || !record.hasData()) {
            finish(c, BalanceResult::Failed, "you are not signed in");
            continue;
        }
        platform::UserData changed = c.alsoChanged ? c.alsoChanged(*record.data) : platform::UserData{};
        changed[MyPlayerData::CoinsKey] = lobby::formatInt(lobby::recordSum(record.GetCoins(), c.delta));
        q.writing = true;
        backend->updateUserData(changed, platform::UserDataPermission::Public,
                                [&device, changed, c = std::move(c)](const platform::ServiceStatus& status) {
                                    device.global<BalanceQueue>().writing = false;
                                    if (!status.ok()) {
                                        platform::debugLog(std::string("UpdateUserData error: ") +
                                                           platform::serviceErrorName(status.code) + ": " +
                                                           status.message);
                                        finish(c, BalanceResult::Failed, status.message);
                                    } else {
                                        platform::debugLog("UpdateUserData success");
                                        MyPlayerData& mine = GameManager::of(device).myPlayerData;
                                        if (mine.data)
                                            for (const auto& [key, value] : changed) (*mine.data)[key] = value;
                                        finish(c, BalanceResult::Changed, "");
                                    }
                                    next(device);
                                });
    }
}

}  // namespace

void changeBalance(platform::Device& device, int delta,
                   std::function<platform::UserData(const platform::UserData& record)> alsoChanged,
                   std::function<void(BalanceResult, const std::string&)> done) {
    device.global<BalanceQueue>().waiting.push_back({delta, std::move(alsoChanged), std::move(done)});
    next(device);
}

bool balanceChangePending(platform::Device& device) {
    const BalanceQueue& q = device.global<BalanceQueue>();
    return q.writing || !q.waiting.empty();
}

}  // namespace shop
