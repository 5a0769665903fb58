// A backend double for record tests: serves one record per id and keeps every write, answering on
// the device's main thread like the real clients do.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device.h"
#include "services/backend/coin_table.h"

namespace lobby_test {

// Keeps player records in a map and answers from it, logging reads, writes and coin requests so
// that a test can check what was asked. The outcome is worked out during the call, but the
// callback is posted to the device and runs when the device is stepped. Tests steer the answers
// through the public status and result fields, which stay in force until changed. Sign-in, account
// and friends calls are refused with a failure, also through a posted answer.
class FakeBackend : public platform::Backend {
public:
    explicit FakeBackend(platform::Device& device) : device_(device) {}

    // Holds just the keys that were sent, not the merged record, so a test can tell that a key was
    // left out.
    struct Write {
        platform::UserData changed;
        platform::UserDataPermission permission;
    };

    // Names the record that writes and coin changes go to, and the one read when the requested id
    // is empty.
    std::string ownId = "OWN";
    std::map<std::string, platform::UserData> records;  // by backend id
    std::vector<Write> writes;
    std::vector<std::string> reads;
    platform::ServiceStatus nextReadStatus;  // the answer to reads (Ok unless a test sets a failure)
    // Also consulted by apply(), so a failure here stops coin transactions as well as plain
    // writes.
    platform::ServiceStatus nextWriteStatus;

    // The result is a copy taken now; a change to records between the call and the next step does
    // not reach this answer.
    void getUserData(const std::string& id, std::function<void(const platform::UserDataResult&)> done) override {
        const std::string who = id.empty() ? ownId : id;
        // Logs the resolved id, so a read with an empty id appears as ownId.
        reads.push_back(who);
        platform::UserDataResult r;
        r.status = nextReadStatus;
        r.playFabId = who;
        if (r.status.ok()) {
            // Uses find and not operator[], which would create an empty record for an unknown id
            // and turn the failure into a success.
            auto it = records.find(who);
            if (it == records.end())
                r.status =
                    platform::ServiceStatus::failure(platform::ServiceErrorCode::AccountNotFound, "no such account");
            else
                r.data = it->second;
        }
        answer([done, r] {
            if (done) done(r);
        });
    }
    void updateUserData(const platform::UserData& changed, platform::UserDataPermission permission,
                        std::function<void(const platform::ServiceStatus&)> done) override {
        // Logged before the status is looked at, so a write that fails is still counted.
        writes.push_back({changed, permission});
        const platform::ServiceStatus s = nextWriteStatus;
        // Merges key by key: keys that are not sent keep their values, and the first write creates
        // the record.
        if (s.ok())
            for (const auto& [k, v] : changed) records[ownId][k] = v;
        answer([done, s] {
            if (done) done(s);
        });
    }

