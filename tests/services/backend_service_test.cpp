// Contract of the backend: sign-in paths, records (own writes only, public reads), friends,
// recovery mail, tokens, and what reaches the disk. The backend's logic runs on both record stores.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "services/backend/backend_store.h"
#include "tests/services/hub_fixture.h"
#include "tests/services/store_kinds.h"

namespace {

using namespace servicetest;
using platform::ServiceErrorCode;
using platform::UserDataPermission;

// Runs the backend logic directly: the session tickets are visible, so a test can tamper with them.
class BackendLogicTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The store is opened first because the hub is built on its location. A failed hub check ends
    // SetUp, and gtest then skips the test body, which would reach through a null hub.
    void SetUp() override {
        LUDO_OPEN_STORE(store, GetParam());
        world = std::make_unique<World>("", store.hubStoreLocation());
        ASSERT_TRUE(world->hub);
    }
    services::BackendService& backend() { return world->hub->backend(); }
    // Signs in with creation allowed, so the first call for an id makes the account and later
    // calls find it. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    services::BackendService::Session guest(const std::string& customId) {
        auto s = backend().loginWithCustomId(kTitle, customId, true);
        EXPECT_TRUE(s.result.status.ok()) << s.result.status.message;
        return s;
    }
    // Declared before `world` on purpose: members are destroyed in reverse order, so the hub is
    // gone before the store it works on.
    StoreUnderTest store;
    std::unique_ptr<World> world;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, BackendLogicTest, ::testing::Values(StoreKind::Sqlite), storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, BackendLogicTest, ::testing::Values(StoreKind::Postgres), storeKindName);

// Binary mode gives the bytes exactly as they lie on disk, which the password searches below
// depend on. A file that cannot be opened reads as "".
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_P(BackendLogicTest, CustomIdLoginCreatesOnceAndFindsAfterwards) {
    // "device-1" signs in twice and must get one id, 16 characters long, with newlyCreated set the
    // first time alone; "device-2" must get a different id.
    const auto first = guest("device-1");
    EXPECT_TRUE(first.result.newlyCreated);
    EXPECT_EQ(first.result.playFabId.size(), 16u);
    const auto again = guest("device-1");
    EXPECT_FALSE(again.result.newlyCreated);
    EXPECT_EQ(again.result.playFabId, first.result.playFabId);
    EXPECT_NE(guest("device-2").result.playFabId, first.result.playFabId);

    struct Case {
        const char* name;
        std::string title, customId;
        bool create;
        ServiceErrorCode code;
    };
    // "device-1" already exists under kTitle, so the two rows with another title or none show that
    // a known id does not make up for a wrong title. The other rows are each wrong in one respect.
    for (const auto& c :
         {Case{"unknown id without create", kTitle, "device-3", false, ServiceErrorCode::AccountNotFound},
          Case{"empty id", kTitle, "", true, ServiceErrorCode::InvalidInput},
          Case{"oversized id", kTitle, std::string(101, 'x'), true, ServiceErrorCode::InvalidInput},
          Case{"control character", kTitle, "a\nb", true, ServiceErrorCode::InvalidInput},
          Case{"other title", "OTHER", "device-1", true, ServiceErrorCode::InvalidInput},
          Case{"no title", "", "device-1", true, ServiceErrorCode::InvalidInput}}) {
        SCOPED_TRACE(c.name);
        const auto s = backend().loginWithCustomId(c.title, c.customId, c.create);
        EXPECT_EQ(s.result.status.code, c.code);
        EXPECT_FALSE(s.result.status.message.empty());
        // A refused sign-in must not hand out a ticket, since a ticket is what the other calls
        // take as proof of who is asking.
        EXPECT_TRUE(s.ticket.empty());
    }
}

