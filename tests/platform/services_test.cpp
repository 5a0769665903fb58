// Audio sources and the mixer, random draws with scripted values, the log, pictures and device services.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

using Lines = std::vector<std::string>;

// Tries out the services a device owns and judges them by return values, mixed samples and the
// lines left in the rig's trace. Clips and pictures are registered as generators and built on
// demand, after which the same object is handed out again. Random draws take queued values first
// and fall back on the seeded generator. The trace keeps the order of events, so most tests run
// several calls and compare the whole list at the end.
TEST(Audio, PlayTracesItsNameOnlyWhenItCanPlay) {
    Rig rig;
    auto& o = rig.device.scenes().create("Diceaudio");
    auto& src = o.add<AudioSource>();
    src.play();
    auto& named = rig.device.scenes().create("Bank").add<AudioSource>();
    named.traceName = "safeHouseAudioSource";
    named.play();
    src.setEnabled(false);
    src.play();
    src.setEnabled(true);
    o.setActive(false);
    src.play();
    EXPECT_EQ(rig.trace, (Lines{"sound: Diceaudio", "sound: safeHouseAudioSource"}));
}

TEST(Audio, MixerAppliesSourceAndGlobalVolumeAndStopsAtTheClipsEnd) {
    Rig rig;
    rig.device.audio().addClipGenerator("beep", [] {
        AudioClip c;
        // Four equal samples make the end of the clip easy to see in a buffer of six.
        c.samples.assign(4, 0.5f);
        return c;
    });
    EXPECT_EQ(rig.device.audio().clip("beep"), rig.device.audio().clip("beep"));  // made once
    EXPECT_EQ(rig.device.audio().clip("none"), nullptr);
    auto& src = rig.device.scenes().create("S").add<AudioSource>();
    src.clip = rig.device.audio().clip("beep");
    src.volume = 0.5f;
    rig.device.audio().setVolume(2);  // clamped to 1
    EXPECT_FLOAT_EQ(rig.device.audio().volume(), 1);
    rig.device.audio().setVolume(0.5f);
    src.play();
    float out[6];
    rig.device.audio().mix(out, 6);
    // Sample 0.5 times source volume 0.5 times global volume 0.5 is 0.125. Indexes 0 to 3 carry
    // the clip, and the rest of the buffer must be filled with silence.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[3], 0.125f);
    EXPECT_FLOAT_EQ(out[4], 0);
    EXPECT_FALSE(src.isPlaying());

    src.loop = true;
    src.play();
    src.pause();
    rig.device.audio().mix(out, 6);
    // The previous mix left 0.125 here, so a zero shows that a paused source still gets its buffer
    // overwritten and not skipped.
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_TRUE(src.isPaused());
    src.unPause();
    rig.device.audio().mix(out, 6);
    // Playback resumes at the first sample, as pause() came before any mixing. Index 5 is then the
    // second sample of the second round.
    EXPECT_FLOAT_EQ(out[5], 0.125f);  // looped back to the start
    EXPECT_TRUE(src.isPlaying());
}

TEST(Audio, PlayOnAwakeSourcesStartWithTheirScene) {
    Rig rig;
    rig.device.scenes().registerScene("Menu", [](Device& d) {
        // playOnAwake is set after add() has returned, so the source cannot decide to play while
        // it is being added; the frames run below give it the chance.
        d.scenes().create("Music").add<AudioSource>().playOnAwake = true;
        d.scenes().create("Quiet").add<AudioSource>();
    });
    rig.device.scenes().loadScene("Menu");
    rig.run(2);
    EXPECT_EQ(rig.trace, (Lines{"scene: Menu", "sound: Music"}));
}

