// The backend's coin transactions: each kind's amount from the coin table, its checks, and one
// ledger entry applied atomically by the store.
#include <algorithm>
#include <iostream>

#include "rules/match_rules.h"
#include "services/backend/backend_service.h"

namespace services {

using platform::CoinTransaction;
using platform::ServiceErrorCode;
using platform::ServiceStatus;

namespace {

// Turns coin earnings and payments into ledger entries. coinTransaction serves a signed-in
// player's request, settleMatch books stakes, refunds and prizes, payStartAndDay runs at each
// sign-in, and setBalance moves a balance to a given value. Each works out a kind, a reference and
// a signed amount and hands them to applyCoins, which stamps the time and passes the entry to the
// store. The CoinOutcome that comes back is then turned into a status, an amount or a balance. A
// stake has to be booked before the refund or prize of the same match, and refusedBursts_ is
// shared by coinTransaction and tooOften.
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

ServiceStatus fail(ServiceErrorCode code, std::string message) {
    return ServiceStatus::failure(code, std::move(message));
}

// The quotes keep item numbers apart in a text search: looking for '1' finds nothing in ";'12'",
// while a bare 1 would match there.
std::string packMark(int item) { return "'" + std::to_string(item) + "'"; }

}  // namespace

// Positive amounts pay and negative ones charge the player. The append key and text travel in the
// same entry as the amount, so a pack's price and its ownership mark reach the store in one call.
// Callers read the outcome themselves; only a store failure is reported from here.
CoinApplied BackendService::applyCoins(const std::string& accountId, const char* kind, const std::string& reference,
                                       int64_t amount, std::string appendKey, std::string appendText, int64_t windowMs,
                                       int limit) {
    CoinEntry e;
    e.windowMs = windowMs;
    e.maxInWindow = limit;
    e.accountId = accountId;
    e.kind = kind;
    e.reference = reference;
    e.amount = amount;
    e.atMs = nowMs_();
    e.appendKey = std::move(appendKey);
    e.appendText = std::move(appendText);
    CoinApplied r = store_.applyCoins(e);
    // Reported here so that every caller's failure reaches the operator's hook, including callers
    // that ignore the outcome, such as payStartAndDay.
    if (r.outcome == CoinOutcome::Failed && config_.storeFault)
        config_.storeFault(std::string("the store failed to apply a coin entry (") + kind + ")");
    return r;
}

// Logs the first refusal of a burst and merely counts the following ones. A burst belongs to one
// account and one kind, and ends when coinTransaction gets a limited reward of that kind applied
// and erases the counter.
void BackendService::tooOften(const std::string& accountId, const std::string& kind, const std::string& why) {
    if (refusedBursts_.size() > 100000) refusedBursts_.clear();  // bounded: a new burst logs once more
    // The increment yields the old count: the first refusal sees 0 and goes on to the log, the
    // second sees 1 and returns.
    if (refusedBursts_[accountId + '\n' + kind]++ > 0) return;
    const std::string line =
        "refused a " + kind + " reward to " + accountId + ": " + why + " (the rest of this burst is not logged)";
    if (config_.log)
        config_.log(line);
    else
        std::cerr << "backend: " << line << '\n';
}

// Called by signedIn for new and returning accounts alike. The outcome of a payment does not stop
// the sign-in: a failed one just leaves dailyReward unset.
void BackendService::payStartAndDay(const std::string& accountId, bool created, platform::LoginResult& result) {
    const auto record = store_.record(accountId);
    // A missing Coins key means that no start grant has arrived yet. If the record cannot be read
    // the grant is skipped, and the next sign-in tests for the key again.
    if (record && !record->contains("Coins")) {
        const auto account = store_.accountById(accountId);
        const int grant = account && account->socialId ? config_.coins.socialStart : config_.coins.guestStart;
        applyCoins(accountId, "start", "start", grant);
    }
    // The day an account is made pays its start grant, not the day's reward as well.
    const std::string day = std::to_string(nowMs_() / kDayMs);
    // The reference is the number of whole days in nowMs_(): 172,800,000 ms gives "2", and so does
    // every moment until 259,200,000. A new account books an entry of 0 under that day, so the day
    // is already taken when the player signs in again before it ends.
    const CoinApplied daily = applyCoins(accountId, "daily", day, created ? 0 : config_.coins.dailyReward);
    if (daily.outcome == CoinOutcome::Applied) result.dailyReward = static_cast<int>(daily.amount);
}

// The client names only the kind and, where needed, an item or a code; amounts come from the coin
// table. The switch fills in the entry or refuses the request, then the second switch translates
// what the store answered. Nothing is charged or paid before applyCoins.
platform::CoinResult BackendService::coinTransaction(const std::string& ticket, const platform::CoinRequest& request) {
    platform::CoinResult out;
    std::string me;
    if (!authorize(ticket, me, out.status)) return out;
    const CoinTable& t = config_.coins;
    const char* kind = nullptr;
    int64_t amount = 0;
    std::string reference, appendKey, appendText;
    int64_t windowMs = 0;
    int limit = 0;
    std::string tooOftenWhy;
    switch (request.kind) {
        case CoinTransaction::VideoReward:
            kind = "video", amount = t.videoReward;
            // With videoSeconds at 30 the window is 30,000 ms and holds one entry. The LL suffix
            // makes the multiplication 64-bit.
            windowMs = t.videoSeconds * 1000LL, limit = 1;
            tooOftenWhy = "A video reward is paid at most once every " + std::to_string(t.videoSeconds) +
                          " seconds, the length of a video.";
            break;
        case CoinTransaction::ShareReward:
            kind = "share", amount = t.shareReward;
            windowMs = kDayMs, limit = t.sharesPerDay;
            tooOftenWhy = "A share reward is paid at most " + std::to_string(t.sharesPerDay) + " times a day.";
            break;
        case CoinTransaction::HiddenCode:
            // An empty code in the table turns this reward off. Without that first test, a request
            // with an empty code would match it and be paid.
            if (t.hiddenCode.empty() || request.code != t.hiddenCode)
                return out.status = fail(ServiceErrorCode::InvalidInput, "That is not a code of the game."), out;
            kind = "code", amount = t.hiddenCodeReward;
            break;
        case CoinTransaction::ChatPack:
        case CoinTransaction::EmojiPack: {
            const bool chat = request.kind == CoinTransaction::ChatPack;
            const std::vector<int>& prices = chat ? t.chatPrices : t.emojiPrices;
            // Both bounds are checked before prices is indexed below, since the item number comes
            // from the request.
            if (request.item < 0 || request.item >= static_cast<int>(prices.size()))
                return out.status = fail(ServiceErrorCode::InvalidInput, "The shop has no such pack."), out;
            kind = chat ? "chat pack" : "emoji pack";
            appendKey = chat ? "Chats" : "Emoji";
            // Packs bought before the ledger kept them are marked in the record only.
            const auto record = store_.record(me);
            if (!record) return out.status = readFailure("read a record"), out;
            const auto owned = record->find(appendKey);
            if (owned != record->end() && owned->second.value.find(packMark(request.item)) != std::string::npos)
                return out.status = fail(ServiceErrorCode::AlreadyExists, "This pack is owned already."), out;
            reference = std::to_string(request.item);
            // Widened before it is negated, and negative because a pack is a purchase: a price of
            // 300 becomes -300, which the refusal text further down turns back into 300.
            amount = -static_cast<int64_t>(prices[request.item]);
            appendText = ";" + packMark(request.item);
            break;
        }
        // Has to return: kind would still be null, and applyCoins copies it into the entry.
        default:
            return out.status = fail(ServiceErrorCode::InvalidInput, "There is no such coin transaction."), out;
    }
    const CoinApplied r = applyCoins(me, kind, reference, amount, appendKey, appendText, windowMs, limit);
    switch (r.outcome) {
        case CoinOutcome::Applied:
            // The paid reward ends the burst, so the next refusal of this kind is logged again.
            // The key must be built just as in tooOften.
            if (limit > 0) refusedBursts_.erase(me + '\n' + kind);
            out.amount = static_cast<int>(r.amount);
            out.changed["Coins"] = std::to_string(r.balance);
            if (!appendKey.empty()) out.changed[appendKey] = r.appended;
            return out;
        case CoinOutcome::TooFewCoins:
            out.status =
                fail(ServiceErrorCode::NotAllowed, "Not enough coins: this costs " + std::to_string(-amount) +
                                                       " and the balance is " + std::to_string(r.balance) + ".");
            // The refusal carries the balance too, so the caller can show the player's real number
            // of coins.
            out.changed["Coins"] = std::to_string(r.balance);
            return out;
        case CoinOutcome::Duplicate:
            out.status = fail(ServiceErrorCode::AlreadyExists, "This pack is owned already.");
            return out;
        case CoinOutcome::TooOften:
            tooOften(me, kind, tooOftenWhy);
            out.status = fail(ServiceErrorCode::NotAllowed, tooOftenWhy);
            return out;
        case CoinOutcome::NoAccount:
            out.status = fail(ServiceErrorCode::AccountNotFound, "No player has this id.");
            return out;
        case CoinOutcome::Failed:
            break;
    }
    // Reached by the Failed outcome alone; the other cases have returned.
    out.status = fail(ServiceErrorCode::StorageFailed,
                      "The backend could not store the change; nothing was changed. Try again.");
    return out;
}

// The match id is the reference of all three kinds, so one player's stake, refund and prize of a
// match can be looked up separately. Refund and prize both require the stake, and each is refused
// once the other exists.
SettledCoins BackendService::settleMatch(const MatchCoins& m) {
    SettledCoins out;
    const CoinTable& t = config_.coins;
    if (m.match.empty() || m.accountId.empty())
        return out.status = fail(ServiceErrorCode::InvalidInput, "A settlement names its match and its player."), out;
    if (std::find(t.stakes.begin(), t.stakes.end(), m.stake) == t.stakes.end())
        return out.status = fail(ServiceErrorCode::InvalidInput,
                                 "The stake " + std::to_string(m.stake) + " is not one of the stake table."),
               out;
    if (m.players < 2 || m.players > 4)
        return out.status = fail(ServiceErrorCode::InvalidInput, "A match has 2 to 4 players."), out;
    const char* kind = "stake";
    int64_t amount = -static_cast<int64_t>(m.stake);
    if (m.kind != MatchCoins::Kind::Stake) {
        const auto staked = store_.hasCoinEntry(m.accountId, "stake", m.match);
        // An empty optional means the ledger could not be read, which must not be taken for "no
        // stake": the player would be told that nothing was paid.
        if (!staked) return out.status = readFailure("read the coin ledger"), out;
        if (!*staked)
            return out.status = fail(ServiceErrorCode::NotAllowed,
                                     "The player paid no stake for this match: there is nothing to pay back or win."),
                   out;
    }
    if (m.kind == MatchCoins::Kind::Refund) {
        const auto won = store_.hasCoinEntry(m.accountId, "prize", m.match);
        if (!won) return out.status = readFailure("read the coin ledger"), out;
        if (*won)
            return out.status =
                       fail(ServiceErrorCode::NotAllowed, "A prize of this match was paid: no stake goes back."),
                   out;
        kind = "refund", amount = m.stake;
    } else if (m.kind == MatchCoins::Kind::Prize) {
        if (m.place < 1 || m.place > m.players)
            return out.status = fail(ServiceErrorCode::InvalidInput, "A place is 1 to the number of players."), out;
        const auto refunded = store_.hasCoinEntry(m.accountId, "refund", m.match);
        if (!refunded) return out.status = readFailure("read the coin ledger"), out;
        if (*refunded)
            return out.status = fail(ServiceErrorCode::NotAllowed, "The stake of this match was paid back: no prize."),
                   out;
        const online::Prizes p = online::prizesFor(m.players, m.stake);
        // Places 3 and 4 win 0, yet their entry is still sent, so a settled loser has a prize
        // entry that blocks a later refund.
        kind = "prize", amount = m.place == 1 ? p.first : m.place == 2 ? p.second : 0;
    }
    const CoinApplied r = applyCoins(m.accountId, kind, m.match, amount);
    // Copied before the switch, so refusals report the store's balance as well.
    out.balance = r.balance;
    switch (r.outcome) {
        case CoinOutcome::Applied:
            out.amount = static_cast<int>(r.amount);
            return out;
        case CoinOutcome::TooFewCoins:
            out.status =
                fail(ServiceErrorCode::NotAllowed,
                     "Not enough coins for the stake of " + std::to_string(m.stake) + ": this match pays no prize.");
            return out;
        case CoinOutcome::Duplicate:
            out.status = fail(ServiceErrorCode::AlreadyExists,
                              std::string("The ") + kind + " of this match was settled already.");
            return out;
        case CoinOutcome::NoAccount:
            out.status = fail(ServiceErrorCode::AccountNotFound, "No player has this id.");
            return out;
        case CoinOutcome::TooOften:  // a settlement has no limit
        case CoinOutcome::Failed:
            break;
    }
    out.status = fail(ServiceErrorCode::StorageFailed, "The backend could not store the settlement.");
    return out;
}

// Books the difference instead of overwriting the value, so the change goes through the ledger
// like the others: with 120 coins and a wanted balance of 500 the entry is +380. A record without
// Coins counts as 0.
SettledCoins BackendService::setBalance(const std::string& accountId, int64_t balance) {
    SettledCoins out;
    const auto record = store_.record(accountId);
    if (!record) return out.status = readFailure("read a record"), out;
    const auto coins = record->find("Coins");
    const int64_t now = coins == record->end() ? 0 : coinsFromText(coins->second.value);
    const CoinApplied r = applyCoins(accountId, "operator", {}, balance - now);
    out.balance = r.balance;
    out.amount = static_cast<int>(r.amount);
    if (r.outcome != CoinOutcome::Applied)
        out.status = fail(ServiceErrorCode::StorageFailed, "The balance could not be set.");
    return out;
}

}  // namespace services
