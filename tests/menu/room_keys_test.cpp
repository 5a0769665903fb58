// Invitation texts from other players and the balance label: a name holding ";" never shifts the
// stake or the code, a stake or code that is not a number is refused, and digits group by three.
#include "online/lobby/room_keys.h"

#include <gtest/gtest.h>

#include "app/headless/test_device.h"
#include "platform/random.h"

namespace {

// The last two fields are the code and the stake, and whatever lies between the prefix and them is
// the name. In the second case the name "A;nn;9;99999999" contains pieces that look like a stake
// and a code themselves, so reading from the front would yield a stake of 9.
TEST(Invitation, StakeAndCodeAreReadFromTheEnd) {
    struct Case {
        const char* message;
        const char* name;
        int stake;
        const char* code;
    };
    for (const Case c :
         {Case{"INVITE_TO_PLAY_PRIVATE;Ann;500;01234567", "Ann", 500, "01234567"},
          Case{"INVITE_TO_PLAY_PRIVATE;A;nn;9;99999999;500;01234567", "A;nn;9;99999999", 500, "01234567"},
          Case{"INVITE_TO_PLAY_PRIVATE;;2000;11112222", "", 2000, "11112222"}}) {
        SCOPED_TRACE(c.message);
        const auto inv = lobby::parseInvitation(c.message);
        ASSERT_TRUE(inv);
        EXPECT_EQ(inv->senderName, c.name);
        EXPECT_EQ(inv->stake, c.stake);
        EXPECT_EQ(inv->roomCode, c.code);
    }
    // The second argument is already the joined "stake;code" pair, so the round trip below must
    // split three values out of two.
    EXPECT_EQ(lobby::invitationMessage("A;b", "500;01234567"), "INVITE_TO_PLAY_PRIVATE;A;b;500;01234567");
    EXPECT_EQ(lobby::parseInvitation(lobby::invitationMessage("A;b", "500;01234567"))->senderName, "A;b");
}

// 99999999999 is all digits but exceeds a 32-bit int. The sixth message lacks the name field
// altogether, unlike the accepted ";;2000;" form above, where the name is present but empty.
TEST(Invitation, AStakeOrCodeThatIsNotANumberIsRefused) {
    for (const char* m :
         {"INVITE_TO_PLAY_PRIVATE;Ann;lots;01234567", "INVITE_TO_PLAY_PRIVATE;Ann;500;0123x567",
          "INVITE_TO_PLAY_PRIVATE;Ann;-5;01234567", "INVITE_TO_PLAY_PRIVATE;Ann;99999999999;01234567",
          "INVITE_TO_PLAY_PRIVATE;Ann;500;", "INVITE_TO_PLAY_PRIVATE;500;01234567", "INVITE_TO_PLAY_PRIVATE"}) {
        SCOPED_TRACE(m);
        std::string why;
        EXPECT_FALSE(lobby::parseInvitation(m, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(RoomCode, EightDigitsThatMayStartWithZero) {
    app::headless::TestDevice t;
    // Scripting a draw of 0 pins the leading zero, which the random codes below may not show.
    t->random().scriptNext(0);
    EXPECT_EQ(lobby::drawPrivateRoomCode(t->random()).substr(0, 1), "0");
    for (int i = 0; i < 50; ++i) {
        const std::string code = lobby::drawPrivateRoomCode(t->random());
        ASSERT_EQ(code.size(), 8u);
        for (char c : code) ASSERT_TRUE(c >= '0' && c <= '9') << code;
    }
}

TEST(GroupedDigits, GroupsOfThreeSeparatedBySpaces) {
    struct Case {
        long long value;
        const char* shown;
    };
    // 999 and 5000 sit on either side of the first separator, and a minus sign counts as no digit.
    // The last value is the lowest 32-bit int, whose negation fits only in a wider type.
    for (const Case c : {Case{0, "0"}, Case{5, "5"}, Case{999, "999"}, Case{5000, "5 000"}, Case{20000, "20 000"},
                         Case{1000000, "1 000 000"}, Case{-1500, "-1 500"}, Case{-2147483648LL, "-2 147 483 648"}}) {
        EXPECT_EQ(lobby::groupedDigits(c.value), c.shown);
    }
}

}  // namespace
