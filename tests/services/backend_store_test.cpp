// The record store's own contract, run on SQLite and on PostgreSQL: the same result codes for the
// same operations, all-or-nothing writes, values that look like SQL kept as they are; and a store
// URL's password never in a message.
#include "services/backend/backend_store.h"

#include <gtest/gtest.h>

#include "tests/services/store_kinds.h"

namespace {

using namespace servicetest;
using services::Account;
using services::StoreResult;

class BackendStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        LUDO_OPEN_STORE(where, GetParam());
        std::string error;
        store = services::BackendStore::open(where.location(), error);
        ASSERT_TRUE(store) << error;
    }
    static Account account(const std::string& id) {
        Account a;
        a.id = id;
        a.displayName = id;
        return a;
    }
    StoreUnderTest where;
    std::unique_ptr<services::BackendStore> store;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, BackendStoreContract, ::testing::Values(StoreKind::Sqlite), storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, BackendStoreContract, ::testing::Values(StoreKind::Postgres), storeKindName);

TEST_P(BackendStoreContract, AccountsAreUniqueByEveryIdentity) {
    Account ann = account("ANN");
    ann.customId = "device-ann";
    ann.email = "ann@example.com";
    ann.passwordHash = "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA";
    ann.socialId = "fb-ann";
    ASSERT_EQ(store->insertAccount(ann), StoreResult::Ok);
    ASSERT_EQ(store->insertAccount(account("BOB")), StoreResult::Ok);  // no optional identity: none taken

    struct Case {
        const char* name;
        Account account;
    };
    auto with = [&](auto field, const char* value) {
        Account a = account("NEW");
        a.*field = value;
        return a;
    };
    for (const auto& c : {Case{"id", account("ANN")}, Case{"custom id", with(&Account::customId, "device-ann")},
                          Case{"e-mail", with(&Account::email, "ann@example.com")},
                          Case{"social id", with(&Account::socialId, "fb-ann")}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->insertAccount(c.account), StoreResult::Conflict);
    }
    EXPECT_FALSE(store->accountById("NEW"));

    for (const auto& found : {store->accountById("ANN"), store->accountByCustomId("device-ann"),
                              store->accountByEmail("ann@example.com"), store->accountBySocialId("fb-ann")}) {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, "ANN");
        EXPECT_EQ(found->passwordHash, ann.passwordHash);
        EXPECT_EQ(found->email, ann.email);
    }
    const auto bob = store->accountById("BOB");
    ASSERT_TRUE(bob);
    EXPECT_FALSE(bob->customId || bob->email || bob->passwordHash || bob->socialId);
    // Addresses match without regard to case.
    const auto upper = store->accountByEmail("ANN@Example.COM");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->id, "ANN");

    EXPECT_EQ(store->setDisplayName("ANN", "Ann"), StoreResult::Ok);
    EXPECT_EQ(store->accountById("ANN")->displayName, "Ann");
    EXPECT_EQ(store->setDisplayName("NOBODY", "x"), StoreResult::NotFound);

    // The social id moves to BOB in one step; a missing account takes nothing from its holder.
    EXPECT_EQ(store->moveSocialId("NOBODY", "fb-ann"), StoreResult::NotFound);
    EXPECT_EQ(store->accountBySocialId("fb-ann")->id, "ANN");
    EXPECT_EQ(store->moveSocialId("BOB", "fb-ann"), StoreResult::Ok);
    EXPECT_EQ(store->accountBySocialId("fb-ann")->id, "BOB");
    EXPECT_FALSE(store->accountById("ANN")->socialId);
}