TEST_P(BackendLogicTest, EmailAccountsRegisterLoginAndRefuseBadInput) {
    const auto reg = backend().registerWithEmail(kTitle, "ann@example.com", "secret6", "");
    ASSERT_TRUE(reg.result.status.ok()) << reg.result.status.message;
    EXPECT_TRUE(reg.result.newlyCreated);
    const auto login = backend().loginWithEmail(kTitle, "ann@example.com", "secret6");
    ASSERT_TRUE(login.result.status.ok());
    EXPECT_EQ(login.result.playFabId, reg.result.playFabId);
    EXPECT_FALSE(login.result.newlyCreated);

    struct Case {
        const char* name;
        std::string email, password;
        ServiceErrorCode code;
    };
    // A wrong password and an unknown address give the same code, so the answer does not tell
    // which addresses have accounts.
    for (const auto& c : {Case{"wrong password", "ann@example.com", "secret7", ServiceErrorCode::InvalidCredentials},
                          Case{"unknown address", "bob@example.com", "secret6", ServiceErrorCode::InvalidCredentials},
                          Case{"empty password", "ann@example.com", "", ServiceErrorCode::InvalidCredentials}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backend().loginWithEmail(kTitle, c.email, c.password).result.status.code, c.code);
    }
    for (const auto& c :
         {Case{"taken address", "ann@example.com", "another1", ServiceErrorCode::AlreadyExists},
          Case{"five characters", "bob@example.com", "12345", ServiceErrorCode::InvalidInput},
          Case{"not an address", "bob.example.com", "123456", ServiceErrorCode::InvalidInput},
          Case{"oversized password", "bob@example.com", std::string(101, 'p'), ServiceErrorCode::InvalidInput}}) {
        SCOPED_TRACE(c.name);
        const auto r = backend().registerWithEmail(kTitle, c.email, c.password, "");
        EXPECT_EQ(r.result.status.code, c.code);
        EXPECT_FALSE(r.result.status.message.empty());
    }
    // Six characters are enough where five were not, and success here also shows that the refused
    // attempts above did not leave an account under this address.
    EXPECT_TRUE(backend().registerWithEmail(kTitle, "bob@example.com", "123456", "").result.status.ok());
}

// Every address the game's sign-in pattern accepts must reach registration; plain mistakes must not.
// A server hashes passwords off its loop: two registrations of one address may both pass the first
// look-up, and only the first to finish gets the account.
TEST_P(BackendLogicTest, TheSecondOfTwoRegistrationsHashedAtOnceFindsTheAddressTaken) {
    // Registration runs in three steps: begin looks the address up, run hashes the password,
    // finish creates the account. An `answer` already set after begin would mean that the attempt
    // was decided there, so both must be unset for the two to overlap.
    auto first = backend().beginEmailRegistration(kTitle, "cat@example.com", "secret6", "");
    auto second = backend().beginEmailRegistration(kTitle, "cat@example.com", "secret7", "");
    ASSERT_FALSE(first.answer);
    ASSERT_FALSE(second.answer);
    // Hashed in the opposite order to the finishing: the second attempt has its hash first and
    // still loses, so finish has to look the address up again instead of relying on what begin
    // saw.
    backend().runPasswordStep(second);
    backend().runPasswordStep(first);
    EXPECT_TRUE(backend().finishPasswordStep(first).result.status.ok());
    const auto late = backend().finishPasswordStep(second);
    EXPECT_EQ(late.result.status.code, ServiceErrorCode::AlreadyExists);
    EXPECT_TRUE(late.ticket.empty());
    // The winner's password works and the loser's does not, so the late attempt has not
    // overwritten the account's hash.
    EXPECT_TRUE(backend().loginWithEmail(kTitle, "cat@example.com", "secret6").result.status.ok());
    EXPECT_EQ(backend().loginWithEmail(kTitle, "cat@example.com", "secret7").result.status.code,
              ServiceErrorCode::InvalidCredentials);
}

