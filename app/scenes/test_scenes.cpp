// The "EngineTest" scene: one visible use of each engine facility, for scenarios and by hand.
#include <string>

#include "app/art/art_names.h"
#include "app/scenes/engine_test_scripts.h"
#include "app/scenes/scenes.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/trigger.h"
#include "platform/widgets.h"

namespace app {
namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Builds one scene at hand-placed canvas coordinates around a controller object whose script is
// the target of every button. Each button carries the name of an operation and asks that script to
// run it when pressed. The script must therefore be added before the buttons, which take a
// reference to it. Afterwards the builder hands the script pointers to what its operations work
// with: two trigger probes, a sound source and the status text.
SceneObject& label(platform::Device& d, SceneObject& parent, const std::string& name, const std::string& text,
                   float fontSize) {
    SceneObject& o = d.scenes().create(name, &parent);
    o.setSize(parent.size());
    auto& t = o.add<platform::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = platform::Color::white();
    t.bold = true;
    return o;
}

// A button that runs `op` of the controller; named after the operation unless it is a second one.
SceneObject& opButton(platform::Device& d, EngineTestScript& target, const std::string& name, const std::string& op,
                      const std::string& caption, float y, const std::string& colour = "blue") {
    // The button goes directly into the scene, with no parent. Its label is a child of the same
    // size, so the caption shares the button's box.
    SceneObject& o = d.scenes().create(name);
    o.setPosition({540, y, 0});
    o.setSize({640, 76});
    o.add<platform::Image>().picture = d.pictures().get(art::button(colour));
    o.add<platform::Button>().addListener(target, op);
    label(d, o, name + "Label", caption, 36);
    return o;
}

// A trigger area with a probe, drawn as a pawn or a star.
SceneObject& probe(platform::Device& d, const std::string& name, const std::string& tag, Vec3 at,
                   const std::string& picture) {
    // The tag tells the two probes apart: both have the same size and components, and only name,
    // tag, place and picture differ.
    SceneObject& o = d.scenes().create(name);
    o.setTag(tag);
    o.setPosition(at);
    o.setSize({100, 100});
    o.add<platform::Image>().picture = d.pictures().get(picture);
    o.add<platform::TriggerArea>();
    o.add<TriggerProbe>();
    return o;
}

void buildEngineTest(platform::Device& d) {
    platform::SceneManager& scenes = d.scenes();

    SceneObject& background = scenes.create("Background");
    background.setPosition({540, 960, 0});
    background.setSize({platform::kCanvasWidth, platform::kCanvasHeight});
    background.add<platform::Image>().picture = d.pictures().get(art::kBackground);

    SceneObject& title = scenes.create("Title");
    title.setPosition({540, 120, 0});
    title.setSize({1000, 100});
    auto& titleText = title.add<platform::Text>();
    titleText.text = "Engine test";
    titleText.fontSize = 64;
    titleText.bold = true;
    titleText.color = platform::Color::white();

    SceneObject& controller = scenes.create("EngineTest");
    auto& script = controller.add<EngineTestScript>();

    // Pairs of operation and caption. The operation also names the button's object, so a scenario
    // can find "RollDie" by the name the script answers to.
    const char* ops[][2] = {{"LogPress", "Log a press"},     {"StartTicking", "Start ticking"},
                            {"StopTicking", "Stop ticking"}, {"StartTween", "Move the pawn"},
                            {"PlaySound", "Play a sound"},   {"Vibrate", "Vibrate"},
                            {"RollDie", "Roll a die"},       {"ReloadScene", "Reload the scene"}};
    // Buttons are 76 high and 88 apart, which leaves gaps of 12. Eight of them run from 250 to
    // 866, so the locked button lands at 954 and the hidden one at 1042.
    float y = 250;
    for (const auto& op : ops) {
        opButton(d, script, op[0], op[0], op[1], y);
        y += 88;
    }
    // A touch on these must be ignored: one untouchable, one hidden.
    SceneObject& locked = opButton(d, script, "LockedButton", "LogPress", "Locked", y, "grey");
    // The button still runs LogPress, so a touch that got through would act like a press of the
    // first button. The lookup finds the component that opButton has just added.
    locked.get<platform::Button>()->interactable = false;
    y += 88;
    SceneObject& hidden = opButton(d, script, "HiddenButton", "LogPress", "Hidden", y, "grey");
    hidden.setActive(false);

    // Both probes sit at height 1240, 340 apart and 100 wide, so they start clear of each other
    // and meet only once the mover has travelled towards the goal.
    script.goal = &probe(d, "goal", "Finish", {540, 1240, 0}, art::kStar);
    script.mover = &probe(d, "mover", "Player", {200, 1240, 0}, art::pawn("blue"));

    SceneObject& beep = scenes.create("beep");
    auto& source = beep.add<platform::AudioSource>();
    source.clip = d.audio().clip("button");
    script.beep = &source;

    SceneObject& card = scenes.create("card");
    card.setPosition({540, 1480, 0});
    card.setSize({520, 200});
    card.add<platform::Image>().picture = d.pictures().get(art::kCard);
    // The helper writes in white, so the colour is replaced with a dark one after the label is
    // made.
    label(d, card, "cardText", "A picture with text", 40).get<platform::Text>()->color = platform::Color::rgb(0x303030);

    SceneObject& status = scenes.create("statusText");
    status.setPosition({540, 1700, 0});
    status.setSize({1000, 80});
    auto& statusText = status.add<platform::Text>();
    statusText.fontSize = 40;
    statusText.color = platform::Color::white();
    script.statusText = &statusText;

    SceneObject& keeper = scenes.create("KeepAlive");
    keeper.add<KeepAliveProbe>();
}

}  // namespace

// Only the function is handed over; nothing is built here. The builder keeps no state between
// calls, so it can run afresh for another load.
void registerTestScenes(platform::Device& device) { device.scenes().registerScene("EngineTest", buildEngineTest); }

}  // namespace app
