// The window presents a frame only when its draw list changed: what counts as a change, and how
// often the offline table is presented while it waits for a throw and while a pawn walks.
#include "app/window/present_gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless/test_device.h"
#include "app/scenes/turn_banner.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "platform/draw_list.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

using platform::DrawItem;

// Faults targeted: a change the gate misses (text edited in place, a picture given new pixels, a
// ring's fill, a colour), a stale picture kept after the window lost it, and an unchanged frame
// presented again.
TEST(PresentGate, PresentsExactlyTheFramesThatDrawSomethingElse) {
    auto picture = std::make_shared<platform::Picture>();
    picture->width = picture->height = 1;
    picture->rgba = {1, 2, 3, 4};
    std::string label = "Player-1";
    std::vector<DrawItem> items(2);
    items[0].picture = picture.get();
    items[1].kind = DrawItem::Kind::Text;
    items[1].text = label;

    app::PresentGate gate;
    EXPECT_TRUE(gate.changed(items)) << "the first frame";
    EXPECT_FALSE(gate.changed(items)) << "nothing changed";

    struct Change {
        const char* what;
        void (*apply)(std::vector<DrawItem>&, std::string&, platform::Picture&);
    };
    const Change changes[] = {
        {"the text, edited in the same buffer", [](auto&, std::string& l, auto&) { l[7] = '2'; }},
        {"the picture's pixels, a new buffer",
         [](auto&, auto&, platform::Picture& p) {
             p.rgba = {9, 9, 9, 9, 9};
         }},
        {"a countdown ring's fill", [](std::vector<DrawItem>& v, auto&, auto&) { v[0].fillAmount = 0.5f; }},
        {"a colour", [](std::vector<DrawItem>& v, auto&, auto&) { v[0].color.a = 0.5f; }},
        {"a position", [](std::vector<DrawItem>& v, auto&, auto&) { v[0].rect.x += 1; }},
        {"a rotation", [](std::vector<DrawItem>& v, auto&, auto&) { v[0].rotation = 2; }},
        {"a held button", [](std::vector<DrawItem>& v, auto&, auto&) { v[0].pressed = true; }},
        {"one item fewer", [](std::vector<DrawItem>& v, auto&, auto&) { v.pop_back(); }},
    };
    for (const Change& c : changes) {
        c.apply(items, label, *picture);
        if (items.size() > 1) items[1].text = label;
        EXPECT_TRUE(gate.changed(items)) << c.what;
        EXPECT_FALSE(gate.changed(items)) << c.what << ", then nothing";
    }
    gate.invalidate();
    EXPECT_TRUE(gate.changed(items)) << "the window lost its picture";
}

struct Table {
    app::headless::TestDevice t;
    app::PresentGate gate;
    std::vector<DrawItem> items;
    Table() {
        MainMenuScript::howManyPlayers() = 4;
        t.loadScene("Ludo_local");
    }
    GameScript& game() { return *t->scenes().findObjectOfType<GameScript>(); }
    // One frame; whether the window would present it.
    bool frame() {
        t.runFrames(1);
        platform::collectDrawList(t.device(), items);
        return gate.changed(items);
    }
};

TEST(PresentGate, AWaitingTableIsPresentedOnlyWhenItsIndicatorBlinks) {
    Table tb;
    tb.frame();
    tb.t.runSeconds(TurnBanner::kSeconds);  // the first turn's banner has come and gone
    tb.frame();
    int presented = 0;
    for (int f = 0; f < 300; ++f) presented += tb.frame();  // ten seconds
    // The indicator turns on or off every 0.3 seconds, and nothing else on the table moves.
    EXPECT_GE(presented, 30);
    EXPECT_LE(presented, 35);
}

TEST(PresentGate, EveryFrameOfAWalkingPawnIsPresented) {
    Table tb;
    GameScript& g = tb.game();
    tb.t->random().scriptNext(6);
    tb.t.press("DiceRollButton");
    tb.t.runSeconds(0.9);
    tb.t->random().scriptNext(5);
    tb.t.press("RedPlayerI_Button");  // out of the yard
    tb.t.runSeconds(3);
    tb.t.press("DiceRollButton");
    tb.t.runSeconds(0.9);
    tb.frame();
    tb.t.press("RedPlayerI_Button");  // five squares
    int moved = 0, presentedWhileMoving = 0;
    platform::Vec3 last = g.redPlayerI->position();
    for (int f = 0; f < 120; ++f) {
        const bool presented = tb.frame();
        const platform::Vec3 now = g.redPlayerI->position();
        if (now.x != last.x || now.y != last.y) {
            ++moved;
            presentedWhileMoving += presented;
        }
        last = now;
    }
    EXPECT_GT(moved, 10) << "the pawn walked over several frames";
    EXPECT_EQ(presentedWhileMoving, moved);
}

}  // namespace