TEST_P(BackendStoreContract, RecordsAreWrittenWholeAndKeepWhatTheyAreGiven) {
    ASSERT_EQ(store->insertAccount(account("ANN")), StoreResult::Ok);
    EXPECT_EQ(store->record("ANN"), services::StoredRecord{});
    const std::string sqlish = "x'); DROP TABLE accounts; -- $1 ?1 \"\\";
    ASSERT_EQ(store->writeRecord("ANN", {{"Coins", "5000"}, {sqlish, sqlish}, {"Name", "Zoë ✓"}}, true),
              StoreResult::Ok);
    ASSERT_EQ(store->writeRecord("ANN", {{"Coins", "5250"}, {"Secret", ""}}, false), StoreResult::Ok);

    const auto r = store->record("ANN");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 4u);
    EXPECT_EQ(r->at("Coins").value, "5250");
    EXPECT_FALSE(r->at("Coins").isPublic);  // the last write decides
    EXPECT_EQ(r->at(sqlish).value, sqlish);
    EXPECT_TRUE(r->at(sqlish).isPublic);
    EXPECT_EQ(r->at("Name").value, "Zoë ✓");
    EXPECT_EQ(r->at("Secret").value, "");
    EXPECT_EQ(store->recordKeyCount("ANN"), 4u);
    EXPECT_EQ(store->newKeyCount("ANN", {"Coins", "Fresh", sqlish, "Other"}), 2u);
    EXPECT_TRUE(store->accountById("ANN"));

    // A write for an account that does not exist fails whole and leaves nothing behind.
    EXPECT_EQ(store->writeRecord("NOBODY", {{"A", "1"}, {"B", "2"}}, true), StoreResult::Failed);
    EXPECT_EQ(store->recordKeyCount("NOBODY"), 0u);
    EXPECT_EQ(store->record("NOBODY"), services::StoredRecord{});
}

TEST_P(BackendStoreContract, FriendsKeepTheirOrderAndAreListedOnce) {
    for (const char* id : {"ANN", "BOB", "CID", "DEE"}) ASSERT_EQ(store->insertAccount(account(id)), StoreResult::Ok);
    for (const char* id : {"DEE", "BOB", "CID"}) EXPECT_EQ(store->addFriend("ANN", id), StoreResult::Ok);
    EXPECT_EQ(store->addFriend("ANN", "BOB"), StoreResult::Conflict);
    EXPECT_EQ(store->addFriend("ANN", "NOBODY"), StoreResult::Conflict);  // no such account
    EXPECT_EQ(store->friendsOf("ANN"), (std::vector<std::string>{"DEE", "BOB", "CID"}));
    EXPECT_TRUE(store->friendsOf("BOB").empty());  // one way only

    EXPECT_EQ(store->removeFriend("ANN", "BOB"), StoreResult::Ok);
    EXPECT_EQ(store->removeFriend("ANN", "BOB"), StoreResult::NotFound);
    EXPECT_EQ(store->addFriend("ANN", "BOB"), StoreResult::Ok);  // back, now last
    EXPECT_EQ(store->friendsOf("ANN"), (std::vector<std::string>{"DEE", "CID", "BOB"}));
}

