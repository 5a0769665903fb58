// Inviting social-network friends through the stand-in: who can be invited, the dialog's answers, and
// the invitation the network records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/headless/temp_folder.h"
#include "app/headless/test_device.h"
#include "platform/device.h"
#include "services/hub/social_network.h"
#include "services/social/local_social_account.h"

namespace {

using app::headless::TestDevice;

// Checks app invitations at two levels. The first test calls the embedded network directly: it
// validates a request, writes it as a line of JSON in its folder and lists it in appRequests().
// The fixture's tests go through a local account on top of such a network, where appRequest()
// opens a dialog that sendAppRequest() or a newer invitation ends. Account answers arrive through
// the device, so tests run a frame before they read them.
TEST(SocialNetworkInvitations, RefusesWhatCannotBeDeliveredAndRecordsTheRestInTheFolder) {
    app::headless::TempFolder folder{"ludo-invite-"};
    services::EmbeddedSocialNetwork network;
    std::string error;
    ASSERT_TRUE(network.useFolder(folder.path(), error)) << error;
    const std::string ola = network.createUser("Ola", error), ben = network.createUser("Ben", error);

    struct Case {
        const char* why;
        std::string from;
        std::vector<std::string> to;
        std::string message;
    };
    // Each case breaks a single rule and is otherwise valid, so a refusal can be traced to that
    // rule. One unknown recipient refuses the whole request, even for the known ones beside it.
    const Case refused[] = {
        {"unknown sender", "nobody", {ben}, "Come"},
        {"no recipient", ola, {}, "Come"},
        {"the sender itself", ola, {ola}, "Come"},
        {"an unknown recipient among known ones", ola, {ben, "nobody"}, "Come"},
        {"an empty message", ola, {ben}, ""},
        {"a control character", ola, {ben}, "Come\x1b[2J"},
        {"a message too long", ola, {ben}, std::string(501, 'x')},
    };
    for (const Case& c : refused) {
        // Cleared so that a text left by the previous case cannot pass for this one's.
        error.clear();
        EXPECT_TRUE(network.sendAppRequest(c.from, c.to, c.message, error).empty()) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    EXPECT_TRUE(network.appRequests().empty());

    const std::string id = network.sendAppRequest(ola, {ben}, "Come play this great game!", error);
    ASSERT_FALSE(id.empty()) << error;
    ASSERT_EQ(network.appRequests().size(), 1u);
    std::ifstream in(folder.path() + "/" + services::EmbeddedSocialNetwork::kAppRequestsFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line),
              (nlohmann::json{{"id", id}, {"from", ola}, {"to", {ben}}, {"message", "Come play this great game!"}}));

    // A record that cannot be written: the invitation is not sent.
    std::filesystem::remove(folder.path() + "/" + services::EmbeddedSocialNetwork::kAppRequestsFile);
    // A directory under the file's name cannot be opened for writing, which makes the failure
    // certain whatever the user's permissions. The count then stays at 1: an invitation that was
    // not recorded must not appear in memory either.
    std::filesystem::create_directory(folder.path() + "/" + services::EmbeddedSocialNetwork::kAppRequestsFile);
    EXPECT_TRUE(network.sendAppRequest(ola, {ben}, "Again", error).empty());
    EXPECT_EQ(network.appRequests().size(), 1u);
}

class SocialInviteTest : public ::testing::Test {
protected:
    SocialInviteTest() : account(t.device(), network) {
        std::string error;
        network.createUser("Ola", error);
        ben = network.createUser("Ben", error);
        cat = network.createUser("Cat", error);
    }
    // Starts a login without a callback, answers it as Ola and runs a frame to let it finish. A
    // failed ASSERT here leaves just this helper; the calling test carries on.
    void signIn() {
        account.logInWithReadPermissions({}, nullptr);
        std::string error;
        ASSERT_TRUE(account.answerLogin("Ola", error)) << error;
        t.runFrames(1);
    }
    // Starts an invitation; its answer lands in `result` once delivered.
    void invite(std::vector<std::string> to, std::optional<platform::AppRequestResult>& result) {
        account.appRequest("Come play this great game!", to,
                           [&result](const platform::AppRequestResult& r) { result = r; });
    }

    // The account is built from the device and the network, so it is declared after both and is
    // destroyed before them.
    TestDevice t;
    services::EmbeddedSocialNetwork network;
    services::LocalSocialAccount account;
    std::string ben, cat;
};

TEST_F(SocialInviteTest, InvitableFriendsAreTheOtherUsersWithTheirPictures) {
    std::optional<platform::SocialGraphResult> answer;
    auto ask = [&] {
        account.graphQuery("/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
                           [&answer](const platform::SocialGraphResult& r) { answer = r; });
        t.runFrames(1);
    };
    // Asked first without a login, then again after signIn(). The second check wants an empty
    // error, so the refusal still held in answer cannot pass if no new one arrives.
    ask();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->error.empty()) << "nobody is signed in";
    signIn();
    ask();
    ASSERT_TRUE(answer && answer->error.empty()) << answer->error;
    const auto data = nlohmann::json::parse(answer->json)["data"];
    // Three users exist; Ola is the one signed in and is left out, which leaves Ben and Cat in the
    // order they were created.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]["id"], ben);
    EXPECT_EQ(data[0]["name"], "Ben");
    EXPECT_EQ(data[1]["name"], "Cat");
}

TEST_F(SocialInviteTest, TheDialogSendsOrCancelsAndANewOneCancelsTheOneWaiting) {
    std::optional<platform::AppRequestResult> first, second;
    invite({ben}, first);
    t.runFrames(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->error.empty()) << "not signed in";
    EXPECT_FALSE(account.appRequestPending());

    signIn();
    int presented = 0;
    account.presentAppRequest = [&presented](services::LocalSocialAccount&) { ++presented; };
    // Emptied before reuse, so that the next ASSERT proves a new answer came.
    first.reset();
    invite({ben, "stranger"}, first);
    t.runFrames(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->error.empty()) << "an unknown recipient";
    // A request with an unknown recipient is answered with an error before a dialog is shown.
    EXPECT_EQ(presented, 0);

    first.reset();
    invite({ben}, first);
    // Waiting starts inside the call, with no frame run, so the dialog can be answered straight
    // away.
    ASSERT_TRUE(account.appRequestPending());
    EXPECT_EQ(account.appRequestRecipients()[0].name, "Ben");
    invite({cat}, second);  // the earlier one ends as cancelled
    t.runFrames(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->cancelled);
    // One dialog for Ben and one for Cat: replacing the waiting invitation presents the new one as
    // well.
    EXPECT_EQ(presented, 2);
    std::string error;
    ASSERT_TRUE(account.sendAppRequest(error)) << error;
    t.runFrames(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->cancelled);
    EXPECT_FALSE(second->requestId.empty());
    EXPECT_EQ(second->to, std::vector<std::string>{cat});
    ASSERT_EQ(network.appRequests().size(), 1u) << "the cancelled one was never sent";
    EXPECT_EQ(network.appRequests()[0].to, std::vector<std::string>{cat});
    // Sending used up the waiting invitation, so both ways of answering a dialog now return false.
    EXPECT_FALSE(account.sendAppRequest(error)) << "nothing waits any more";
    EXPECT_FALSE(account.cancelAppRequest());
}

}  // namespace