    // Not used by the record code: each answers that it is not served here.
    void loginWithCustomId(const std::string&, const std::string&, bool,
                           std::function<void(const platform::LoginResult&)> done) override {
        refuse(done);
    }
    void loginWithSocialToken(const std::string&, const std::string&, bool,
                              std::function<void(const platform::LoginResult&)> done) override {
        refuse(done);
    }
    void loginWithEmail(const std::string&, const std::string&, const std::string&,
                        std::function<void(const platform::LoginResult&)> done) override {
        refuse(done);
    }
    void registerWithEmail(const std::string&, const std::string&, const std::string&, const std::string&,
                           std::function<void(const platform::LoginResult&)> done) override {
        refuse(done);
    }
    void sendAccountRecoveryEmail(const std::string&, const std::string&,
                                  std::function<void(const platform::ServiceStatus&)> done) override {
        refuse(done);
    }
    void linkSocialAccount(const std::string&, bool,
                           std::function<void(const platform::ServiceStatus&)> done) override {
        refuse(done);
    }
    void updateDisplayName(const std::string&, std::function<void(const platform::ServiceStatus&)> done) override {
        refuse(done);
    }
    // Coin transactions are answered with nextCoinResult when a test sets one; otherwise they are
    // applied to the own record as the service applies them (its coin table), or fail with
    // nextWriteStatus when that is a failure.
    std::vector<platform::CoinRequest> coinRequests;
    // When set, it is answered as it stands and the own record is left untouched.
    std::optional<platform::CoinResult> nextCoinResult;
    void coinTransaction(const platform::CoinRequest& request,
                         std::function<void(const platform::CoinResult&)> done) override {
        coinRequests.push_back(request);
        // Applied at the call and not at the answer, so two requests made in the same frame each
        // see the balance the one before left.
        const platform::CoinResult r = nextCoinResult ? *nextCoinResult : apply(request);
        answer([done, r] {
            if (done) done(r);
        });
    }
    void addFriend(const std::string&, std::function<void(const platform::ServiceStatus&)> done) override {
        refuse(done);
    }
    void removeFriend(const std::string&, std::function<void(const platform::ServiceStatus&)> done) override {
        refuse(done);
    }
    void getFriendsList(bool, std::function<void(const platform::FriendsResult&)> done) override { refuse(done); }
    void getRoomServiceToken(const std::string&, std::function<void(const platform::TokenResult&)> done) override {
        refuse(done);
    }
    const std::string& playFabId() const override { return ownId; }
    bool isSignedIn() const override { return true; }
    void signOut() override {}

private:
    // Checks for a set failure, then for a pack already owned, then for the balance. Coins and the
    // pack list take new values only after these checks have passed.
    platform::CoinResult apply(const platform::CoinRequest& request) {
        platform::CoinResult r;
        // The comma operator sets the status first and then yields r as the value returned.
        if (!nextWriteStatus.ok()) return r.status = nextWriteStatus, r;
        const services::CoinTable table;
        platform::UserData& own = records[ownId];
        const long long balance = own.contains("Coins") ? std::stoll(own["Coins"]) : 0;
        std::string key;
        int amount = 0;
        using K = platform::CoinTransaction;
        if (request.kind == K::ChatPack || request.kind == K::EmojiPack) {
            key = request.kind == K::ChatPack ? "Chats" : "Emoji";
            const auto& prices = request.kind == K::ChatPack ? table.chatPrices : table.emojiPrices;
            amount = -prices.at(static_cast<std::size_t>(request.item));
            // The quotes are part of the search, so item 1 is looked up as '1' and is not found
            // inside '12'.
            if (own[key].find("'" + std::to_string(request.item) + "'") != std::string::npos)
                return r.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::AlreadyExists, "owned"),
                       r;
        } else {
            amount = request.kind == K::VideoReward   ? table.videoReward
                     : request.kind == K::ShareReward ? table.shareReward
                                                      : table.hiddenCodeReward;
        }
        // Spending down to exactly 0 is allowed. With 900 coins and a price of 1000 the sum is
        // -100, so the request is refused and the unchanged 900 is reported.
        if (balance + amount < 0) {
            r.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::NotAllowed, "Not enough coins");
            r.changed["Coins"] = std::to_string(balance);
            return r;
        }
        own["Coins"] = std::to_string(balance + amount);
        r.changed["Coins"] = own["Coins"];
        // Runs from right to left: the item is appended to the own list, then the whole list is
        // copied into the answer. Buying 1 and then 3 reports ";'1'" and later ";'1';'3'".
        if (!key.empty()) r.changed[key] = own[key] += ";'" + std::to_string(request.item) + "'";
        // Negative for a pack, positive for a reward.
        r.amount = amount;
        return r;
    }
    // Posting keeps callbacks from running inside the call that asked. The posted functions hold
    // copies of the callback and the result, because the caller's arguments may be gone by then.
    void answer(std::function<void()> fn) { device_.post(std::move(fn)); }
    // R is deduced from the callback's parameter. A ServiceStatus is itself the failure, while the
    // other result types carry it in their status member, hence the compile-time branch.
    template <class R>
    void refuse(std::function<void(const R&)> done) {
        R r{};
        if constexpr (std::is_same_v<R, platform::ServiceStatus>)
            r = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, "not served by the fake");
        else
            r.status =
                platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, "not served by the fake");
        answer([done, r] {
            if (done) done(r);
        });
    }
    // A reference, so the device must outlive this object; fixtures declare the device first.
    platform::Device& device_;
};

}  // namespace lobby_test
