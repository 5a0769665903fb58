// What the match screen shows beyond the rules: stacks that keep every pawn visible and touchable,
// the finish window's rows for players who left, and the player window's avatar.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless/text_raster.h"
#include "app/scenes/board_layout.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

bool shown(LiveMatch& m, const char* name) {
    platform::SceneObject* o = m.local->scenes().find(name);
    return o && o->activeInHierarchy();
}

// Faults targeted: pawns of a stack drawn on top of each other while the player must choose among
// them (the rule's row of 20/n hides the middle ones of four), touch areas of a stack that overlap,
// so that a touch meant for one ringed pawn takes another, a stack of three or four that shows no
// count (or keeps its badge once broken up), and a top pawn that a touch on its square misses.
TEST(MatchLooks, EveryPawnOfAStackIsVisibleAndOwnsItsTouchArea) {
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " pawns");
        LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 1});
        m.start();
        const int me = m.me();
        for (int k = 0; k < n; ++k) m.place(me, k, 10);
        m.settle();
        const platform::Vec3 square = m.pawn(me, 0).square()->node->position();
        if (n >= 3) {
            // Waiting for the throw: the top pawn over the whole square, with a badge that counts them.
            ASSERT_TRUE(shown(m, "StackBadge0"));
            EXPECT_EQ(m.local->scenes().find("StackBadge0Count")->get<platform::Text>()->text, std::to_string(n));
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(m.pawn(me, k).gameObject().position().x, square.x) << k;
                EXPECT_GE(m.pawn(me, k).gameObject().worldRect().w, app::board::kCell - 0.5f) << k;
            }
            // The player must choose: the stack spreads.
            for (int k = 0; k < n; ++k) m.pawn(me, k).Highlight(true);
            EXPECT_FALSE(shown(m, "StackBadge0"));
        }
        for (int k = 0; k < n; ++k) {
            const platform::SceneObject& a = m.pawn(me, k).gameObject();
            const platform::Rect ra = a.worldRect();
            for (int j = 0; j < k; ++j) {
                const platform::SceneObject& b = m.pawn(me, j).gameObject();
                const platform::Rect rb = b.worldRect();
                EXPECT_GE(std::hypot(a.position().x - b.position().x, a.position().y - b.position().y), 24)
                    << k << " hides " << j;
                const float w = std::min(ra.x + ra.w, rb.x + rb.w) - std::max(ra.x, rb.x);
                const float h = std::min(ra.y + ra.h, rb.y + rb.h) - std::max(ra.y, rb.y);
                EXPECT_TRUE(w <= 0.01f || h <= 0.01f) << k << " and " << j << " share a touch area";
            }
        }
        // Rings gone: a stack of three or four closes again; broken up, it shows no badge.
        for (int k = 0; k < n; ++k) m.pawn(me, k).Highlight(false);
        EXPECT_EQ(shown(m, "StackBadge0"), n >= 3);
        for (int k = 1; k < n; ++k) m.place(me, k, -1);
        m.runSeconds(0.1);
        EXPECT_FALSE(shown(m, "StackBadge0"));
        EXPECT_EQ(m.pawn(me, 0).gameObject().position().x, square.x);
    }
}

// Fault targeted: a finish window that leaves out the player who left.
TEST(MatchLooks, TheFinishWindowListsThePlayerWhoLeft) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 0, .remoteHuman = true, .stake = 500});
    m.start();
    {
        platform::DeviceScope scope(*m.remote);
        platform::onlineServices(*m.remote).rooms->leaveRoom();
    }
    m.runSeconds(0.5);
    ASSERT_TRUE(m.gui().FinishWindowActive);
    EXPECT_TRUE(shown(m, "FinishRowPlace0"));
    EXPECT_TRUE(shown(m, "FinishRow1"));
    EXPECT_FALSE(shown(m, "FinishRowPlace1")) << "a player who left has no place";
    EXPECT_TRUE(shown(m, "FinishRowLeft1"));
    EXPECT_EQ(m.local->scenes().find("FinishRowName1")->get<platform::Text>()->text,
              m.gui().playerObjects[m.remoteIndex()]->name);
    EXPECT_FALSE(shown(m, "FinishRow2"));
    // Two rows of four: the card fits them, centred, with the menu button just under the last row.
    const platform::Rect card = m.local->scenes().find("FinishWindowCard")->worldRect();
    const platform::Rect title = m.local->scenes().find("FinishWindowTitleBar")->worldRect();
    const platform::Rect last = m.local->scenes().find("FinishRow1")->worldRect();
    const platform::Rect menu = m.local->scenes().find("LeaveGameFromFinishWindow")->worldRect();
    EXPECT_NEAR(card.y + card.h / 2, platform::kCanvasHeight / 2.0f, 1);
    EXPECT_GE(title.y + title.h / 2, card.y - 1) << "the title left the card";
    EXPECT_GT(menu.y, last.y + last.h);
    EXPECT_LT(menu.y - (last.y + last.h), 200) << "empty space under the rows";
    EXPECT_LE(menu.y + menu.h, card.y + card.h);
    EXPECT_GE(menu.h, 144);
}

// Fault targeted: phrase or emoji buttons hanging over the chat window's border, or touching its title.
TEST(MatchLooks, EveryChatButtonLiesInsideTheChatWindow) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 1});
    m.start();
    ASSERT_TRUE(m.touch("ChatButton"));
    m.runSeconds(0.1);
    const platform::Rect card = m.local->scenes().find("chatWindowCard")->worldRect();
    const platform::Rect title = m.local->scenes().find("chatWindowTitleBar")->worldRect();
    int buttons = 0;
    for (const char* view : {"gridView", "horizontalEmojiView"})
        for (platform::SceneObject* b : m.local->scenes().find(view)->children()) {
            const platform::Rect r = b->worldRect();
            EXPECT_TRUE(r.x >= card.x && r.y >= title.y + title.h && r.x + r.w <= card.x + card.w &&
                        r.y + r.h <= card.y + card.h)
                << b->name();
            ++buttons;
        }
    EXPECT_GT(buttons, 20);
}

// Faults targeted: a phrase wrapped onto two lines or clipped by its button, text shrunk under the
// readable size, a button under 144 units high, buttons of one window overlapping.
TEST(MatchLooks, EveryChatPhraseFitsItsButtonOnOneLine) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 1});
    m.start();
    ASSERT_TRUE(m.touch("ChatButton"));
    m.runSeconds(0.1);
    const app::TextRaster& raster = app::TextRaster::shared();
    ASSERT_TRUE(raster.available());
    const auto phrases = m.local->scenes().find("gridView")->children();
    ASSERT_GE(phrases.size(), 18u);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const platform::Text& t = *phrases[i]->get<platform::Text>();
        const platform::Rect r = phrases[i]->worldRect();
        EXPECT_GE(t.fontSize, 36) << t.text;
        EXPECT_GE(r.h, 144) << t.text;
        EXPECT_EQ(raster.wrap(t.text, t.fontSize, t.bold, r.w).size(), 1u) << t.text;
        for (std::size_t j = 0; j < i; ++j) {
            const platform::Rect o = phrases[j]->worldRect();
            const bool apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
            EXPECT_TRUE(apart) << t.text << " overlaps " << phrases[j]->get<platform::Text>()->text;
        }
    }
}

}  // namespace
}  // namespace match_test
