// Scenario commands that drive a device: pref, scene, random, press, pointer, drag, key, wait, screenshot,
// device, link, app.
#include <filesystem>

#include "app/headless/cluster.h"
#include "app/scenario/builtin_commands.h"
#include "app/scenario/commands.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "services/hub/embedded_hub.h"

namespace app::scenario {
namespace {

void prefCommand(Context& ctx, const Args& args) {
    if (args.empty()) ctx.failUsage();
    platform::Prefs& prefs = ctx.device().prefs();
    const std::string& verb = args.text(0);
    if (verb == "set-int") {
        args.expectCount(3, 3);
        prefs.setInt(args.text(1), args.integer(2));
    } else if (verb == "set-string") {
        args.expectCount(3, 3);
        prefs.setString(args.text(1), args.text(2));
    } else if (verb == "delete") {
        args.expectCount(2, 2);
        prefs.deleteKey(args.text(1));
    } else {
        ctx.failUsage();
    }
}

// The load takes effect at the end of a frame; the one frame run here puts the new scene in place
// (built, created and started) before the next command.
void sceneCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 2);
    if (args.text(0) != "load") ctx.failUsage();
    platform::Device& d = ctx.device();
    if (!d.scenes().hasScene(args.text(1))) ctx.fail("unknown scene \"" + args.text(1) + "\"");
    d.scenes().loadScene(args.text(1));
    ctx.cluster().step();
}

void randomCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 10000);
    if (args.text(0) != "next") ctx.failUsage();
    std::vector<int> values;
    for (std::size_t i = 1; i < args.size(); ++i) values.push_back(args.integer(i));
    for (int v : values) ctx.device().random().scriptNext(v);
}

// The touch is queued for the input step of the next frame, as a real one would be.
void pressCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    platform::SceneObject& o = ctx.object(args.text(0));
    if (!ctx.device().input().press(o)) ctx.fail("object \"" + args.text(0) + "\" has no button, toggle or text field");
}

platform::Vec2 canvasPoint(Context& ctx, const Args& args, std::size_t i) {
    const double x = args.number(i), y = args.number(i + 1);
    if (x < 0 || x > 1080 || y < 0 || y > 1920) ctx.fail("a canvas point lies within 0..1080 x 0..1920");
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The raw pointer, queued for the input step of the next frame like a finger on the glass.
void pointerCommand(Context& ctx, const Args& args) {
    args.expectCount(3, 3);
    const std::string& verb = args.text(0);
    const platform::Vec2 at = canvasPoint(ctx, args, 1);
    platform::Input& input = ctx.device().input();
    if (verb == "down")
        input.pointerDown(at);
    else if (verb == "move")
        input.pointerMove(at);
    else if (verb == "up")
        input.pointerUp(at);
    else
        ctx.failUsage();
}

// A whole drag: the press, one frame; FRAMES evenly spaced moves, one a frame; the release, one frame.
void dragCommand(Context& ctx, const Args& args) {
    args.expectCount(4, 5);
    const platform::Vec2 from = canvasPoint(ctx, args, 0), to = canvasPoint(ctx, args, 2);
    const int frames = args.size() == 5 ? args.integer(4) : 10;
    if (frames < 1 || frames > 1000) ctx.fail("a drag takes 1 to 1000 frames");
    platform::Input& input = ctx.device().input();
    input.pointerDown(from);
    ctx.cluster().step();
    for (int i = 1; i <= frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(frames);
        input.pointerMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        ctx.cluster().step();
    }
    input.pointerUp(to);
    ctx.cluster().step();
}

void keyCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 2);
    const std::string& dir = args.text(0);
    if (dir != "down" && dir != "up") ctx.failUsage();
    platform::Key key;
    if (!platform::keyFromName(args.text(1), key))
        ctx.fail("unknown key \"" + args.text(1) + "\" (Escape, Delete, RightAlt, Return, Backspace)");
    ctx.device().input().keyEvent(key, dir == "down");
}

void waitCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    const double seconds = args.number(0);
    if (seconds < 0) ctx.fail("cannot wait a negative time");
    if (seconds > 24 * 3600) ctx.fail("a wait of more than a day is surely a typo");
    ctx.device();  // the default device exists before time runs
    ctx.cluster().runSeconds(seconds);
}

void screenshotCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    const std::string& file = args.text(0);
    if (std::filesystem::path(file).extension() != ".png") ctx.fail("a screenshot file must end in .png");
    const std::string path = ctx.resolvePath(file);
    if (!ctx.device().services().captureScreenshot(path)) ctx.fail("cannot write the screenshot " + path);
}

// Every request and notice between the device and the embedded room service takes that long.
void linkCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    const double seconds = args.number(0);
    if (!(seconds >= 0 && seconds <= 10)) ctx.fail("a link delay is 0 to 10 seconds");
    services::EmbeddedHub* hub = ctx.cluster().session().hub();
    if (!hub || !hub->setRoomLink(ctx.device(), [seconds] { return seconds; }))
        ctx.fail("link needs a device served by the embedded hub");
}

// The app goes to the background (the phone's home button, a call) or comes back: the device hears
// it at once, and so do its services.
void appCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    if (args.text(0) != "background" && args.text(0) != "foreground") ctx.failUsage();
    ctx.device().setApplicationPaused(args.text(0) == "background");
}

// Makes the device on first use and sends the following commands to it.
void deviceCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    const std::string& name = args.text(0);
    if (!headless::validDeviceName(name))
        ctx.fail("a device name has only letters, digits, '_' and '-' (not \"" + name + "\")");
    ctx.cluster().setCurrent(ctx.cluster().device(name));
}

}  // namespace

void registerDeviceCommands() {
    addCommand("pref", "pref set-int KEY VALUE | pref set-string KEY VALUE | pref delete KEY", prefCommand);
    addCommand("scene", "scene load NAME", sceneCommand);
    addCommand("random", "random next N [N ...]", randomCommand);
    addCommand("press", "press OBJECT", pressCommand);
    addCommand("pointer", "pointer down|move|up X Y", pointerCommand);
    addCommand("drag", "drag X1 Y1 X2 Y2 [FRAMES]", dragCommand);
    addCommand("key", "key down|up KEY", keyCommand);
    addCommand("wait", "wait SECONDS", waitCommand);
    addCommand("screenshot", "screenshot FILE.png", screenshotCommand);
    addCommand("device", "device NAME", deviceCommand);
    addCommand("link", "link SECONDS", linkCommand);
    addCommand("app", "app background|foreground", appCommand);
}

void registerBuiltinCommands() {
    registerDeviceCommands();
    registerFieldCommands();
}

}  // namespace app::scenario
