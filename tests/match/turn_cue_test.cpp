// The "Your turn" cue of the match: a banner over the board with the turn sound and a vibration,
// when the local player's turn begins and not on another player's.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

bool bannerSays(LiveMatch& m, const char* words) {
    platform::SceneObject* o = m.local->scenes().find("TurnBannerText");
    return o && o->activeInHierarchy() && o->get<platform::Text>()->text == words;
}

TEST(TurnCue, TheLocalTurnGetsBannerSoundAndVibration) {
    LiveMatch m({.localFirst = true});
    m.start();
    m.runSeconds(0.2);
    EXPECT_TRUE(bannerSays(m, "Your turn"));
    EXPECT_TRUE(m.traced("sound: myTurnSource"));
    EXPECT_TRUE(m.traced("vibrate"));
}

TEST(TurnCue, ABotsTurnShowsNoBannerUntilTheTurnComesBack) {
    LiveMatch m({.localFirst = false, .botThrow = 3, .botDelay = 1.5f});
    m.start();
    m.runSeconds(0.2);
    EXPECT_FALSE(bannerSays(m, "Your turn"));
    // The bot throws a 3 with every pawn in its yard: the turn comes back.
    bool cued = false;
    for (int i = 0; i < 80 && !cued; ++i) {
        m.runSeconds(0.1);
        cued = bannerSays(m, "Your turn");
    }
    EXPECT_TRUE(cued);
}

}  // namespace
}  // namespace match_test