// A plain TEST, because the address check is a free function that needs neither a hub nor a store.
TEST(BackendEmail, PlausibleAddresses) {
    struct Case {
        const char* address;
        bool plausible;
    };
    // A quoted part before the @ may hold spaces, an @ and escaped quotes, but must not be empty,
    // unclosed or followed by more text. The byte-order mark is a separate literal because its
    // last hex escape would otherwise swallow the "a" of "ann" as another digit. Byte ff never
    // occurs in UTF-8, and c3 needs a continuation byte: c3 followed by a quote is refused, c3 b6
    // is one whole letter and passes.
    for (const auto& c :
         {Case{"ann@example.com", true}, Case{"a.b-c+d@mail.example.co", true}, Case{"\"john doe\"@example.com", true},
          Case{"\"a@b\"@example.com", true}, Case{"\"say \\\"hi\\\"\"@example.com", true}, Case{"x@[10.0.0.1]", true},
          Case{"ann.example.com", false}, Case{"@example.com", false}, Case{"ann@", false}, Case{"ann@example", false},
          Case{"ann@example.", false}, Case{"a b@example.com", false}, Case{"ann@exa mple.com", false},
          Case{"ann@b@example.com", false}, Case{"\"\"@example.com", false}, Case{"\"open@example.com", false},
          Case{"\"john\"x@example.com", false}, Case{"ann@exa\tmple.com", false}, Case{"\"a\\\\\"@example.com", false},
          Case{"ann@.example.com", false},
          // A byte-order mark and bytes that are no UTF-8, refused as the dialog refuses them.
          Case{"\xEF\xBB\xBF"
               "ann@example.com",
               false},
          Case{"\"j\xff\"@example.com", false}, Case{"\"j\xc3\"@example.com", false},
          Case{"\"j\xc3\xb6\"@example.com", true}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(services::isPlausibleEmail(c.address), c.plausible);
    }
}

// A session ticket decides whose record is written: an altered or forged one is refused, so no
// player can write another's record.
TEST_P(BackendLogicTest, RecordsAreWrittenOnlyByTheirOwnerAndReadPublicly) {
    const auto ann = guest("ann");
    const auto bob = guest("bob");
    ASSERT_TRUE(
        backend()
            .updateUserData(ann.ticket, {{"TotalEarnings", "5000"}, {"PlayerName", "Ann"}}, UserDataPermission::Public)
            .ok());
    // Written as Private so that the two reads below differ: the owner sees this key and the other
    // player does not.
    ASSERT_TRUE(backend().updateUserData(ann.ticket, {{"Secret", "x"}}, UserDataPermission::Private).ok());
    // Only the changed keys change.
    ASSERT_TRUE(backend().updateUserData(ann.ticket, {{"TotalEarnings", "5250"}}, UserDataPermission::Public).ok());

    // An empty player id asks for the caller's own record, private keys included. TotalEarnings
    // shows the second write, while PlayerName is still there from the first.
    const auto own = backend().getUserData(ann.ticket, "");
    // "Coins" is the start grant the service paid at the first sign-in.
    EXPECT_EQ(own.data, (platform::UserData{
                            {"Coins", "5000"}, {"TotalEarnings", "5250"}, {"PlayerName", "Ann"}, {"Secret", "x"}}));
    const auto seenByBob = backend().getUserData(bob.ticket, ann.result.playFabId);
    ASSERT_TRUE(seenByBob.status.ok());
    EXPECT_EQ(seenByBob.data,
              (platform::UserData{{"Coins", "5000"}, {"TotalEarnings", "5250"}, {"PlayerName", "Ann"}}));

    // Swapping in a letter that differs from the one already there guarantees a changed ticket: an
    // "x" becomes "y", anything else becomes "x".
    std::string altered = bob.ticket;
    altered[10] = altered[10] == 'x' ? 'y' : 'x';
    // A genuine token from the same backend, but issued for the room service. It must not pass as
    // a session ticket merely because the backend made it.
    const std::string foreignRoomToken = backend().getRoomServiceToken(bob.ticket, kRoomApp).token;
    for (const auto& [name, ticket] :
         std::vector<std::pair<std::string, std::string>>{{"altered ticket", altered},
                                                          {"room token as ticket", foreignRoomToken},
                                                          {"made-up ticket", "LT1.abc.def"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(backend().updateUserData(ticket, {{"TotalEarnings", "1"}}, UserDataPermission::Public).code,
                  ServiceErrorCode::InvalidToken);
    }
    // No ticket at all is reported as NotSignedIn, unlike a bad one, so a caller can tell a
    // missing session from an invalid one.
    EXPECT_EQ(backend().updateUserData("", {{"TotalEarnings", "1"}}, UserDataPermission::Public).code,
              ServiceErrorCode::NotSignedIn);
    // Still the 5250 of the last accepted write: none of the refused writes of "1" has reached
    // this record.
    EXPECT_EQ(backend().getUserData(ann.ticket, "").data.at("TotalEarnings"), "5250");
    EXPECT_EQ(backend().getUserData(bob.ticket, "NOSUCHPLAYER").status.code, ServiceErrorCode::AccountNotFound);
}

// A ticket that has been accepted (and so is known to the backend) still ends with its lifetime.
TEST_P(BackendLogicTest, AnAcceptedSessionStillExpires) {
    const auto ann = guest("ann");
    ASSERT_TRUE(backend().getUserData(ann.ticket, "").status.ok());
    // A session lasts 24 hours, 86400 seconds. At 86399 the ticket is still accepted, and one
    // second later it is refused, so the read in between has not extended it.
    world->hub->advance(24.0 * 3600 - 1);
    ASSERT_TRUE(backend().getUserData(ann.ticket, "").status.ok());
    world->hub->advance(1);
    EXPECT_EQ(backend().getUserData(ann.ticket, "").status.code, ServiceErrorCode::InvalidToken);
    // Writes must end together with reads. Had this one gone through, TotalEarnings would turn up
    // in the whole-record comparison below.
    EXPECT_EQ(backend().updateUserData(ann.ticket, {{"TotalEarnings", "1"}}, UserDataPermission::Public).code,
              ServiceErrorCode::InvalidToken);
    // Signing in again the next day: the start grant and the day's reward are all the record holds.
    EXPECT_EQ(backend().getUserData(guest("ann").ticket, "").data, (platform::UserData{{"Coins", "5500"}}));
}

TEST_P(BackendLogicTest, OversizedWritesAreRefusedWhole) {
    const auto ann = guest("ann");
    platform::UserData tooMany;
    // Makes 65 keys, k0 to k64, each harmless by itself, so the number of keys is the sole reason
    // to refuse the write.
    for (int i = 0; i < 65; ++i) tooMany["k" + std::to_string(i)] = "v";
    struct Case {
        const char* name;
        platform::UserData data;
    };
    // The record as it stands before the refused writes, start grant included; each case is
    // compared with it.
    const auto before = backend().getUserData(ann.ticket, "").data;
    // Three of the rows put a valid TotalEarnings beside the bad entry. A backend that checked and
    // stored key by key could leave that "1" behind, so the whole write has to be checked before
    // any of it is stored.
    for (const auto& c : {Case{"too many keys", tooMany},
                          Case{"oversized value", {{"TotalEarnings", "1"}, {"Chats", std::string(10001, 'c')}}},
                          Case{"empty key", {{"TotalEarnings", "1"}, {"", "v"}}},
                          Case{"oversized key", {{"TotalEarnings", "1"}, {std::string(65, 'k'), "v"}}}}) {
        SCOPED_TRACE(c.name);
        const auto s = backend().updateUserData(ann.ticket, c.data, UserDataPermission::Public);
        EXPECT_EQ(s.code, ServiceErrorCode::InvalidInput);
        EXPECT_EQ(backend().getUserData(ann.ticket, "").data, before);  // nothing half-written
    }
}

TEST_P(BackendLogicTest, FriendsAddRemoveAndSocialFriends) {
    auto& social = world->hub->socialNetwork();
    social.addUser("fb-ann", "Ann");
    social.addUser("fb-cid", "Cid");
    // The friendship exists at the social network alone. It can show up in a player's list once
    // both sides have an account linked to their network user.
    social.makeFriends("fb-ann", "fb-cid");
    const auto ann = backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-ann"), true);
    ASSERT_TRUE(ann.result.status.ok()) << ann.result.status.message;
    EXPECT_TRUE(ann.result.newlyCreated);
    const auto bob = guest("bob");
    const auto cid = guest("cid");
    // A guest account gets its social side by linking, while the first player got hers by signing
    // in with a token. The list below has to resolve both ways to a player id.
    ASSERT_TRUE(backend().linkSocialAccount(cid.ticket, social.issueAccessToken("fb-cid"), false).ok());

    EXPECT_TRUE(backend().addFriend(ann.ticket, bob.result.playFabId).ok());
    // Adding the same friend twice, adding oneself and adding an unknown id are three different
    // refusals, each with its own code.
    EXPECT_EQ(backend().addFriend(ann.ticket, bob.result.playFabId).code, ServiceErrorCode::AlreadyExists);
    EXPECT_EQ(backend().addFriend(ann.ticket, ann.result.playFabId).code, ServiceErrorCode::InvalidInput);
    EXPECT_EQ(backend().addFriend(ann.ticket, "NOSUCHPLAYER").code, ServiceErrorCode::AccountNotFound);

    // Flattens a result to ids, with "+social" on those that come from the network, so one
    // comparison checks who is listed, in which order and by which route.
    auto ids = [](const platform::FriendsResult& r) {
        std::vector<std::string> out;
        for (const auto& f : r.friends) out.push_back(f.friendPlayFabId + (f.viaSocialNetwork ? "+social" : ""));
        return out;
    };
    // With false the network friend is left out; with true he follows the friend who was added by
    // hand.
    EXPECT_EQ(ids(backend().getFriendsList(ann.ticket, false)), (std::vector<std::string>{bob.result.playFabId}));
    EXPECT_EQ(ids(backend().getFriendsList(ann.ticket, true)),
              (std::vector<std::string>{bob.result.playFabId, cid.result.playFabId + "+social"}));
    // The display name is the account's id until the game sets it.
    EXPECT_EQ(backend().getFriendsList(ann.ticket, false).friends[0].displayName, bob.result.playFabId);

    EXPECT_TRUE(backend().removeFriend(ann.ticket, bob.result.playFabId).ok());
    // Removing someone who is no longer a friend answers AccountNotFound, although the player's
    // account still exists.
    EXPECT_EQ(backend().removeFriend(ann.ticket, bob.result.playFabId).code, ServiceErrorCode::AccountNotFound);
    EXPECT_TRUE(backend().getFriendsList(ann.ticket, false).friends.empty());
}

// A new account whose first drawn id is taken draws again; its display name is the id it got.
TEST(BackendAccounts, ARedrawnIdIsAlsoTheDisplayName) {
    services::HubConfig config;
    config.titleId = kTitle;
    config.passwordStrength = services::PasswordHashStrength::Minimum;
    // The first account takes the first draw. The second account draws the same id, finds it taken
    // and draws again, which gives SECONDDRAW000002.
    const std::vector<std::string> draws{"FIRSTIDTAKEN0001", "FIRSTIDTAKEN0001", "SECONDDRAW000002"};
    std::size_t drawn = 0;
    // Stays on the last entry should more ids be drawn than listed. The lambda refers to the
    // locals `draws` and `drawn`, which are declared before the hub and so outlive it.
    config.newAccountId = [&] { return draws[std::min(drawn++, draws.size() - 1)]; };
    std::string error;
    auto hub = services::EmbeddedHub::create(config, error);
    ASSERT_TRUE(hub) << error;
    auto& backend = hub->backend();
    const auto ann = backend.loginWithCustomId(kTitle, "ann", true);
    const auto bob = backend.loginWithCustomId(kTitle, "bob", true);
    ASSERT_EQ(bob.result.playFabId, "SECONDDRAW000002");
    // The friends list is where a display name can be read, so the redrawn account is made a
    // friend in order to see its name.
    ASSERT_TRUE(backend.addFriend(ann.ticket, bob.result.playFabId).ok());
    EXPECT_EQ(backend.getFriendsList(ann.ticket, false).friends.at(0).displayName, "SECONDDRAW000002");
}

// An invitation pays its sender once the invited player joins (a new account or a first link),
// once per player who joins however often they were invited; sending one pays nothing.
TEST_P(BackendLogicTest, AnInvitedFriendWhoJoinsPaysTheInviterOnce) {
    auto& social = world->hub->socialNetwork();
    for (const char* id : {"fb-ann", "fb-bob", "fb-cid", "fb-dan", "fb-eve"}) social.addUser(id, id);
    const auto ann = backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-ann"), true);
    // Replaces the start grant with a round 1000, so each payment of 250 shows plainly in the
    // checks: 1000, 1250, 1500.
    ASSERT_TRUE(backend().setBalance(ann.result.playFabId, 1000).status.ok());
    std::string error;
    ASSERT_FALSE(social.sendAppRequest("fb-ann", {"fb-bob", "fb-cid"}, "Play with me", error).empty()) << error;
    ASSERT_FALSE(social.sendAppRequest("fb-ann", {"fb-bob"}, "Again", error).empty()) << error;
    // Reads the record anew at each call, so every check sees the balance of that moment.
    auto coins = [&] { return backend().getUserData(ann.ticket, "").data.at("Coins"); };
    EXPECT_EQ(coins(), "1000") << "sending pays nothing";
    ASSERT_TRUE(backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-bob"), true).result.newlyCreated);
    EXPECT_EQ(coins(), "1250") << "bob joined: paid once, though invited twice";
    backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-bob"), true);
    EXPECT_EQ(coins(), "1250") << "bob signing in again pays nothing";
    const auto cid = guest("cid-device");
    ASSERT_TRUE(backend().linkSocialAccount(cid.ticket, social.issueAccessToken("fb-cid"), false).ok());
    EXPECT_EQ(coins(), "1500") << "cid joined by linking a guest account";
    // Linking the same network user to the same account again succeeds without force, and must not
    // count as joining a second time.
    ASSERT_TRUE(backend().linkSocialAccount(cid.ticket, social.issueAccessToken("fb-cid"), false).ok());
    backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-dan"), true);
    EXPECT_EQ(coins(), "1500") << "a second link, and dan who was never invited, pay nothing";
    // 47 below the largest signed 32-bit number, 2147483647, so that the next payment of 250
    // cannot fit.
    ASSERT_TRUE(backend().setBalance(ann.result.playFabId, 2147483600).status.ok());
    ASSERT_FALSE(social.sendAppRequest("fb-ann", {"fb-dan"}, "You too", error).empty()) << error;
    const auto eve = guest("eve-device");
    // Force is needed because the link belongs to the account made by the earlier sign-in. The
    // invitation was sent after that sign-in, so moving the link is no new arrival.
    ASSERT_TRUE(backend().linkSocialAccount(eve.ticket, social.issueAccessToken("fb-dan"), true).ok());
    EXPECT_EQ(coins(), "2147483600") << "dan had joined already: taking his link over pays nothing";
    ASSERT_FALSE(social.sendAppRequest("fb-ann", {"fb-eve"}, "And you", error).empty()) << error;
    backend().loginWithSocialToken(kTitle, social.issueAccessToken("fb-eve"), true);
    // 2147483600 plus 250 would be 2147483850, which is over the top; the payment is cut to the 47
    // that still fit instead of wrapping round to a negative balance.
    EXPECT_EQ(coins(), "2147483647") << "the balance stops at the top of its 32 bits";
}

TEST_P(BackendLogicTest, SocialTokensAreCheckedAndLinksMoveOnlyWhenForced) {
    auto& social = world->hub->socialNetwork();
    social.addUser("fb-1", "One");
    const std::string token = social.issueAccessToken("fb-1");
    std::string forged = token;
    // Changes one character to a different letter, so the forged token keeps the length and shape
    // of the real one.
    forged[6] = forged[6] == 'a' ? 'b' : 'a';
    EXPECT_EQ(backend().loginWithSocialToken(kTitle, forged, true).result.status.code, ServiceErrorCode::InvalidToken);
    EXPECT_EQ(backend().loginWithSocialToken(kTitle, "", true).result.status.code, ServiceErrorCode::InvalidToken);

    const auto owner = backend().loginWithSocialToken(kTitle, token, true);
    ASSERT_TRUE(owner.result.status.ok());
    const auto guestAccount = guest("g");
    // The network user already belongs to `owner`. Without force the link stays where it is; with
    // force it moves, and the next sign-in with the token lands in the guest account.
    EXPECT_EQ(backend().linkSocialAccount(guestAccount.ticket, token, false).code, ServiceErrorCode::AlreadyExists);
    EXPECT_TRUE(backend().linkSocialAccount(guestAccount.ticket, token, true).ok());
    EXPECT_EQ(backend().loginWithSocialToken(kTitle, token, true).result.playFabId, guestAccount.result.playFabId);

    // Revoking must reach a token that the backend has already accepted several times, so an
    // earlier acceptance cannot stand in for asking the network again.
    social.revokeTokens("fb-1");
    EXPECT_EQ(backend().loginWithSocialToken(kTitle, token, true).result.status.code, ServiceErrorCode::InvalidToken);
}

// The records' store, the same on both kinds: what a hub wrote is there after a restart, and a
// database of a newer schema is refused.
class BackendStorage : public ::testing::TestWithParam<StoreKind> {
protected:
    // No world is made here: these tests start, stop and reopen hubs on one store themselves,
    // which is the point of a restart test.
    void SetUp() override { LUDO_OPEN_STORE(store, GetParam()); }
    StoreUnderTest store;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, BackendStorage, ::testing::Values(StoreKind::Sqlite), storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, BackendStorage, ::testing::Values(StoreKind::Postgres), storeKindName);

TEST_P(BackendStorage, RecordsAndPasswordsKeptAfterRestart) {
    std::string id;
    const std::string password = "correct-horse-battery";
    const std::filesystem::path folder = store.dataFolder();
    {
        // Lives in its own block so that the hub is shut down at the closing brace, and the world
        // made later has to read everything back from the store.
        World world(folder.string(), store.hubStoreLocation());
        platform::Device& d = world.addDevice("d");
        id = world.signIn(d, "guest-1");
        bool written = false;
        World::backend(d).updateUserData({{"TotalEarnings", "5000"}, {"PlayerName", "Guest123456"}},
                                         UserDataPermission::Public,
                                         [&](const platform::ServiceStatus& s) { written = s.ok(); });
        // No callback is given; that the registration worked is shown by the account lookup and
        // the sign-in further down.
        World::backend(d).registerWithEmail(kTitle, "pw@example.com", password, "", nullptr);
        // Answers are delivered while frames run, so `written` is still false before this line.
        world.frames(2);
        ASSERT_TRUE(written);
        // While the hub runs (WAL not yet merged) and after: the password is nowhere on disk.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(readAll(entry.path()).find(password), std::string::npos) << entry.path();
    }
    // Searched again now that the hub has closed, since closing can rewrite the files in the
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(readAll(entry.path()).find(password), std::string::npos) << entry.path();
    {
        std::string error;
        const auto records = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(records) << error;
        const auto account = records->accountByEmail("pw@example.com");
        ASSERT_TRUE(account && account->passwordHash);
        // The stored text must begin with the marker of an encoded Argon2id hash; rfind with
        // position 0 tests for a prefix.
        EXPECT_EQ(account->passwordHash->rfind("$argon2id$", 0), 0u);
    }

    World world(folder.string(), store.hubStoreLocation());
    platform::Device& d = world.addDevice("d");
    // The same id as before the restart means that the account was found and not created anew.
    EXPECT_EQ(world.signIn(d, "guest-1"), id);
    platform::UserData data;
    World::backend(d).getUserData("", [&](const platform::UserDataResult& r) { data = r.data; });
    world.frames(2);
    // Coins is still 5000, so signing in again after the restart has not paid the start grant a
    // second time.
    EXPECT_EQ(data, (platform::UserData{{"Coins", "5000"}, {"TotalEarnings", "5000"}, {"PlayerName", "Guest123456"}}));
    EXPECT_TRUE(world.hub->backend().loginWithEmail(kTitle, "pw@example.com", password).result.status.ok());
}

TEST_P(BackendStorage, SchemaIsVersionedAndANewerOneIsRefused) {
    std::string error;
    {
        auto records = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(records) << error;
        EXPECT_EQ(records->storedSchemaVersion(), services::BackendStore::schemaVersion);
    }
    {
        // Opening again migrates nothing and keeps the version.
        auto again = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->storedSchemaVersion(), services::BackendStore::schemaVersion);
    }
    // Any number above schemaVersion would do. The open must fail and say why, because this
    // program cannot know the layout of a later schema.
    store.setStoredVersion(99);
    EXPECT_FALSE(services::BackendStore::open(store.location(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// A database made before the case-blind e-mail index gets it when a newer program opens it, and
// its addresses keep signing in by any spelling.
TEST_P(BackendStorage, AnOlderDatabaseGetsTheEmailIndex) {
    std::string error;
    {
        auto records = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(records) << error;
    }
    {
        // The block closes this hub before the index is dropped and the version is set back, so
        // the later open is the one that migrates.
        World world(store.dataFolder(), store.hubStoreLocation());
        ASSERT_TRUE(
            world.hub->backend().registerWithEmail(kTitle, "Old@Example.org", "secret6", "").result.status.ok());
    }
    // As version 1 left it: no index (dropping it works only where it exists).
    ASSERT_EQ(store.run("DROP INDEX accounts_email_lower"), "");
    // The stored version decides which migrations run, so dropping the index alone would not bring
    // it back at the next open.
    store.setStoredVersion(1);
    {
        auto records = services::BackendStore::open(store.location(), error);
        ASSERT_TRUE(records) << error;
        EXPECT_EQ(records->storedSchemaVersion(), services::BackendStore::schemaVersion);
        ASSERT_TRUE(records->accountByEmail("old@example.ORG"));
    }
    // Dropping succeeds only if the index exists, so the empty error text proves that the
    // migration has created it again.
    EXPECT_EQ(store.run("DROP INDEX accounts_email_lower"), "");
}

TEST(SqliteStorage, TheFileIsInWalModeAndAJunkFileIsRefused) {
    TempFolder folder;
    const std::string path = (folder.path() / "b.sqlite3").string();
    std::string error;
    // The returned store is a temporary and closes at the end of this statement, so the check
    // below reads what the file itself has kept.
    ASSERT_TRUE(services::BackendStore::open(path, error)) << error;
    {
        // WAL is a property of the file: it must be on for every later connection.
        sqlite3* db = nullptr;
        // Uses SQLite directly rather than BackendStore, whose own opening could switch the mode
        // on and hide a file that had not kept it.
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
        // before that call.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), "wal");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store tries to open it.
    std::ofstream(folder.path() / "junk.sqlite3") << "this is not a database, and it is long enough to be read";
    EXPECT_FALSE(services::BackendStore::open((folder.path() / "junk.sqlite3").string(), error));
}

// The answer is the same for an address with an account and one without: only the mailbox's owner
// learns which it was.
TEST(BackendStorage, RecoveryMailGoesToTheOutboxAndTheReplyTellsNobodyWhetherTheAddressHasAnAccount) {
    // A plain TEST that shares the fixture's name but not the fixture: it runs once, on a folder
    // of its own. The parameterised tests carry a Sqlite/ or Postgres/ prefix, so the names do not
    // clash.
    TempFolder folder;
    World world(folder.str());
    platform::Device& d = world.addDevice("d");
    World::backend(d).registerWithEmail(kTitle, "me@example.com", "123456", "", nullptr);
    std::vector<ServiceErrorCode> codes;
    for (const char* address : {"me@example.com", "nobody@example.com"})
        World::backend(d).sendAccountRecoveryEmail(kTitle, address,
                                                   [&](const platform::ServiceStatus& s) { codes.push_back(s.code); });
    world.frames(2);
    // Both requests answer Ok; the difference shows in the outbox alone, which has a mail for the
    // registered address and no trace of the other.
    EXPECT_EQ(codes, (std::vector<ServiceErrorCode>{ServiceErrorCode::Ok, ServiceErrorCode::Ok}));
    const std::string outbox = readAll(world.hub->outboxPath());
    EXPECT_NE(outbox.find("To: me@example.com"), std::string::npos);
    EXPECT_EQ(outbox.find("nobody"), std::string::npos);
}

TEST(BackendStorage, TheSigningKeyIsASecretFileOrASetting) {
    TempFolder folder;
    { World world(folder.str()); }
    const auto keyFile = folder.path() / "service-signing.key";
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    // Compared with all permission bits, so the file must be readable and writable by its owner
    // and closed to group and others (mode 0600).
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(keyFile) << "damaged";
    services::HubConfig config;
    config.dataFolder = folder.str();
    std::string error;
    // A damaged key file stops the hub with an error that says so, instead of being quietly
    // replaced by a new key.
    EXPECT_FALSE(services::EmbeddedHub::create(config, error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
    // "z" is not a hexadecimal digit, so this setting cannot be turned into a key, and creation
    // must fail again.
    config.signingKeyHex = "zz";
    EXPECT_FALSE(services::EmbeddedHub::create(config, error));
}

TEST(BackendClient, AnswersComeBetweenFramesAndTheSessionStartsWithTheAnswer) {
    World world;
    platform::Device& d = world.addDevice("d");
    platform::Backend& backend = World::backend(d);
    int answers = 0;
    backend.loginWithCustomId(kTitle, "x", true, [&](const platform::LoginResult&) { ++answers; });
    // The call itself must not run the callback or start the session. Both happen in the next step
    // of the device, so game code never gets an answer in the middle of its own call.
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(backend.isSignedIn());
    d.step(kFrame);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(backend.isSignedIn());
    EXPECT_EQ(backend.playFabId().size(), 16u);
    backend.signOut();
    platform::ServiceErrorCode code{};
    // No step lies between signing out and this call, so signOut must take effect at once. The
    // refusal still arrives through the callback, after the next step.
    backend.updateUserData({{"a", "b"}}, UserDataPermission::Public,
                           [&](const platform::ServiceStatus& s) { code = s.code; });
    d.step(kFrame);
    EXPECT_EQ(code, ServiceErrorCode::NotSignedIn);
}

}  // namespace
