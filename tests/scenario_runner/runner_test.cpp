// The scenario runner's faults, its command table, and its output rules.
#include "app/scenario/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless/cluster.h"
#include "app/headless/temp_folder.h"
#include "app/scenario/commands.h"
#include "platform/device.h"

namespace {

// What one scenario run left behind. The two streams are kept apart so a test can compare each of
// them in full.
struct RunResult {
    int status;
    std::string out, err;
};

// Runs a scenario from memory with the default options. The name "t.scn" stands in for a file
// name, and every reported fault begins with it.
RunResult run(const std::string& text) {
    std::ostringstream out, err;
    app::scenario::RunOptions options;
    const int status = app::scenario::runScenario(text, "t.scn", options, out, err);
    return {status, out.str(), err.str()};
}

struct ErrorCase {
    const char* scenario;
    const char* message;  // the whole stderr line, without "t.scn:" and the line break
};

// Every way a scenario can be wrong stops the run at that line, names it, and exits 2. Targets:
// a fault that is skipped and the run going on, a message naming the wrong line, values that
// silently turn into 0 or "", commands that accept extra words.
TEST(ScenarioRunner, StopsAtTheFaultyLineNamingIt) {
    const ErrorCase cases[] = {
        {"jump", "1: unknown command \"jump\""},
        {"\"press\" LogPress", "1: unknown command \"press\""},
        {"# comment\n\nwait 0.1\nwait", "4: usage: wait SECONDS"},
        {"wait 1 2", "1: usage: wait SECONDS"},
        {"wait soon", "1: \"soon\" is not a number (decimal digits with an optional \"-\" and \".\")"},
        {"wait -1", "1: cannot wait a negative time"},
        {"wait nan", "1: \"nan\" is not a number (decimal digits with an optional \"-\" and \".\")"},
        // One strict reader for every number: no sign but "-", no spaces, hexadecimal or exponent.
        {"wait 1e-400", "1: \"1e-400\" is not a number (decimal digits with an optional \"-\" and \".\")"},
        {"wait 0x10", "1: \"0x10\" is not a number (decimal digits with an optional \"-\" and \".\")"},
        {"wait -0", "1: \"-0\" is not a number (decimal digits with an optional \"-\" and \".\")"},
        {"pref set-int Key +5", "1: \"+5\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key +-5", "1: \"+-5\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key +0", "1: \"+0\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key 99999999999999999999",
         "1: \"99999999999999999999\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key 1.5", "1: \"1.5\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key 3000000000", "1: \"3000000000\" is not a whole number from -2147483648 to 2147483647"},
        {"pref set-int Key \"3\"", "1: \"3\" is not a whole number from -2147483648 to 2147483647"},
        {"pref rename A B", "1: usage: pref set-int KEY VALUE | pref set-string KEY VALUE | pref delete KEY"},
        {"pref delete", "1: usage: pref set-int KEY VALUE | pref set-string KEY VALUE | pref delete KEY"},
        {"scene load Nowhere", "1: unknown scene \"Nowhere\""},
        {"scene unload EngineTest", "1: usage: scene load NAME"},
        {"random next", "1: usage: random next N [N ...]"},
        {"random next 1 x", "1: \"x\" is not a whole number from -2147483648 to 2147483647"},
        {"key down Space", "1: unknown key \"Space\" (Escape, Delete, RightAlt, Return, Backspace)"},
        {"key sideways Escape", "1: usage: key down|up KEY"},
        {"screenshot shot.jpg", "1: a screenshot file must end in .png"},
        {"device ../up", "1: a device name has only letters, digits, '_' and '-' (not \"../up\")"},
        {"set A.b \"open", "1: a quoted text is not closed"},
        {"scene load EngineTest\npress Nobody", "2: no object named \"Nobody\" in scene \"EngineTest\""},
        {"press Nobody", "1: no object named \"Nobody\" in the empty scene"},
        {"scene load EngineTest\npress card", "2: object \"card\" has no button, toggle or text field"},
        {"inspect NoSuchClass.x", "1: unknown class \"NoSuchClass\""},
        {"inspect EngineTestScript", "1: \"EngineTestScript\" is not CLASS.FIELD"},
        {"inspect EngineTestScript.", "1: \"EngineTestScript.\" is not CLASS.FIELD"},
        {"inspect EngineTestScript.presses", "1: no EngineTestScript script in the scene (for its field \"presses\")"},
        {"scene load EngineTest\ninspect EngineTestScript.nothing",
         "2: class EngineTestScript has no field \"nothing\""},
        {"scene load EngineTest\ninspect card:EngineTestScript.presses",
         "2: object \"card\" has no EngineTestScript script"},
        {"scene load EngineTest\ninspect :EngineTestScript.presses",
         "2: \":EngineTestScript.presses\" is not OBJECT:CLASS.FIELD"},
        {"scene load EngineTest\ninspect object",
         "2: usage: inspect CLASS.FIELD | inspect OBJECT:CLASS.FIELD | inspect object NAME"},
        {"scene load EngineTest\ninspect object Nobody", "2: no object named \"Nobody\" in scene \"EngineTest\""},
        {"scene load EngineTest\nset EngineTestScript.presses many",
         "2: \"many\" does not fit EngineTestScript.presses, which holds a int (a whole number from -2147483648 to "
         "2147483647)"},
        {"scene load EngineTest\nset EngineTestScript.presses 3000000000",
         "2: \"3000000000\" does not fit EngineTestScript.presses, which takes a whole number from -2147483648 to "
         "2147483647"},
        {"scene load EngineTest\nset EngineTestScript.presses 99999999999999999999",
         "2: \"99999999999999999999\" does not fit EngineTestScript.presses, which holds a int (a whole number from "
         "-2147483648 to 2147483647)"},
        {"scene load EngineTest\nset EngineTestScript.tweenTime 1000000000000000000000000000000000000000",
         "2: \"1000000000000000000000000000000000000000\" does not fit EngineTestScript.tweenTime, which takes a "
         "number of at most 3.4e38 either side of 0"},
        {"scene load EngineTest\nset EngineTestScript.presses \"4\"",
         "2: a quoted text does not fit EngineTestScript.presses, which holds a int"},
        {"scene load EngineTest\nset EngineTestScript.releaseRoutine 1",
         "2: \"1\" does not fit EngineTestScript.releaseRoutine, which holds a bool"},
        {"scene load EngineTest\nset EngineTestScript.mover card", "2: EngineTestScript.mover cannot be set"},
        {"scene load EngineTest\nset EngineTestScript.presses",
         "2: usage: set CLASS.FIELD VALUE | set OBJECT:CLASS.FIELD VALUE"},
    };
    for (const ErrorCase& c : cases) {
        // Each row is a run of its own, so no scene or device from one row can help or hinder the
        // next.
        const RunResult r = run(c.scenario);
        EXPECT_EQ(r.status, 2) << c.scenario;
        // The whole error text is compared. A runner that went on after the fault and reported a
        // second one would fail here too.
        EXPECT_EQ(r.err, std::string("t.scn:") + c.message + "\n") << c.scenario;
    }
}

TEST(ScenarioRunner, ReportsAFileThatCannotBeRead) {
    std::ostringstream out, err;
    // The status is the same 2 as for a faulty line, but the message has no line number because no
    // line was ever read.
    EXPECT_EQ(app::scenario::runScenarioFile("/nonexistent/x.scn", {}, out, err), 2);
    EXPECT_EQ(err.str(), "/nonexistent/x.scn: cannot read the scenario file\n");
}

// Another module's command: found by its first word, gets the other words, reaches the cluster,
// and its faults are reported like the built-ins'.
TEST(ScenarioRunner, RunsCommandsAddedByOtherModules) {
    // Constructing the registrar adds the command. Being static, it is constructed once and stays
    // alive after the test, so repeating the test in the same process does not register the
    // command a second time.
    static const app::scenario::CommandRegistrar echo{"echo-test", "echo-test WORD...",
                                                      [](app::scenario::Context& ctx, const app::scenario::Args& args) {
                                                          // Counts the words after the command's name. With
                                                          // none, the fault shows the usage text given to the
                                                          // registrar above, as the second run checks.
                                                          args.expectCount(1, 3);
                                                          if (args.text(0) == "fail") ctx.fail("asked to fail");
                                                          std::string line = "echo";
                                                          // The brackets make word borders visible: the quoted
                                                          // "b c" must arrive as one word without its quotes.
                                                          for (const auto& w : args.words())
                                                              line += " [" + w.text + "]";
                                                          // Shows that the command reaches the run's own
                                                          // devices: 1 after the first echo, 2 once `device
                                                          // second` has added another.
                                                          line += " devices=" + std::to_string(ctx.cluster().size());
                                                          ctx.print(line);
                                                      }};
    RunResult r = run("echo-test a \"b c\"\ndevice second\necho-test d");
    EXPECT_EQ(r.status, 0) << r.err;
    // The device's name is put in front only in the second line, when there are two devices to
    // tell apart.
    EXPECT_EQ(r.out, "echo [a] [b c] devices=1\n[second] echo [d] devices=2\n");
    r = run("echo-test\n");
    EXPECT_EQ(r.err, "t.scn:1: usage: echo-test WORD...\n");
    r = run("\necho-test fail");
    EXPECT_EQ(r.err, "t.scn:2: asked to fail\n");
}

// `device NAME` as the first command makes no default device; the default device exists only
// when a command needs one before any `device`.
TEST(ScenarioRunner, MakesTheDefaultDeviceOnlyWhenNeeded) {
    // Prints the names of the devices in the run, which is how the test sees whether a default one
    // was made.
    static const app::scenario::CommandRegistrar names{"device-names-test", "device-names-test",
                                                       [](app::scenario::Context& ctx, const app::scenario::Args&) {
                                                           std::string line = "devices:";
                                                           for (auto* d : ctx.cluster().devices())
                                                               line += " " + d->name();
                                                           ctx.print(line);
                                                       }};
    // Only solo exists, and with a single device the output carries no name in front.
    EXPECT_EQ(run("device solo\ndevice-names-test").out, "devices: solo\n");
    // `wait 0` passes no time but still needs a device, so the default one, named "device", is
    // made first. With two devices the line starts with the current one, other.
    EXPECT_EQ(run("wait 0\ndevice other\ndevice-names-test").out, "[other] devices: device other\n");
}

TEST(ScenarioRunner, ScenesLoadBeforeTheNextCommand) {
    // The second command reads a field of a script in the new scene, so it succeeds only if
    // loading has finished and the script has run by then.
    const RunResult r = run("scene load EngineTest\ninspect EngineTestScript.visits\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Searched for rather than compared in full, since other lines may be printed around it.
    EXPECT_NE(r.out.find("scene: EngineTest\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("EngineTestScript.visits = 1\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A screenshot is a PNG of the frame, written relative to the run's base folder; one that cannot
// be written fails the run rather than passing silently.
TEST(ScenarioRunner, WritesScreenshotsOrFails) {
    app::headless::TempFolder shots;
    app::scenario::RunOptions options;
    // The relative name in the scenario is resolved against this folder, so the picture lands in
    // the temporary folder and not in the directory the tests run from.
    options.baseFolder = shots.path();
    std::ostringstream out, err;
    ASSERT_EQ(app::scenario::runScenario("scene load EngineTest\nscreenshot frame.png", "t.scn", options, out, err), 0)
        << err.str();
    std::ifstream png(std::filesystem::path(shots.path()) / "frame.png", std::ios::binary);
    // Zeroed first, so a missing or too short file leaves bytes that can't match the signature.
    char sig[8] = {};
    png.read(sig, 8);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // PNG.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    // New streams, so the message checked below comes from this run alone.
    std::ostringstream out2, err2;
    // The folder does not exist and is not created for the screenshot. No scene is loaded either,
    // so an empty scene does not get in the way of reaching the write.
    EXPECT_EQ(app::scenario::runScenario("screenshot missing/folder/x.png", "t.scn", options, out2, err2), 2);
    // rfind with position 0 looks only at the start, so this checks the beginning of the message
    // and leaves the rest open.
    EXPECT_EQ(err2.str().rfind("t.scn:1: cannot write the screenshot ", 0), 0u) << err2.str();
}

}  // namespace
