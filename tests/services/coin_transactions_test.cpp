// The coin transactions of the backend, on SQLite and on PostgreSQL: what a client may ask for,
// what the room service settles for a match, and what the backend pays by itself (the start grant,
// the day's first sign-in, the link reward); each refusal changes nothing.
#include <gtest/gtest.h>

#include "server/server_options.h"
#include "services/backend/backend_service.h"
#include "services/backend/backend_store.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "tests/services/store_kinds.h"

namespace {

using namespace servicetest;
using platform::CoinRequest;
using platform::CoinTransaction;
using platform::ServiceErrorCode;
using services::MatchCoins;

class CoinTransactions : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        LUDO_OPEN_STORE(store, GetParam());
        world = std::make_unique<World>(store.dataFolder(), store.hubStoreLocation());
        ASSERT_TRUE(world->hub);
    }
    services::BackendService& backend() { return world->hub->backend(); }
    services::BackendService::Session guest(const std::string& customId) {
        auto s = backend().loginWithCustomId(kTitle, customId, true);
        EXPECT_TRUE(s.result.status.ok()) << s.result.status.message;
        return s;
    }
    std::string coins(const services::BackendService::Session& s) {
        const auto data = backend().getUserData(s.ticket, "").data;
        const auto it = data.find("Coins");
        return it == data.end() ? "(none)" : it->second;
    }
    StoreUnderTest store;
    std::unique_ptr<World> world;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, CoinTransactions, ::testing::Values(StoreKind::Sqlite), storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, CoinTransactions, ::testing::Values(StoreKind::Postgres), storeKindName);

