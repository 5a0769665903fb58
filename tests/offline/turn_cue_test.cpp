// The offline table's turn cue: one blinking indicator, the one of the colour on turn, beside that
// colour's corner, for every seat of a two-, three- and four-player game.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "table_fixture.h"

namespace offline::testing {
namespace {

float distance(const platform::SceneObject& a, const platform::SceneObject& b) {
    const platform::Vec3 p = a.position(), q = b.position();
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Watches a blink period and a half: the names of every indicator seen shown, and whether two
// were ever shown in one frame.
struct CueSeen {
    std::set<std::string> shown;
    bool twoAtOnce = false;
};
CueSeen watchCue(Table& tb) {
    CueSeen seen;
    GameScript& g = tb.game();
    for (int f = 0; f < 28; ++f) {
        tb.t.runFrames(1);
        int now = 0;
        for (int c = 0; c < kColours; ++c)
            if (platform::SceneObject* t = g.*GameScript::colourMembers(c).indicator; t->activeInHierarchy()) {
                seen.shown.insert(t->name());
                ++now;
            }
        seen.twoAtOnce = seen.twoAtOnce || now > 1;
    }
    return seen;
}

// Faults targeted: the creation default (red) blinking while another colour opens the game, an
// indicator left at the previous colour after a hand-over, and two indicators at once.
TEST(OfflineTurnCue, OneIndicatorAtTheColourOnTurnForEverySeat) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(::testing::Message() << players << " players");
        Table tb(players);
        GameScript& g = tb.game();
        // One round and the first turn again: every seat in play is on turn at least once.
        for (int turn = 0; turn <= players; ++turn) {
            const int colour = colourOfTurn(g.playerTurn);
            ASSERT_GE(colour, 0);
            SCOPED_TRACE(g.playerTurn);
            platform::SceneObject* mine = g.*GameScript::colourMembers(colour).indicator;
            const CueSeen seen = watchCue(tb);
            EXPECT_FALSE(seen.twoAtOnce);
            EXPECT_EQ(seen.shown, std::set<std::string>{mine->name()});
            // Beside the colour on turn: no other colour's frame is nearer the indicator.
            const platform::SceneObject* frame = g.*GameScript::colourMembers(colour).frame;
            for (int o = 0; o < kColours; ++o) {
                if (o == colour) continue;
                EXPECT_LT(distance(*mine, *frame), distance(*mine, *(g.*GameScript::colourMembers(o).frame)))
                    << mine->name() << " sits nearer another colour's corner";
            }
            tb.roll(3);  // every pawn is in its yard: the turn passes
        }
    }
}

}  // namespace
}  // namespace offline::testing
