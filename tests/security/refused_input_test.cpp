// Oversized and malformed input on every entry of the backend: refused with its own error and a
// short message that repeats no secret, and nothing stored changes (database and mail outbox).
#include <gtest/gtest.h>

#include <functional>

#include "tests/security/store_snapshot.h"
#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using namespace securitytest;
using platform::ServiceErrorCode;
using platform::ServiceStatus;
using platform::UserDataPermission;

// Registered below and built into the wrong and oversized passwords, so a single search of a
// message for this text also finds those variants.
const std::string kPassword = "Sw0rdfish-Secret";
// 1 << 20 is 1,048,576 plain letters. With no separator, line break or control character among
// them, length is the only thing wrong with the value.
const std::string kHuge(1 << 20, 'x');

// Builds a small populated store, then runs a table of deferred calls against it, comparing the
// store and the outbox before and after each call. The cases share one world, which works because
// a refused call leaves the state as the next case expects it.
TEST(RefusedInput, EveryBackendEntryRefusesBadInputCleanlyAndChangesNothing) {
    TempFolder folder;
    // Declared after the folder and so destroyed before it: the world is gone by the time its data
    // folder is cleaned up.
    World world(folder.str());
    auto& b = world.hub->backend();
    const auto me = b.loginWithCustomId(kTitle, "me", true);
    // An existing account that is never befriended, so "unfriend: not a friend" is refused for the
    // missing friendship and not for an unknown id.
    const auto other = b.loginWithCustomId(kTitle, "other", true);
    // The taken address, and the account behind the password cases: there the e-mail is right and
    // only the password can be refused.
    ASSERT_TRUE(b.registerWithEmail(kTitle, "me@example.com", kPassword, "").result.status.ok());
    // The stored 5000 exposes half-applied writes: several cases send TotalEarnings "1" beside a
    // bad entry, and if the good half were kept the snapshot would differ.
    ASSERT_TRUE(b.updateUserData(me.ticket, {{"TotalEarnings", "5000"}}, UserDataPermission::Public).ok());
    const std::string t = me.ticket;

    struct Case {
        const char* name;
        ServiceErrorCode code;
        // Deferred, so that building the table calls nothing and the loop can take its snapshots
        // first. The lambdas capture the locals above by reference, which is sound while the table
        // stays inside this test.
        std::function<ServiceStatus()> call;
    };
    // Sign-in calls return a whole session; this returns its status by value, so the status
    // outlives the temporary session.
    auto login = [&](auto&& session) { return session.result.status; };
    const std::vector<Case> cases = {
        {"no title", ServiceErrorCode::InvalidInput, [&] { return login(b.loginWithCustomId("", "me", true)); }},
        {"huge title", ServiceErrorCode::InvalidInput, [&] { return login(b.loginWithCustomId(kHuge, "me", true)); }},
        {"empty custom id", ServiceErrorCode::InvalidInput,
         [&] { return login(b.loginWithCustomId(kTitle, "", true)); }},
        {"huge custom id", ServiceErrorCode::InvalidInput,
         [&] { return login(b.loginWithCustomId(kTitle, kHuge, true)); }},
        {"custom id with a line break", ServiceErrorCode::InvalidInput,
         [&] { return login(b.loginWithCustomId(kTitle, "me\nyou", true)); }},
        {"custom id with a token separator", ServiceErrorCode::InvalidInput,
         [&] { return login(b.loginWithCustomId(kTitle, "me|rooms", true)); }},
        {"huge e-mail", ServiceErrorCode::InvalidCredentials,
         [&] { return login(b.loginWithEmail(kTitle, kHuge + "@example.com", kPassword)); }},
        {"huge password", ServiceErrorCode::InvalidCredentials,
         [&] { return login(b.loginWithEmail(kTitle, "me@example.com", kPassword + kHuge)); }},
        {"wrong password", ServiceErrorCode::InvalidCredentials,
         [&] { return login(b.loginWithEmail(kTitle, "me@example.com", kPassword + "!")); }},
        {"register: address with a header", ServiceErrorCode::InvalidInput,
         [&] { return login(b.registerWithEmail(kTitle, "a@example.com\r\nBcc: all@example.com", kPassword, "")); }},
        {"register: short password", ServiceErrorCode::InvalidInput,
         [&] { return login(b.registerWithEmail(kTitle, "new@example.com", "12345", "")); }},
        {"register: huge password", ServiceErrorCode::InvalidInput,
         [&] { return login(b.registerWithEmail(kTitle, "new@example.com", kHuge, "")); }},
        {"register: name with escape codes", ServiceErrorCode::InvalidInput,
         [&] { return login(b.registerWithEmail(kTitle, "new@example.com", kPassword, "\x1b[31mred")); }},
        {"register: taken address", ServiceErrorCode::AlreadyExists,
         [&] { return login(b.registerWithEmail(kTitle, "me@example.com", kPassword, "")); }},
        {"recovery: address with a header", ServiceErrorCode::InvalidInput,
         [&] { return b.sendAccountRecoveryEmail(kTitle, "me@example.com\nBcc: all@example.com"); }},
        {"recovery: huge address", ServiceErrorCode::InvalidInput,
         [&] { return b.sendAccountRecoveryEmail(kTitle, kHuge); }},
        {"display name empty", ServiceErrorCode::InvalidInput, [&] { return b.updateDisplayName(t, ""); }},
        {"display name huge", ServiceErrorCode::InvalidInput, [&] { return b.updateDisplayName(t, kHuge); }},
        {"display name with control", ServiceErrorCode::InvalidInput, [&] { return b.updateDisplayName(t, "a\x7f"); }},
        // The balance is the service's: written by the client, with any other key, it stores nothing.
        {"own coins", ServiceErrorCode::NotAllowed,
         [&] {
             return b.updateUserData(t, {{"TotalEarnings", "1"}, {"Coins", "99999999"}}, UserDataPermission::Public);
         }},
        {"record key with a line break", ServiceErrorCode::InvalidInput,
         [&] {
             // The valid pair beside the broken key checks that the update is all or nothing.
             return b.updateUserData(t, {{"TotalEarnings", "1"}, {"a\nb", "v"}}, UserDataPermission::Public);
         }},
        {"record value huge", ServiceErrorCode::InvalidInput,
         [&] {
             return b.updateUserData(t, {{"TotalEarnings", "1"}, {"Big", kHuge}}, UserDataPermission::Public);
         }},
        {"friend: oneself", ServiceErrorCode::InvalidInput, [&] { return b.addFriend(t, me.result.playFabId); }},
        {"friend: huge id", ServiceErrorCode::AccountNotFound, [&] { return b.addFriend(t, kHuge); }},
        {"unfriend: huge id", ServiceErrorCode::AccountNotFound, [&] { return b.removeFriend(t, kHuge); }},
        {"unfriend: not a friend", ServiceErrorCode::AccountNotFound,
         [&] { return b.removeFriend(t, other.result.playFabId); }},
        {"record of a huge id", ServiceErrorCode::AccountNotFound, [&] { return b.getUserData(t, kHuge).status; }},
        {"room token: empty app", ServiceErrorCode::InvalidInput, [&] { return b.getRoomServiceToken(t, "").status; }},
        {"room token: app with separator", ServiceErrorCode::InvalidInput,
         [&] { return b.getRoomServiceToken(t, "app|session").status; }},
        {"room token: huge app", ServiceErrorCode::InvalidInput,
         [&] { return b.getRoomServiceToken(t, kHuge).status; }},
        {"social: forged token", ServiceErrorCode::InvalidToken,
         [&] { return login(b.loginWithSocialToken(kTitle, "fb-forged-token", true)); }},
        {"social link: forged token", ServiceErrorCode::InvalidToken,
         [&] { return b.linkSocialAccount(t, "fb-forged-token", true); }},
        {"huge ticket", ServiceErrorCode::InvalidToken,
         [&] {
             // The record itself is acceptable, so the refusal can come only from the ticket.
             return b.updateUserData(kHuge, {{"TotalEarnings", "1"}}, UserDataPermission::Public);
         }},
    };
    const std::string db = world.hub->databasePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a change is reported under the case that made it.
        const std::string before = databaseSnapshot(db);
        // Compared separately because a mail written by a recovery case need not show in the
        // database.
        const std::string outbox = readFile(world.hub->outboxPath());
        const ServiceStatus s = c.call();
        // EXPECT and not ASSERT: one failing case does not stop the remaining ones.
        EXPECT_EQ(s.code, c.code) << s.message;
        // An empty message would pass the three checks below without proving anything.
        EXPECT_FALSE(s.message.empty());
        EXPECT_LE(s.message.size(), 200u) << "an error message repeats the oversized input";
        // The wrong password is this text plus "!", so a message echoing that attempt would match
        // here too.
        EXPECT_EQ(s.message.find(kPassword), std::string::npos);
        EXPECT_EQ(s.message.find("LT1."), std::string::npos) << "a message shows a token";
        EXPECT_EQ(databaseSnapshot(db), before);
        EXPECT_EQ(readFile(world.hub->outboxPath()), outbox);
    }
}

}  // namespace