// In order on one new guest (5000 coins): each request, its answer and the balance after it.
TEST_P(CoinTransactions, WhatAClientMayAskForAndWhatIsRefused) {
    const auto me = guest("me");
    struct Case {
        const char* name;
        CoinRequest request;
        ServiceErrorCode code;
        const char* balance;
    };
    const Case cases[] = {
        {"a pack dearer than the balance", {CoinTransaction::ChatPack, 2, {}}, ServiceErrorCode::NotAllowed, "5000"},
        {"a video", {CoinTransaction::VideoReward, 0, {}}, ServiceErrorCode::Ok, "5250"},
        {"a share", {CoinTransaction::ShareReward, 0, {}}, ServiceErrorCode::Ok, "5300"},
        {"an emoji pack", {CoinTransaction::EmojiPack, 1, {}}, ServiceErrorCode::Ok, "300"},
        {"a wrong code", {CoinTransaction::HiddenCode, 0, "Trick:LessGold"}, ServiceErrorCode::InvalidInput, "300"},
        {"the hidden code", {CoinTransaction::HiddenCode, 0, "Trick:MoreGold"}, ServiceErrorCode::Ok, "1000300"},
        {"the same pack again", {CoinTransaction::EmojiPack, 1, {}}, ServiceErrorCode::AlreadyExists, "1000300"},
        {"no such pack", {CoinTransaction::ChatPack, 6, {}}, ServiceErrorCode::InvalidInput, "1000300"},
        {"a negative pack", {CoinTransaction::EmojiPack, -1, {}}, ServiceErrorCode::InvalidInput, "1000300"},
        {"a chat pack", {CoinTransaction::ChatPack, 5, {}}, ServiceErrorCode::Ok, "750300"},
        {"no such transaction", {static_cast<CoinTransaction>(99), 0, {}}, ServiceErrorCode::InvalidInput, "750300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = backend().coinTransaction(me.ticket, c.request);
        EXPECT_EQ(r.status.code, c.code) << r.status.message;
        EXPECT_FALSE(c.code != ServiceErrorCode::Ok && r.status.message.empty());
        EXPECT_EQ(coins(me), c.balance);
        if (r.status.ok()) {
            EXPECT_EQ(r.changed.at("Coins"), c.balance) << "the answer carries the new balance";
        }
    }
    const auto data = backend().getUserData(me.ticket, "").data;
    EXPECT_EQ(data.at("Emoji"), ";'1'");
    EXPECT_EQ(data.at("Chats"), ";'5'");
    EXPECT_EQ(backend().coinTransaction("", {CoinTransaction::VideoReward, 0, {}}).status.code,
              ServiceErrorCode::NotSignedIn);
    // A pack the record marks as bought (bought before the ledger existed) is not sold again.
    ASSERT_TRUE(
        backend().updateUserData(me.ticket, {{"Chats", ";'5';'0'"}}, platform::UserDataPermission::Public).ok());
    EXPECT_EQ(backend().coinTransaction(me.ticket, {CoinTransaction::ChatPack, 0, {}}).status.code,
              ServiceErrorCode::AlreadyExists);
    EXPECT_EQ(coins(me), "750300");
}

// In order: a match's stakes, prizes and refunds as the room service asks for them.
TEST_P(CoinTransactions, AMatchIsSettledOnceFromItsStakeAndItsPlaces) {
    const auto ann = guest("ann"), bob = guest("bob"), poor = guest("poor");
    ASSERT_TRUE(backend().setBalance(poor.result.playFabId, 100).status.ok());
    const std::string a = ann.result.playFabId, b = bob.result.playFabId, p = poor.result.playFabId;
    using K = MatchCoins::Kind;
    struct Case {
        const char* name;
        MatchCoins coins;
        ServiceErrorCode code;
        const services::BackendService::Session* whose;
        const char* balance;
    };
    const Case cases[] = {
        {"a stake not in the table", {K::Stake, "m1", a, 700, 4, 0}, ServiceErrorCode::InvalidInput, &ann, "5000"},
        {"five players", {K::Stake, "m1", a, 500, 5, 0}, ServiceErrorCode::InvalidInput, &ann, "5000"},
        {"a prize before any stake", {K::Prize, "m1", a, 500, 4, 1}, ServiceErrorCode::NotAllowed, &ann, "5000"},
        {"ann's stake", {K::Stake, "m1", a, 500, 4, 0}, ServiceErrorCode::Ok, &ann, "4500"},
        {"ann's stake twice", {K::Stake, "m1", a, 500, 4, 0}, ServiceErrorCode::AlreadyExists, &ann, "4500"},
        {"bob's stake", {K::Stake, "m1", b, 500, 4, 0}, ServiceErrorCode::Ok, &bob, "4500"},
        {"too few coins for a stake", {K::Stake, "m1", p, 500, 4, 0}, ServiceErrorCode::NotAllowed, &poor, "100"},
        {"a prize without the stake", {K::Prize, "m1", p, 500, 4, 1}, ServiceErrorCode::NotAllowed, &poor, "100"},
        {"a place past the players", {K::Prize, "m1", a, 500, 4, 5}, ServiceErrorCode::InvalidInput, &ann, "4500"},
        {"first place", {K::Prize, "m1", a, 500, 4, 1}, ServiceErrorCode::Ok, &ann, "6000"},
        {"a second prize", {K::Prize, "m1", a, 500, 4, 2}, ServiceErrorCode::AlreadyExists, &ann, "6000"},
        {"the stake back after a prize", {K::Refund, "m1", a, 500, 4, 0}, ServiceErrorCode::NotAllowed, &ann, "6000"},
        {"third place pays nothing", {K::Prize, "m1", b, 500, 4, 3}, ServiceErrorCode::Ok, &bob, "4500"},
        {"two players: first", {K::Stake, "m2", b, 2000, 2, 0}, ServiceErrorCode::Ok, &bob, "2500"},
        {"stake back", {K::Refund, "m2", b, 2000, 2, 0}, ServiceErrorCode::Ok, &bob, "4500"},
        {"stake back twice", {K::Refund, "m2", b, 2000, 2, 0}, ServiceErrorCode::AlreadyExists, &bob, "4500"},
        {"a prize after the refund", {K::Prize, "m2", b, 2000, 2, 1}, ServiceErrorCode::NotAllowed, &bob, "4500"},
        {"no match named", {K::Stake, "", b, 500, 2, 0}, ServiceErrorCode::InvalidInput, &bob, "4500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = backend().settleMatch(c.coins);
        EXPECT_EQ(r.status.code, c.code) << r.status.message;
        EXPECT_EQ(coins(*c.whose), c.balance);
        if (r.status.ok()) {
            EXPECT_EQ(std::to_string(r.balance), c.balance);
        }
    }
}

// What the backend pays by itself: the start grant once, the day's first sign-in once a day (not the
// day the account is made), the link reward once to a guest that links.
TEST_P(CoinTransactions, StartGrantDailyRewardAndLinkRewardArePaidOnce) {
    auto& social = world->hub->socialNetwork();
    social.addUser("fb-ann", "Ann");
    social.addUser("fb-cid", "Cid");
    const auto made = backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-ann"), true);
    ASSERT_TRUE(made.result.newlyCreated);
    EXPECT_EQ(made.result.dailyReward, 0);
    EXPECT_EQ(coins(made), "20000");
    const auto me = guest("me");
    EXPECT_EQ(coins(me), "5000");
    EXPECT_EQ(guest("me").result.dailyReward, 0) << "the same day";

    world->hub->advance(24.0 * 3600);
    const auto nextDay = guest("me");
    EXPECT_EQ(nextDay.result.dailyReward, 500);
    EXPECT_EQ(coins(nextDay), "5500");
    EXPECT_EQ(guest("me").result.dailyReward, 0) << "a second sign-in of that day";
    EXPECT_EQ(coins(nextDay), "5500");

    ASSERT_TRUE(backend().linkSocialAccount(nextDay.ticket, social.issueAccessToken("fb-cid"), false).ok());
    EXPECT_EQ(coins(nextDay), "20500");
    ASSERT_TRUE(backend().linkSocialAccount(nextDay.ticket, social.issueAccessToken("fb-cid"), false).ok());
    ASSERT_TRUE(backend().linkSocialAccount(nextDay.ticket, social.issueAccessToken("fb-ann"), true).ok());
    EXPECT_EQ(coins(nextDay), "20500") << "linking again, even another social account, pays nothing";
    EXPECT_EQ(backend().getUserData(nextDay.ticket, made.result.playFabId).data.at("Coins"), "20000")
        << "the account the link was taken from keeps its coins";
}

// Balances from before the ledger: the record's "Coins" is read as it stands (what is no number as
// 0), and the first transaction goes on from there.
TEST_P(CoinTransactions, OlderBalancesAreCarriedOver) {
    const auto me = guest("me");
    std::string error;
    const auto direct = services::BackendStore::open(store.location(), error);
    ASSERT_TRUE(direct) << error;
    struct Case {
        const char* stored;
        const char* after;  // after a video reward
    };
    for (const Case& c : {Case{"12345", "12595"}, Case{"junk", "250"}, Case{"-5", "245"}, Case{"", "250"},
                          Case{"2147483600", "2147483647"}}) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(direct->writeRecord(me.result.playFabId, {{"Coins", c.stored}}, true), services::StoreResult::Ok);
        world->seconds(services::CoinTable{}.videoSeconds);  // one video each
        EXPECT_TRUE(backend().coinTransaction(me.ticket, {CoinTransaction::VideoReward, 0, {}}).status.ok());
        EXPECT_EQ(coins(me), c.after);
    }
    // A charge that the carried-over balance cannot meet is refused and stores nothing.
    ASSERT_EQ(direct->writeRecord(me.result.playFabId, {{"Coins", "-5"}}, true), services::StoreResult::Ok);
    EXPECT_EQ(backend().coinTransaction(me.ticket, {CoinTransaction::EmojiPack, 0, {}}).status.code,
              ServiceErrorCode::NotAllowed);
    EXPECT_EQ(coins(me), "-5");
}

// A database from before the ledger gets it on its next start, and its balances go on from there.
TEST_P(CoinTransactions, AnOlderDatabaseGetsTheLedger) {
    std::string id;
    {
        const auto me = guest("me");
        id = me.result.playFabId;
        world.reset();
    }
    ASSERT_EQ(store.run("DROP TABLE coin_ledger"), "");
    store.setStoredVersion(services::BackendStore::schemaVersion - 1);
    std::string error;
    {
        const auto records = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(records) << error;
        EXPECT_EQ(records->storedSchemaVersion(), services::BackendStore::schemaVersion);
    }
    world = std::make_unique<World>(store.dataFolder(), store.hubStoreLocation());
    const auto again = guest("me");
    EXPECT_EQ(again.result.playFabId, id);
    // The older database kept no days: its first sign-in since is the day's first.
    EXPECT_EQ(again.result.dailyReward, 500);
    EXPECT_TRUE(backend().coinTransaction(again.ticket, {CoinTransaction::VideoReward, 0, {}}).status.ok());
    EXPECT_EQ(coins(again), "5750");
}

}  // namespace

