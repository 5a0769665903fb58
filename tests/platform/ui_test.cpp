// Widgets, input and the draw list: touches as a person makes them, keys per frame, drawing order.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/widgets.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

using Lines = std::vector<std::string>;

// A rig with one Recorder named Target as the listener under test. Members are set up in the order
// they are declared, so sm must stay above target, which is created through it.
struct Screen : Rig {
    SceneManager& sm = device.scenes();
    Recorder& target = sm.create("Target").add<Recorder>();
    Screen() { target.recordUpdates = false; }
    // Makes a button with a picture at a given point, at the top level unless a parent is given.
    // The picture counts as one item in the draw list test.
    Button& button(const char* name, Vec3 at, SceneObject* parent = nullptr) {
        auto& o = sm.create(name, parent);
        o.setPosition(at);
        o.add<Image>();
        return o.add<Button>();
    }
    // One step of a thirtieth of a second. Input sent to the device is only queued, so tests call
    // this before they look at its effect.
    void frame() { device.step(1.0f / 30); }
    // Press and release are both queued before the single step, so they fall in the same frame, as
    // with a very quick tap.
    void tap(Vec2 at) {
        device.input().pointerDown(at);
        device.input().pointerUp(at);
        frame();
    }
};

TEST(Button, PressRunsListenersOnlyWhenTouchableAndShown) {
    Screen s;
    Button& b = s.button("two_player", {500, 500, 0});
    // A listener can be an object with a method name or a callable. Both kinds return an id, which
    // is the only handle for removing them later.
    const ListenerId byName = b.addListener(s.target, "Ping");
    int direct = 0;
    const ListenerId lambda = b.addListener([&] { ++direct; });
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each gets the button to change.
        void (*prepare)(Button&);
        int expectPings;
    };
    const Case cases[] = {
        {"touchable", [](Button&) {}, 1},
        {"untouchable", [](Button& x) { x.interactable = false; }, 0},
        {"switched off", [](Button& x) { x.setEnabled(false); }, 0},
        {"hidden parent", [](Button& x) { x.gameObject().setActive(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are put back before each case, or the change made by one row would
        // decide the result of the next.
        b.interactable = true;
        b.setEnabled(true);
        b.gameObject().setActive(true);
        // The counter keeps running across the cases, so each case is judged by the difference.
        const int before = s.target.counter;
        c.prepare(b);
        // True in all four cases, even for a button that will not react: press only reports that
        // it queued something for a widget. Whether the button may be pressed is settled in the
        // step.
        EXPECT_TRUE(s.device.input().press(b.gameObject()));  // queued for the next input step
        EXPECT_EQ(s.target.counter, before);
        s.frame();
        EXPECT_EQ(s.target.counter - before, c.expectPings);
    }
    // Of the four cases only the touchable one reaches the listeners, so the lambda ran once.
    EXPECT_EQ(direct, 1);
    b.removeListener(lambda);
    b.removeListener(byName);
    // The last case left the object hidden. It is shown again so that the click below meets a
    // touchable button.
    b.gameObject().setActive(true);
    b.interactable = true;
    b.setEnabled(true);
    // click() acts at once, with no frame in between, and its result tells whether the button took
    // the click, not whether a listener ran.
    EXPECT_TRUE(b.click());  // touchable, but nobody listens any more
    EXPECT_EQ(direct, 1);
    EXPECT_FALSE(s.device.input().press(s.sm.create("Plain")));  // no widget: nothing queued
}

TEST(Button, ListenerOfAGoneScriptIsSkippedAndOneMayRemoveItselfWhileRunning) {
    Screen s;
    Button& b = s.button("B", {100, 100, 0});
    b.addListener(s.target, "Ping");
    // Captured by reference because the id is known only after addListener returns; by the time a
    // click runs the lambda, it has been filled in.
    ListenerId self = 0;
    int once = 0;
    self = b.addListener([&] {
        ++once;
        // The list of listeners changes while it is being run, which must neither upset this round
        // nor skip the other listener.
        b.removeListener(self);
    });
    // The first click runs both listeners and the second only Ping, which gives once = 1 and
    // counter = 2.
    b.click();
    b.click();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(s.target.counter, 2);
    // The listener is left registered on purpose. No frame passes between destroying the object
    // and the click, so the button has to notice at once that the script is gone.
    s.sm.destroy(s.target.gameObject());
    b.click();
    EXPECT_EQ(s.target.counter, 2);
}

TEST(Pointer, TopmostTargetInDrawingOrderWinsAndLabelsBelongToTheirButton) {
    Screen s;
    Button& under = s.button("Under", {500, 500, 0});
    // Same point as Under but created later, so it is drawn later and lies on top.
    Button& over = s.button("Over", {500, 500, 0});
    auto& label = s.sm.create("Label", &over.gameObject());
    // Centres the label on its button, so the tap lands on the child and has to be passed up to
    // Over.
    label.setLocalPosition({0, 0, 0});
    label.add<Text>().text = "GO";
    label.add<Image>();  // a picture on the button's child catches the touch for the button
    int u = 0, o = 0;
    under.addListener([&] { ++u; });
    over.addListener([&] { ++o; });
    s.tap({500, 500});
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 0);
    // Sibling order decides both what is drawn on top and what is touched first, so moving Over to
    // the front of the order hands the next tap to Under.
    over.gameObject().setAsFirstSibling();  // now drawn first, so below
    s.tap({500, 500});
    EXPECT_EQ(u, 1);
    // An untouchable button still blocks what is below it.
    under.interactable = false;
    // The sum stays at 2, one click each from the earlier taps: Under takes the touch without
    // reacting, and Over below it gets nothing.
    s.tap({500, 500});
    EXPECT_EQ(u + o, 2);
    // Released elsewhere: no click.
    under.interactable = true;
    // A click needs the release on the pressed button too; letting go at (10, 10) leaves u at 1.
    s.device.input().pointerDown({500, 500});
    s.device.input().pointerUp({10, 10});
    s.frame();
    EXPECT_EQ(u, 1);
}

// The pointer state scripts read for drags: a press and release in one frame must still show both
// edges, moves update the position only, and the press target names what the press landed on.
TEST(Pointer, PressHoldMoveAndReleaseLastOneFrameEachWithThePressTarget) {
    Screen s;
    Input& in = s.device.input();
    Button& b = s.button("Card", {500, 500, 0});
    in.pointerDown({500, 500});
    EXPECT_FALSE(in.getPointerDown());  // takes effect at the next input step
    s.frame();
    EXPECT_TRUE(in.getPointerDown());
    EXPECT_TRUE(in.getPointer());
    // The target is the id of the object that was pressed, so a drag script can tell what it
    // picked up.
    EXPECT_EQ(in.pointerPressTarget(), b.gameObject().id());
    in.pointerMove({560, 510});
    s.frame();
    // The down edge lasts for one step while the held state goes on; a script that starts its drag
    // on the edge starts it once.
    EXPECT_FALSE(in.getPointerDown());
    EXPECT_TRUE(in.getPointer());
    EXPECT_EQ(in.pointerPosition().x, 560);
    // The release carries its own point, and the position follows it to 580 without a separate
    // move.
    in.pointerUp({580, 510});
    s.frame();
    EXPECT_TRUE(in.getPointerUp());
    EXPECT_FALSE(in.getPointer());
    EXPECT_EQ(in.pointerPosition().x, 580);
    // A step without any input is enough to clear the up edge.
    s.frame();
    EXPECT_FALSE(in.getPointerUp());
    // A quick tap inside one frame, on nothing.
    in.pointerDown({10, 10});
    // After this step both edges are set but getPointer is false, because the pointer is already
    // up when the queue has been worked through.
    in.pointerUp({10, 10});
    s.frame();
    EXPECT_TRUE(in.getPointerDown());
    EXPECT_TRUE(in.getPointerUp());
    EXPECT_FALSE(in.getPointer());
    // The new press replaces the Card of the earlier drag with kNoObject, so a tap on nothing
    // can't be taken for another press on it.
    EXPECT_EQ(in.pointerPressTarget(), kNoObject);
}

TEST(Keys, DownHeldAndUpLastOneFrameEach) {
    Screen s;
    Input& in = s.device.input();
    Key k;
    ASSERT_TRUE(keyFromName("Escape", k));
    // Names must match in full; a short form is refused.
    EXPECT_FALSE(keyFromName("Esc", k));
    in.keyEvent(Key::Escape, true);
    EXPECT_FALSE(in.getKeyDown(Key::Escape));  // takes effect at the next input step
    s.frame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    EXPECT_TRUE(in.getKey(Key::Escape));
    // No event arrives in this frame: the key stays held, but its down edge is gone.
    s.frame();
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
    EXPECT_TRUE(in.getKey(Key::Escape));
    in.keyEvent(Key::Escape, false);
    s.frame();
    EXPECT_TRUE(in.getKeyUp(Key::Escape));
    EXPECT_FALSE(in.getKey(Key::Escape));
    s.frame();
    EXPECT_FALSE(in.getKeyUp(Key::Escape));
    EXPECT_FALSE(in.getKeyDown(Key::Delete));
}

TEST(TextField, TypingAndCodeNotifyChangesCutToTheLimit) {
    Screen s;
    auto& o = s.sm.create("Name");
    o.setPosition({300, 300, 0});
    auto& f = o.add<TextField>();
    // Typing is cut to the limit, not refused: "ab" plus "cdé" would be five characters, so the
    // field keeps "abcd".
    f.characterLimit = 4;
    Lines changes, ends;
    f.onValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    f.onEndEdit.add([&](const std::string& t) { ends.push_back(t); });
    f.setText("ab");
    f.setText("ab");  // unchanged: no notification
    // The press gives the field the focus, and only in the step that follows. The typed text needs
    // that focus, so it is sent after the frame.
    s.device.input().press(o);
    s.frame();
    EXPECT_EQ(s.device.input().focusedField(), &f);
    s.device.input().textTyped("cdé");
    s.frame();
    // Three key events go into one frame and are handled in the order they were queued: Backspace
    // shortens the text to "abc" before Return ends the edit with it.
    s.device.input().keyEvent(Key::Backspace, true);
    s.device.input().keyEvent(Key::Backspace, false);
    s.device.input().keyEvent(Key::Return, true);
    s.frame();
    // One entry for each real change, whether it came from code or from typing; the repeated
    // setText("ab") leaves none.
    EXPECT_EQ(changes, (Lines{"ab", "abcd", "abc"}));
    EXPECT_EQ(ends, (Lines{"abc"}));
    EXPECT_EQ(s.device.input().focusedField(), nullptr);
}

// A front end whose keyboard opens only from inside its own touch handler (a phone's browser) asks
// fieldAt there; a press at the same point must then edit exactly that field, or none.
TEST(TextField, FieldAtNamesTheFieldAPressThereEdits) {
    Screen s;
    Input& in = s.device.input();
    // The written return type is needed: without it the lambda would return a TextField by value
    // instead of a reference to the one in the scene.
    auto field = [&](const char* name, Vec3 at) -> TextField& {
        auto& o = s.sm.create(name);
        o.setPosition(at);
        o.add<Image>();
        return o.add<TextField>();
    };
    TextField& name = field("Name", {200, 200, 0});
    auto& placeholder = s.sm.create("Placeholder", &name.gameObject());
    placeholder.add<Text>().text = "Name";
    placeholder.add<Image>();  // the field's own picture: a touch on it is the field's
    TextField& locked = field("Locked", {200, 500, 0});
    locked.interactable = false;
    TextField& hidden = field("Hidden", {200, 800, 0});
    hidden.gameObject().setActive(false);
    field("UnderPopup", {600, 200, 0});
    // Created after UnderPopup at the same point, so it is drawn above it and takes the touch,
    // although it has nothing to press.
    auto& dim = s.sm.create("Dim");  // a popup's dimmed layer over it
    dim.setPosition({600, 200, 0});
    dim.add<Image>();
    TextField& onButton = field("FieldButton", {600, 500, 0});
    onButton.gameObject().add<Button>();  // a button's click wins over editing
    struct Case {
        const char* what;
        Vec2 at;
        // The field that a press at this point must edit, or null when it must edit none.
        TextField* edits;
    };
    const Case cases[] = {
        {"a field", {200, 200}, &name},
        {"the field's placeholder", {230, 190}, &name},
        {"nothing", {900, 900}, nullptr},
        {"an untouchable field", {200, 500}, nullptr},
        {"a hidden field", {200, 800}, nullptr},
        {"a field under a popup's layer", {600, 200}, nullptr},
        {"a field that is also a button", {600, 500}, nullptr},
        {"the field again, after nothing", {200, 200}, &name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked before the press is queued, since the answer must predict it. All rows share one
        // screen, so a row that expects null also shows that the focus won by an earlier row was
        // given up.
        EXPECT_EQ(in.fieldAt(c.at), c.edits);
        in.pointerDown(c.at);
        in.pointerUp(c.at);
        s.frame();
        EXPECT_EQ(in.focusedField(), c.edits);
    }
}

TEST(Toggle, TouchFlipsItShowsItsGraphicAndNotifies) {
    Screen s;
    auto& o = s.sm.create("Sound");
    auto& t = o.add<Toggle>();
    auto& check = s.sm.create("Check", &o);
    // The toggle shows and hides this object along with its state, so the check mark's active flag
    // can stand for what the player sees.
    t.graphic = &check;
    std::vector<bool> seen;
    t.onValueChanged.add([&](bool on) { seen.push_back(on); });
    s.device.input().press(o);
    s.frame();
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(check.activeSelf());
    // Setting the state from code updates the graphic at once, without a frame, and notifies just
    // as a touch does.
    t.setIsOn(false);
    EXPECT_FALSE(check.activeSelf());
    t.interactable = false;
    // The toggle is untouchable now, so this press adds no third entry to seen.
    s.device.input().press(o);
    s.frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(DrawList, ParentsBeforeChildrenInSiblingOrderSkippingHiddenOnes) {
    Screen s;
    auto& board = s.sm.create("Board");
    board.add<Image>().color = Color::rgb(0x00ff00);
    auto& a = s.sm.create("A", &board);
    a.add<Image>();
    a.add<Text>().text = "a";
    auto& b = s.sm.create("B", &board);
    b.add<Image>();
    auto& hidden = s.sm.create("Hidden", &board);
    hidden.add<Image>();
    hidden.setActive(false);
    auto& off = s.sm.create("Off");
    // Only the picture is switched off here and the object stays active; that too must keep it out
    // of the list.
    off.add<Image>().setEnabled(false);
    auto& field = s.sm.create("Field");
    auto& tf = field.add<TextField>();
    tf.placeholder = "name";
    tf.password = true;
    auto& btn = s.button("Dim", {0, 0, 0});
    btn.interactable = false;

    std::vector<DrawItem> out;
    collectDrawList(s.device, out);
    // Reads out by reference, so calling it again after the list is refilled describes the new
    // contents.
    auto kinds = [&] {
        std::string k;
        for (const DrawItem& d : out)
            k += d.kind == DrawItem::Kind::Image ? 'I' : d.kind == DrawItem::Kind::Text ? 'T' : 'F';
        return k;
    };
    EXPECT_EQ(kinds(), "IITIFI");  // Board, A and its text, B, Field, Dim; Target draws nothing
    // Positions follow the order above: 0 is Board, 2 is A's text, 4 is Field and 5 is Dim.
    EXPECT_EQ(out[0].color, Color::rgb(0x00ff00));
    EXPECT_EQ(out[2].text, "a");
    EXPECT_TRUE(out[4].placeholder);
    EXPECT_TRUE(out[4].password);
    // The field holds no text of its own, so the item carries the placeholder's words and is
    // flagged as such.
    EXPECT_EQ(out[4].text, "name");
    EXPECT_TRUE(out[5].dimmed);
    b.setAsFirstSibling();
    collectDrawList(s.device, out);  // reuses the list
    // Still 6 and not 12: collecting replaces what the list held instead of adding to it.
    EXPECT_EQ(out.size(), 6u);
    // B now comes before A: Board, B, A, A's text, Field, Dim.
    EXPECT_EQ(kinds(), "IIITFI");
    EXPECT_EQ(out[1].rect.x, b.worldRect().x);
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST(Animator, BooleansSwitchStatesAndFramesFollowSpeed) {
    Screen s;
    auto& o = s.sm.create("Dice");
    auto& img = o.add<Image>();
    auto& anim = o.add<Animator>();
    auto pic = [](const char* n) {
        auto p = std::make_shared<Picture>();
        p->name = n;
        return PictureRef(p);
    };
    const PictureRef idle = pic("idle"), r1 = pic("roll1"), r2 = pic("roll2");
    // The number is the frame rate and the flag says whether the state loops. At 10 frames a
    // second each picture lasts 0.1 s.
    anim.addState("Idle", {idle}, 10, true);
    anim.addState("Roll", {r1, r2}, 10, false);
    anim.addTransition("Idle", "Roll", "rolling", true);
    anim.addTransition("", "Idle", "rolling", false);
    // The first state added is the current one before any frame has run.
    EXPECT_EQ(anim.currentState(), "Idle");
    s.frame();
    EXPECT_EQ(img.picture, idle);
    anim.setBool("rolling", true);
    // Setting the boolean alone does not change the state; the transition is taken when the
    // animator advances, and Roll starts at its first picture.
    anim.advance(0.05f);
    EXPECT_EQ(anim.currentState(), "Roll");
    EXPECT_EQ(img.picture, r1);
    anim.speed = 2;
    anim.advance(0.05f);  // 0.1 s of state time at double speed: second frame
    EXPECT_EQ(img.picture, r2);
    anim.advance(1);  // not looping: holds the last frame
    EXPECT_EQ(img.picture, r2);
    anim.setBool("rolling", false);
    anim.advance(0.01f);
    EXPECT_EQ(anim.currentState(), "Idle");
    // An unknown state is logged with the object's name and otherwise ignored, so the animator
    // stays in the state it had.
    anim.play("Missing");
    EXPECT_EQ(s.trace.back(), "log: Animator on \"Dice\" has no state \"Missing\"");
    EXPECT_EQ(anim.currentState(), "Idle");
}

}  // namespace
}  // namespace platform::test