TEST(Random, ScriptedValuesComeFirstAndOutOfRangeOnesAreRefused) {
    DeviceConfig c;
    c.seed = 7;
    Rig rig(c);
    Rng dice(rig.device);
    // Scripted values are used in the order queued: 6, then 9, then 1.
    rig.device.random().scriptNext(6);
    rig.device.random().scriptNext(9);  // not a die face
    rig.device.random().scriptNext(1);
    EXPECT_EQ(dice.range(1, 7), 6);
    // The refused 9 is used up by this draw, so the 1 behind it is still waiting for the next one.
    // The result itself is only checked for range.
    const int drawn = dice.range(1, 7);
    EXPECT_GE(drawn, 1);
    EXPECT_LT(drawn, 7);
    EXPECT_EQ(rig.trace, (Lines{"log: Scripted random value 9 is outside [1, 7); drawn normally instead"}));
    EXPECT_EQ(rig.device.random().range(1, 7), 1);  // device draws honour them too
    EXPECT_EQ(rig.device.random().scriptedLeft(), 0u);
    EXPECT_EQ(dice.range(5, 5), 5);  // an empty range gives its start
    for (int i = 0; i < 200; ++i) {
        // The float range may return its upper end, unlike the integer range, where range(1, 7)
        // stops at 6.
        const float f = dice.range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
    }
}

TEST(Random, SameSeedSameSequence) {
    DeviceConfig c;
    c.seed = 42;
    Device one(c), two(c);
    Rng a(one), b(two);
    // Draws alternate between the devices, so the sequences match only if each device keeps its
    // own generator state.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 100), b.range(0, 100));
}

TEST(Log, LinesGoToTheTraceOfTheCurrentDevice) {
    Rig rig;
    rig.device.log().info("one");
    rig.device.log().warning("two");
    {
        // debugLog() takes no device and finds it through the current scope, unlike the calls
        // above that name theirs.
        DeviceScope scope(rig.device);
        debugLog("three");
    }
    Device quiet{DeviceConfig{}};
    quiet.log().error("dropped quietly: no sink");
    // All three levels print with the same "log: " prefix, and the line sent to the other device
    // does not appear.
    EXPECT_EQ(rig.trace, (Lines{"log: one", "log: two", "log: three"}));
}

TEST(Pictures, MadeOnceOnFirstUseAndUnknownNamesLogged) {
    Rig rig;
    int made = 0;
    // The lambda captures made by reference to count its runs. Registering it, or asking has(),
    // must not run it; the first get() does.
    rig.device.pictures().addGenerator("dot", [&] {
        ++made;
        Picture p;
        p.width = p.height = 1;
        p.rgba = {1, 2, 3, 4};
        return p;
    });
    EXPECT_TRUE(rig.device.pictures().has("dot"));
    EXPECT_EQ(made, 0);
    PictureRef a = rig.device.pictures().get("dot");
    EXPECT_EQ(rig.device.pictures().get("dot"), a);
    EXPECT_EQ(made, 1);
    // The generator leaves name unset, so it is filled in from the registered key.
    EXPECT_EQ(a->name, "dot");
    EXPECT_EQ(rig.device.pictures().get("nope"), nullptr);
    EXPECT_EQ(rig.trace, (Lines{"log: Picture \"nope\" is not registered"}));
}

TEST(DeviceServices, TraceVibrationAndAddressesAndRefuseScreenshotsWithoutARenderer) {
    Rig rig;
    DeviceServices& s = rig.device.services();
    std::string opened;
    s.urlOpener = [&](const std::string& a) { opened = a; };
    s.vibrate();
    s.openUrl("https://example.org/privacy");
    EXPECT_FALSE(s.captureScreenshot("shot.png"));
    // Reading the screen without a renderer gives an empty result and, unlike captureScreenshot(),
    // adds no line to the trace.
    EXPECT_TRUE(s.readScreenPng().empty());
    EXPECT_EQ(opened, "https://example.org/privacy");
    EXPECT_EQ(rig.trace, (Lines{"vibrate", "open: https://example.org/privacy",
                                "log: Screenshot shot.png not written: no renderer is attached"}));
    EXPECT_EQ(s.packageIdentifier(), "com.ludo.game");
    EXPECT_FALSE(s.quitRequested());
    // quit() returns and only leaves a request behind, so the test can go on and read it.
    s.quit();
    EXPECT_TRUE(s.quitRequested());
}

}  // namespace
}  // namespace platform::test
