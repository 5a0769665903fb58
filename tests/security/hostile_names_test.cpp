// Names, ids and keys that look like SQL or paths reach the backend's database as plain values:
// stored and read back verbatim, matching only themselves, and no table or file appears or goes.
#include <gtest/gtest.h>

#include <set>

#include "tests/security/store_snapshot.h"
#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using namespace securitytest;
using platform::ServiceErrorCode;
using platform::UserDataPermission;

// Fault targeted: SQL text built from outside input (a quote ends the literal), pattern matching
// where equality is meant (LIKE with % or _), or a name used as a file path.
const std::vector<std::string> kHostile = {
    "'; DROP TABLE accounts; --",
    "Robert'); DELETE FROM user_data; --",
    "x' OR '1'='1",
    "\" OR \"\"=\"",
    "1; UPDATE accounts SET display_name = 'owned'",
    "../../../../etc/passwd",
    "..\\..\\windows\\win.ini",
    "/dev/null",
    "backend.sqlite3",
    "%s%s%n",
    "%",
    "_",
    "NULL",
};

TEST(HostileNames, SqlAndPathLookingTextsAreStoredVerbatimAndMatchOnlyThemselves) {
    TempFolder folder;
    World world(folder.str());
    auto& backend = world.hub->backend();
    const std::string db = world.hub->databasePath();
    const auto anchor = backend.loginWithCustomId(kTitle, "anchor", true);
    ASSERT_TRUE(anchor.result.status.ok());
    const auto tablesBefore = tableNames(db);

    std::set<std::string> ids{anchor.result.playFabId};
    for (const auto& text : kHostile) {
        SCOPED_TRACE(text);
        // A guest account whose device id is the text.
        const auto s = backend.loginWithCustomId(kTitle, text, true);
        ASSERT_TRUE(s.result.status.ok()) << s.result.status.message;
        EXPECT_TRUE(s.result.newlyCreated) << "matched another account";
        EXPECT_TRUE(ids.insert(s.result.playFabId).second);
        const auto again = backend.loginWithCustomId(kTitle, text, false);
        EXPECT_EQ(again.result.playFabId, s.result.playFabId);
        EXPECT_FALSE(again.result.newlyCreated);

        // As display name, record key and record value.
        ASSERT_TRUE(backend.updateDisplayName(s.ticket, text).ok());
        ASSERT_TRUE(
            backend.updateUserData(s.ticket, {{text, text}, {"TotalEarnings", "1"}}, UserDataPermission::Public).ok());
        EXPECT_EQ(backend.getUserData(s.ticket, "").data,
                  (platform::UserData{{text, text}, {"TotalEarnings", "1"}, {"Coins", "5000"}}));
        ASSERT_TRUE(backend.addFriend(anchor.ticket, s.result.playFabId).ok());

        // As an id it names no one, and changes nothing.
        const std::string before = databaseSnapshot(db);
        EXPECT_EQ(backend.getUserData(anchor.ticket, text).status.code, ServiceErrorCode::AccountNotFound);
        EXPECT_EQ(backend.addFriend(anchor.ticket, text).code, ServiceErrorCode::AccountNotFound);
        EXPECT_EQ(backend.removeFriend(anchor.ticket, text).code, ServiceErrorCode::AccountNotFound);
        EXPECT_EQ(databaseSnapshot(db), before);
    }
    // Never-created look-alikes of wildcards and always-true conditions find no account.
    for (const std::string probe : {"' OR 1=1 --", "%%", "_%", "*", "x' OR 'a'='a"}) {
        SCOPED_TRACE(probe);
        EXPECT_EQ(backend.loginWithCustomId(kTitle, probe, false).result.status.code,
                  ServiceErrorCode::AccountNotFound);
    }

    // Every display name arrives as it was set.
    std::multiset<std::string> names;
    for (const auto& f : backend.getFriendsList(anchor.ticket, false).friends) names.insert(f.displayName);
    EXPECT_EQ(names, std::multiset<std::string>(kHostile.begin(), kHostile.end()));

    // E-mail addresses with quotes and SQL comment marks are addresses like any other.
    const std::string tricky = "o'brien--;@example.com";
    ASSERT_TRUE(backend.registerWithEmail(kTitle, tricky, "pass-word-1", "").result.status.ok());
    EXPECT_TRUE(backend.loginWithEmail(kTitle, tricky, "pass-word-1").result.status.ok());
    EXPECT_EQ(backend.loginWithEmail(kTitle, "o'brien--;@example.com' OR '1'='1", "pass-word-1").result.status.code,
              ServiceErrorCode::InvalidCredentials);

    EXPECT_EQ(tableNames(db), tablesBefore);
    for (const auto& f : filesBelow(folder.path()))
        EXPECT_TRUE(f.rfind("backend.sqlite3", 0) == 0 || f == "service-signing.key") << "unexpected file " << f;
}

}  // namespace
