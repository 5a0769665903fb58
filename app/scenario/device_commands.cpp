// Scenario commands that drive a device: pref, scene, random, press, key, wait, screenshot, device.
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
    addCommand("key", "key down|up KEY", keyCommand);
    addCommand("wait", "wait SECONDS", waitCommand);
    addCommand("screenshot", "screenshot FILE.png", screenshotCommand);
    addCommand("device", "device NAME", deviceCommand);
}

void registerBuiltinCommands() {
    registerDeviceCommands();
    registerFieldCommands();
}

}  // namespace app::scenario
