// The balance change: one coin transaction at a time per device, the service's answer kept locally.
#include "shop/balance_change.h"

#include <deque>

#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

namespace shop {
namespace {

// Runs balance changes one after another: changeBalance puts a change at the back of the device's
// queue, and next takes changes from the front until one is with the backend. The answer's
// callback copies the changed keys into the player's record, reports to the caller and calls next
// again, so the queue moves on by itself. Changes refused locally are reported and dropped without
// stopping the loop. The queue lives in the device's globals, so devices do not wait for each
// other.
struct Change {
    platform::CoinRequest request;
    int cost;
    std::function<void(BalanceResult, const std::string&)> done;
};

struct BalanceQueue {
    std::deque<Change> waiting;
    bool asking = false;
};

void finish(const Change& c, BalanceResult r, const std::string& why) {
    if (c.done) c.done(r, why);
}

void next(platform::Device& device) {
    BalanceQueue& q = device.global<BalanceQueue>();
    while (!q.asking && !q.waiting.empty()) {
        Change c = std::move(q.waiting.front());
        q.waiting.pop_front();
        MyPlayerData& record = GameManager::of(device).myPlayerData;
        if (c.cost > 0 && record.GetCoins() < c.cost) {
            finish(c, BalanceResult::TooFewCoins, "");
            continue;
        }
        platform::Backend* backend = platform::onlineServices(device).backend;
        if (!backend || !record.hasData()) {
            finish(c, BalanceResult::Failed, "you are not signed in");
            continue;
        }
        // Set before the call, so that an answer arriving inside coinTransaction clears the flag
        // instead of being overwritten by it.
        q.asking = true;
        // A copy, because c is moved into the callback in the same argument list and c.request
        // could be emptied before it is read.
        const platform::CoinRequest request = c.request;
        backend->coinTransaction(request, [&device, c = std::move(c)](const platform::CoinResult& r) {
            // Cleared before done runs, so a change queued from done can start at once; the next
            // call below then finds the queue busy and does nothing.
            device.global<BalanceQueue>().asking = false;
            MyPlayerData& mine = GameManager::of(device).myPlayerData;
            if (mine.data)
                for (const auto& [key, value] : r.changed) (*mine.data)[key] = value;
            if (r.status.ok()) {
                platform::debugLog("Coin transaction: " + std::to_string(r.amount));
                finish(c, BalanceResult::Changed, "");
            } else {
                platform::debugLog(std::string("Coin transaction error: ") + platform::serviceErrorName(r.status.code) +
                                   ": " + r.status.message);
                // NotAllowed means too few coins only for a change with a cost; for a reward (cost
                // 0) it is an ordinary failure.
                const bool tooFew = r.status.code == platform::ServiceErrorCode::NotAllowed && c.cost > 0;
                finish(c, tooFew ? BalanceResult::TooFewCoins : BalanceResult::Failed, r.status.message);
            }
            next(device);
        });
    }
}

}  // namespace

void changeBalance(platform::Device& device, platform::CoinRequest request, int cost,
                   std::function<void(BalanceResult, const std::string&)> done) {
    device.global<BalanceQueue>().waiting.push_back({std::move(request), cost, std::move(done)});
    next(device);
}

bool balanceChangePending(platform::Device& device) {
    const BalanceQueue& q = device.global<BalanceQueue>();
    return q.asking || !q.waiting.empty();
}

}  // namespace shop