namespace {

// The hidden code is the operator's setting, as the game's release settings make it theirs; an
// empty one pays nothing for any text.
TEST(CoinTable, TheHiddenCodeIsASettingAndAnEmptyOneTurnsItOff) {
    server::ServerOptions o;
    std::string error;
    ASSERT_TRUE(server::parseServerOptions({"--hidden-code", ""}, o, error)) << error;
    EXPECT_EQ(o.config.hiddenCode, "");
    EXPECT_EQ(server::ServerOptions{}.config.hiddenCode, "Trick:MoreGold");
    for (const char* code : {"", "Open:Sesame"}) {
        SCOPED_TRACE(code);
        services::HubConfig config;
        config.titleId = kTitle;
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        config.coins.hiddenCode = code;
        std::string why;
        auto hub = services::EmbeddedHub::create(config, why);
        ASSERT_TRUE(hub) << why;
        const auto me = hub->backend().loginWithCustomId(kTitle, "me", true);
        for (const char* typed : {"", "Trick:MoreGold", "Open:Sesame"}) {
            const bool pays = *code != 0 && std::string(typed) == code;
            EXPECT_EQ(hub->backend().coinTransaction(me.ticket, {CoinTransaction::HiddenCode, 0, typed}).status.ok(),
                      pays)
                << typed;
        }
    }
}

}  // namespace

