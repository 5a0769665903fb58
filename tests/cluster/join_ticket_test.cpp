// Join tickets: what one node signs, the node it names takes up, unchanged and in time; anything
// else is refused with the reason.
#include "server/cluster/join_ticket.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace server::cluster;

namespace {

// Dereferencing relies on 64 hex digits being a valid key. The two differ so that a ticket signed
// with one can be checked against the other.
const ClusterKey kKey = *parseClusterKey(std::string(64, 'a'));
const ClusterKey kOtherKey = *parseClusterKey(std::string(64, 'b'));

JoinTicket sample() {
    JoinTicket t;
    t.node = "10.0.0.2:7450";
    t.sessionId = "s-1";
    t.secretHash = secretDigest("secret");
    t.clientFrames = 17;
    t.account = "ACC1";
    t.roomState = 2;
    t.userId = "ACC1";
    t.scope = "app\n1.0";
    t.backgroundTimeout = 300;
    t.expiresMs = 1000000;
    return t;
}

TEST(JoinTicket, TheNamedNodeTakesUpWhatWasSignedInTime) {
    ASSERT_GE(sodium_init(), 0);
    std::string why;
    const auto t = verifyTicket(signTicket(sample(), kKey), kKey, "10.0.0.2:7450", 999999, why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->sessionId, "s-1");
    EXPECT_EQ(t->secretHash, secretDigest("secret"));
    // The ticket carries a digest, so the secret is checked by hashing it again and comparing.
    EXPECT_NE(t->secretHash, secretDigest("other"));
    EXPECT_EQ(t->clientFrames, 17u);
    EXPECT_EQ(t->account, "ACC1");
    EXPECT_EQ(t->roomState, 2);
    EXPECT_EQ(t->scope, "app\n1.0");
    EXPECT_EQ(t->backgroundTimeout, 300.0f);
}

// The chat connection goes in the ticket as it was; a watch list too long for the ticket is cut
// (the watched friends beyond it are left behind), never the ticket refused.
TEST(JoinTicket, TheChatConnectionGoesWithItAndAVeryLongWatchListIsCut) {
    ASSERT_GE(sodium_init(), 0);
    JoinTicket t = sample();
    t.from = "10.0.0.1:7450";
    t.chatConnected = true;
    t.chatUser = "ACC1";
    t.chatChannels = {"invitationsChannel", "table"};
    t.chatWatching = {"F1", "F2"};
    t.chatStatus = 6;
    t.chatStatusMessage = "in a match";
    std::string why;
    auto back = verifyTicket(signTicket(t, kKey), kKey, "10.0.0.2:7450", 999999, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->from, t.from);
    EXPECT_TRUE(back->chatConnected);
    EXPECT_EQ(back->chatUser, "ACC1");
    EXPECT_EQ(back->chatChannels, t.chatChannels);
    EXPECT_EQ(back->chatWatching, t.chatWatching);
    EXPECT_EQ(back->chatStatus, 6);
    EXPECT_EQ(back->chatStatusMessage, "in a match");
    // 1000 ids of 200 characters are far more than the body may hold, while the other fields stay
    // as they were.
    t.chatWatching.assign(1000, std::string(200, 'w'));  // 200 KB of ids
    const std::string big = signTicket(t, kKey);
    // The body is written as hex, two digits a byte, hence twice the cap; the 80 leave room for
    // the dot and the signature.
    EXPECT_LE(big.size(), 2 * kTicketBodyCap + 80);
    back = verifyTicket(big, kKey, "10.0.0.2:7450", 999999, why);
    ASSERT_TRUE(back) << why;
    // The list has to be shortened, not dropped: more than 50 ids stay, but fewer than 1000.
    EXPECT_GT(back->chatWatching.size(), 50u);
    EXPECT_LT(back->chatWatching.size(), 1000u);
    EXPECT_EQ(back->chatChannels, t.chatChannels);
}

TEST(JoinTicket, AnythingButAnUnchangedTicketForThisNodeInTimeIsRefused) {
    ASSERT_GE(sodium_init(), 0);
    const std::string good = signTicket(sample(), kKey);
    std::string flipped = good;
    // The digit is replaced by another hex digit ('0' by '1', any other by '0'), so the text still
    // decodes and it is the signature check that refuses it.
    flipped[4] = flipped[4] == '0' ? '1' : '0';  // one digit of the body changed
    std::string badMac = good;
    badMac.back() = badMac.back() == '0' ? '1' : '0';
    // Each case spoils one thing and expects the exact reason. Apart from the expired one, the
    // time is 0, long before 1000000, so expiry cannot be what refuses them.
    const struct Case {
        const char* what;
        std::string text;
        const ClusterKey* key;
        std::string node;
        int64_t now;
        const char* why;
    } cases[] = {
        {"expired", good, &kKey, "10.0.0.2:7450", 1000001, "an expired join ticket"},
        {"another node's", good, &kKey, "10.0.0.3:7450", 0, "a join ticket for another node"},
        {"signed with another key", good, &kOtherKey, "10.0.0.2:7450", 0, "a join ticket with a wrong signature"},
        {"body changed", flipped, &kKey, "10.0.0.2:7450", 0, "a join ticket with a wrong signature"},
        {"signature changed", badMac, &kKey, "10.0.0.2:7450", 0, "a join ticket with a wrong signature"},
        {"no signature", good.substr(0, good.find('.')), &kKey, "10.0.0.2:7450", 0, "not a join ticket"},
        {"not hex", "zz." + good.substr(good.find('.') + 1), &kKey, "10.0.0.2:7450", 0, "not a join ticket"},
        {"empty", "", &kKey, "10.0.0.2:7450", 0, "not a join ticket"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(verifyTicket(c.text, *c.key, c.node, c.now, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

// Upper case and a trailing newline are accepted. The length is exact, so 63 and 66 digits both
// fail, and 62 digits plus "zz" has the right length but not the right characters.
TEST(JoinTicket, TheKeyIsSixtyFourHexDigits) {
    EXPECT_TRUE(parseClusterKey(std::string(64, 'F')));
    EXPECT_TRUE(parseClusterKey(std::string(64, '0') + "\n"));  // as a file holds it
    EXPECT_FALSE(parseClusterKey(std::string(63, '0')));
    EXPECT_FALSE(parseClusterKey(std::string(66, '0')));
    EXPECT_FALSE(parseClusterKey(std::string(62, '0') + "zz"));
    EXPECT_FALSE(parseClusterKey(""));
}

}  // namespace