TEST(StoreLocation, PasswordsAreRedactedAndOnlyPostgresUrlsGoToPostgres) {
    struct Case {
        const char* location;
        bool postgres;
        const char* shown;
    };
    for (const auto& c : {
             Case{"/data/backend.sqlite3", false, "/data/backend.sqlite3"},
             Case{"", false, ""},
             Case{"postgresql://ludo@db.example.com/ludo", true, "postgresql://ludo@db.example.com/ludo"},
             Case{"postgresql://ludo:S3cret@db:5432/ludo", true, "postgresql://ludo:***@db:5432/ludo"},
             Case{"postgres://ludo:p@ss:w0rd@db/ludo?sslmode=require", true, "postgres://ludo:***@(an unreadable URL)"},
             Case{"postgres://ludo:p%40ss:w0rd@db/ludo?sslmode=require", true,
                  "postgres://ludo:***@db/ludo?sslmode=require"},
             Case{"postgresql:///ludo?host=/run/pg&password=S3cret&user=ludo", true,
                  "postgresql://ludo:***@/ludo?host=/run/pg"},
             Case{"postgresql://db/ludo?password=S3cret", true, "postgresql://:***@db/ludo"},
             // A '?' or a '/' in the password, the key percent-encoded, a secret of another key.
             Case{"postgresql://ludo:S3c?ret@db/ludo", true, "postgresql://ludo:***@db/ludo"},
             Case{"postgresql://ludo:S3c%2Fret@db/ludo", true, "postgresql://ludo:***@db/ludo"},
             Case{"postgresql://ludo:S3c/ret@db/ludo", true, "postgresql://ludo:***@(an unreadable URL)"},
             Case{"postgresql://ludo:S3cret@db/ludo?nosuchoption=1", true, "postgresql://ludo:***@(an unreadable URL)"},
             Case{"postgresql://db/ludo?%70assword=S3cret&sslmode=require", true,
                  "postgresql://:***@db/ludo?sslmode=require"},
             Case{"postgresql://db/ludo?sslpassword=S3cret", true, "postgresql://db/ludo?sslpassword=***"},
             Case{"postgresql://ludo@[::1]:5433/ludo", true, "postgresql://ludo@[::1]:5433/ludo"},
             Case{"mysql://ludo:S3cret@db/ludo", false, "mysql://ludo:S3cret@db/ludo"},
         }) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(services::isPostgresLocation(c.location), c.postgres);
        EXPECT_EQ(services::redactedLocation(c.location), c.shown);
        if (c.postgres) {
            EXPECT_EQ(services::redactedLocation(c.location).find("S3c"), std::string::npos) << "never the password";
        }
    }
}

// Needs no server: nothing listens on port 1, and a malformed URL never reaches the network.
TEST(StoreLocation, AnUnreachableOrMalformedDatabaseIsAClearErrorWithoutItsPassword) {
    struct Case {
        const char* url;
        const char* says;
    };
    for (const auto& c :
         {Case{"postgresql://ludo:Sekrit-Pa55@127.0.0.1:1/ludo", "cannot reach the PostgreSQL database"},
          Case{"postgresql://ludo:Sekrit-Pa55@127.0.0.1:1/ludo?nosuchoption=1", "not a valid PostgreSQL URL"},
          Case{"postgresql://ludo:Sekrit-Pa55@[::1/ludo", "not a valid PostgreSQL URL"},
          Case{"postgresql://ludo:Sek/rit-Pa55@127.0.0.1:1/ludo", "not a valid PostgreSQL URL"}}) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_FALSE(services::BackendStore::open(c.url, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("ludo:***@"), std::string::npos) << error;
        EXPECT_EQ(error.find("Sekrit"), std::string::npos) << error;
    }
}

// A store that lost its server reports failures, and works again once the server is back.
TEST(PostgresStore, ALostConnectionFailsTheCallAndTheNextOneReconnects) {
    std::string server;
    LUDO_NEED_POSTGRES(server);
    PostgresSchema schema(server);
    std::string error;
    auto store = services::BackendStore::open(schema.url(), error);
    ASSERT_TRUE(store) << error;
    Account a;
    a.id = "ANN";
    a.displayName = "Ann";
    ASSERT_EQ(store->insertAccount(a), StoreResult::Ok);
    // Ends the store's session (the server stays up), as a server restart would; the first call
    // after it fails, the next reconnects, whether the first was a read or a write.
    auto cut = [&] {
        ASSERT_EQ(postgresExec(server,
                               "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                               "application_name = '" +
                                   schema.name() + "'"),
                  "");
    };
    cut();
    EXPECT_FALSE(store->record("ANN"));
    EXPECT_EQ(store->writeRecord("ANN", {{"Coins", "1"}}, true), StoreResult::Ok);
    cut();
    EXPECT_EQ(store->writeRecord("ANN", {{"Coins", "2"}}, true), StoreResult::Failed);
    EXPECT_EQ(store->writeRecord("ANN", {{"Coins", "3"}}, true), StoreResult::Ok);
    EXPECT_EQ(store->record("ANN")->at("Coins").value, "3");
}

}  // namespace
