// The note a device keeps of the match it plays, for a seat taken back after its app ended.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/test_device.h"
#include "online/match/match_rejoin.h"
#include "platform/prefs.h"

namespace {

// Faults targeted: an opponent's picture (built-in or downloaded) lost on the way through the
// preferences, so a seat taken back shows the face its id chooses; a note of the version before
// pictures no longer read (a match taken back after an update); a damaged note taken as one.
TEST(MatchNote, KeepsEachOpponentsPictureAndReadsANoteWithout) {
    app::headless::TestDevice t;
    platform::Device& d = t.device();
    MatchRejoin::Note n;
    n.room = "match-7";
    n.type = 2;
    n.mode = 1;
    n.stake = 500;
    n.requiredPlayers = 3;
    n.opponentIds = {"B1", "_BOT1"};
    n.opponentNames = {"Bea", "Guest123456"};
    n.opponentPictures = {"https://pictures.example/b1.png", "#4"};
    MatchRejoin::remember(d, n);
    const auto back = MatchRejoin::recalled(d);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->room, n.room);
    EXPECT_EQ(back->stake, 500);
    EXPECT_EQ(back->requiredPlayers, 3);
    EXPECT_EQ(back->opponentIds, n.opponentIds);
    EXPECT_EQ(back->opponentNames, n.opponentNames);
    EXPECT_EQ(back->opponentPictures, n.opponentPictures);

    // Written by the version that kept no pictures: id and name a line each.
    d.prefs().setString("LiveMatch", "match-7\n2\n1\n500\n3\n2\nB1\nBea\n_BOT1\nGuest123456\n");
    const auto old = MatchRejoin::recalled(d);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->opponentIds, n.opponentIds);
    EXPECT_EQ(old->opponentNames, n.opponentNames);
    EXPECT_EQ(old->opponentPictures, (std::vector<std::string>{"", ""}));

    for (const char* bad : {"", "match-7\n2\n1\n500\n3\n2\nB1\nBea\n", "match-7\n2\n1\n500\n3\n4\nB1\nBea\n#1\n",
                            "\n2\n1\n500\n3\n1\nB1\nBea\n#1\n"}) {
        d.prefs().setString("LiveMatch", bad);
        EXPECT_FALSE(MatchRejoin::recalled(d)) << bad;
    }
}

}  // namespace