namespace {

// The rewards the service cannot verify, on a clock of the test's own: a modified client that asks
// for them as fast as it can is paid no more often than an honest player earns them.
class RewardLimits : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        LUDO_OPEN_STORE(store, GetParam());
        world = std::make_unique<World>(store.dataFolder(), store.hubStoreLocation(), [this](services::HubConfig& c) {
            c.clock = [this] { return nowMs; };
            c.coins.sharesPerDay = 3;
            c.backendLog = [this](const std::string& line) { logged.push_back(line); };
        });
        ASSERT_TRUE(world->hub);
    }
    services::BackendService& backend() { return world->hub->backend(); }
    int64_t coins(const std::string& ticket) { return std::stoll(backend().getUserData(ticket, "").data.at("Coins")); }
    StoreUnderTest store;
    std::unique_ptr<World> world;
    int64_t nowMs = 1'000'000'000;
    std::vector<std::string> logged;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, RewardLimits, ::testing::Values(StoreKind::Sqlite), storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, RewardLimits, ::testing::Values(StoreKind::Postgres), storeKindName);

// Faults targeted: no limit at all, a limit an honest player meets (a video paid for once its whole
// length has passed, shares in a day up to the allowance), a window that never slides on, a refusal
// that still pays, and a log line for every refused request of a burst.
TEST_P(RewardLimits, AVideoOncePerItsLengthAndSharesUpToTheDaysAllowance) {
    const int64_t start = nowMs;
    constexpr int64_t kDay = 24LL * 3600 * 1000;
    struct Case {
        const char* name;
        int64_t atMs;  // after the start
        CoinTransaction kind;
        ServiceErrorCode code;
        std::size_t logLines;  // in all, after it
    };
    const auto V = CoinTransaction::VideoReward, S = CoinTransaction::ShareReward;
    const auto ok = ServiceErrorCode::Ok, no = ServiceErrorCode::NotAllowed;
    const Case cases[] = {
        {"a video", 0, V, ok, 0},
        {"another halfway through a video", 5000, V, no, 1},
        {"and again, in the same burst", 9999, V, no, 1},
        {"a video's length after the first", 10000, V, ok, 1},
        {"a share", 10500, S, ok, 1},
        {"a second share", 11000, S, ok, 1},
        {"a third share", 12000, S, ok, 1},
        {"a fourth share that day", 13000, S, no, 2},
        {"a video too soon after the last paid one: a new burst", 14000, V, no, 3},
        {"a day after the first share: it no longer counts", 10500 + kDay, S, ok, 3},
        {"the others of that day still do", 10600 + kDay, S, no, 4},
    };
    std::string ticket;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nowMs = start + c.atMs;
        if (ticket.empty() || c.atMs >= kDay / 2) {
            const auto s = backend().loginWithCustomId(kTitle, "eager", true);
            ASSERT_TRUE(s.result.status.ok()) << s.result.status.message;
            ticket = s.ticket;  // a day later the first session has expired
        }
        const int64_t before = coins(ticket);
        const auto r = backend().coinTransaction(ticket, {c.kind, 0, {}});
        EXPECT_EQ(r.status.code, c.code) << r.status.message;
        const int64_t paid = c.kind == V ? 250 : 50;
        EXPECT_EQ(coins(ticket), before + (c.code == ok ? paid : 0));
        EXPECT_EQ(logged.size(), c.logLines) << (logged.empty() ? "" : logged.back());
        if (c.code != ok) {
            EXPECT_EQ(r.status.message,
                      c.kind == V ? "A video reward is paid at most once every 10 seconds, the length of a video."
                                  : "A share reward is paid at most 3 times a day.");
        }
    }
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("refused a video reward to "), std::string::npos) << logged.front();
}

}  // namespace
