// The share-dialog stand-in: a share is recorded before it is reported, and a share that cannot be
// recorded is reported as failed.
#include "services/social/local_social_share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless/test_device.h"
#include "platform/device_services.h"

namespace {

struct Outcome {
    bool called = false;
    platform::ShareLinkResult result;
};

Outcome share(app::headless::TestDevice& t, const std::string& address) {
    Outcome o;
    services::installLocalSocialShare(t.device());
    platform::socialShare(t.device())->shareLink(address, "Title", [&o](const platform::ShareLinkResult& r) {
        o.called = true;
        o.result = r;
    });
    EXPECT_FALSE(o.called) << "the result must arrive between frames, not inside the call";
    t.runFrames(1);
    return o;
}

std::string sharesFile(app::headless::TestDevice& t) {
    std::ifstream in(t.device().services().dataFolder() + "/shares.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LocalSocialShare, RecordsTheShareThenReportsItPostedWithoutAPostId) {
    app::headless::TestDevice t;
    const Outcome o = share(t, "https://play.google.com/store/apps/details?id=com.ludo.game");
    ASSERT_TRUE(o.called);
    EXPECT_FALSE(o.result.cancelled);
    EXPECT_EQ(o.result.error, "");
    EXPECT_EQ(o.result.postId, "");
    EXPECT_EQ(sharesFile(t),
              "{\"address\":\"https://play.google.com/store/apps/details?id=com.ludo.game\",\"title\":\"Title\"}\n");
}

// Targets: a reward paid for a share that went nowhere.
TEST(LocalSocialShare, FailsWhenTheAddressIsNotAWebAddressOrTheRecordCannotBeWritten) {
    {
        app::headless::TestDevice t;
        const Outcome o = share(t, "file:///etc/passwd");
        ASSERT_TRUE(o.called);
        EXPECT_NE(o.result.error, "");
        EXPECT_EQ(sharesFile(t), "");
    }
    {
        app::headless::TestDevice t;
        // A folder where the record file should be makes the write fail.
        std::filesystem::create_directory(t.device().services().dataFolder() + "/shares.jsonl");
        const Outcome o = share(t, "https://example.com/app");
        ASSERT_TRUE(o.called);
        EXPECT_NE(o.result.error, "");
    }
}

}  // namespace
