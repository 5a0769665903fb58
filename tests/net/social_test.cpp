// Social sign-in when the backend is a ludo-server: the server's social network issues identities
// and their tokens; a device signs in again only as an identity it was issued, naming one is not
// enough, a forged token is refused, and issued tokens outlive a server restart.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/secrets.h"
#include "platform/social_account.h"
#include "services/net/net_backend_client.h"
#include "services/net/net_social_directory.h"
#include "services/social/local_social_account.h"

namespace {

using nettest::NetWorld;

struct SocialWorld {
    NetWorld world;

    services::LocalSocialAccount& social(platform::Device& d) {
        return services::installLocalSocialAccount(
            d, services::net::makeServerSocialDirectory(d, *services::net::backendClientOf(d)));
    }

    // The social dialog answered with `name`: the log-in's result.
    platform::SocialLoginResult logIn(platform::Device& d, const std::string& name) {
        auto& account = social(d);
        platform::SocialLoginResult result;
        bool done = false;
        account.logInWithReadPermissions({"public_profile"}, [&](const platform::SocialLoginResult& r) {
            result = r;
            done = true;
        });
        std::string error;
        EXPECT_TRUE(account.answerLogin(name, error)) << error;
        EXPECT_TRUE(world.until([&] { return done; }));
        return result;
    }

    platform::LoginResult backendLogin(platform::Device& d, const std::string& token) {
        platform::LoginResult result;
        bool done = false;
        NetWorld::backend(d).loginWithSocialToken(nettest::kTitle, token, true, [&](const platform::LoginResult& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(world.until([&] { return done; }, 10));
        return result;
    }
};

TEST(SocialOverServer, AnIdentityIsTheDevicesOwnAndNamingAnotherOneSignsNobodyInAsIt) {
    SocialWorld s;
    auto& a = s.world.addDevice("A");
    auto& b = s.world.addDevice("B");
    const auto ola = s.logIn(a, "Ola");
    ASSERT_TRUE(ola.loggedIn) << ola.error;
    const auto accountA = s.backendLogin(a, ola.accessToken);
    ASSERT_TRUE(accountA.status.ok()) << accountA.status.message;
    EXPECT_EQ(s.social(a).identities().size(), 1u);

    // B names the same identity: it is given a new one of that name, never A's.
    const auto other = s.logIn(b, "Ola");
    ASSERT_TRUE(other.loggedIn) << other.error;
    EXPECT_NE(other.userId, ola.userId);
    const auto accountB = s.backendLogin(b, other.accessToken);
    ASSERT_TRUE(accountB.status.ok());
    EXPECT_NE(accountB.playFabId, accountA.playFabId);

    // A token B makes up for A's identity is refused.
    const auto forged = s.backendLogin(b, ola.userId + "|0|" + std::string(64, 'a'));
    EXPECT_EQ(forged.status.code, platform::ServiceErrorCode::InvalidToken) << forged.status.message;

    // A signs in again as Ola without a new identity, also after the server restarts.
    s.world.stopServer();
    s.world.startServer();
    const auto again = s.logIn(a, "Ola");
    EXPECT_EQ(again.userId, ola.userId);
    EXPECT_EQ(s.backendLogin(a, again.accessToken).playFabId, accountA.playFabId);
}

TEST(SocialOverServer, ABadNameKeepsTheLogInWaitingAndTheNameComesFromTheIssuedIdentity) {
    SocialWorld s;
    auto& a = s.world.addDevice("A");
    auto& account = s.social(a);
    account.logInWithReadPermissions({}, [](const platform::SocialLoginResult&) {});
    std::string error;
    EXPECT_FALSE(account.answerLogin(std::string(41, 'x'), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(account.loginPending());
    account.cancelLogin();
    ASSERT_TRUE(s.logIn(a, "Mia").loggedIn);
    platform::SocialGraphResult name;
    bool answered = false;
    account.graphQuery("me?fields=name", [&](const platform::SocialGraphResult& r) {
        name = r;
        answered = true;
    });
    ASSERT_TRUE(s.world.until([&] { return answered; }));
    EXPECT_NE(name.json.find("\"Mia\""), std::string::npos) << name.error;
}

}  // namespace

namespace {

// The identities kept on the device come back as written; a damaged store (entries of another
// kind, fields that are no texts) is read as holding only its whole entries, never an abort.
TEST(SocialOverServer, ADamagedStoreOfIdentitiesKeepsOnlyItsWholeEntries) {
    SocialWorld s;
    auto& a = s.world.addDevice("A");
    a.secrets().put(
        "social_identities",
        R"([1, "x", {"id": 5, "name": "Ann", "token": "t"}, {"id": "local-9", "name": ["Bo"], "token": "t"},)"
        R"( {"id": "local-2", "name": "Cy", "token": "t2"}])");
    const auto kept = s.social(a).identities();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Cy");
    a.secrets().put("social_identities", "{\"not\": \"a list\"}");
    EXPECT_TRUE(s.social(a).identities().empty());
}

}  // namespace
