// The shared art bank: every listed picture and sound exists, is sane, and the gallery shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/art/art.h"
#include "app/art/art_cache.h"
#include "app/art/art_names.h"
#include "app/headless/software_renderer.h"
#include "app/scenes/scenes.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/scene.h"

namespace {

// Checks the generated art and sounds by asking a device for each listed name and measuring what
// comes back. The picture list is built from the same constants and name functions that the app
// uses, so a new colour, icon or frame in those lists is tested without a change here. Further
// tests make sure that devices in one process share each picture and clip, and that the gallery
// scene draws its pages and turns them on a press.
std::vector<std::string> pictureNames() {
    std::vector<std::string> n;
    for (const char* c : app::art::kButtonColours)
        n.push_back(app::art::button(c)), n.push_back(app::art::circleButton(c));
    for (const char* c : app::art::kPlayerColours) n.push_back(app::art::pawn(c));
    // Dice faces are numbered from 1 to 6, while the roll frames and avatars below start at 0.
    for (int v = 1; v <= 6; ++v) n.push_back(app::art::diceFace(v));
    for (int f = 0; f < app::art::kDiceRollFrames; ++f) n.push_back(app::art::diceRoll(f));
    for (int i = 0; i < app::art::kAvatarCount; ++i) n.push_back(app::art::avatar(i));
    for (const char* i : app::art::kIconNames) n.push_back(i);
    namespace a = app::art;
    for (const char* s : {a::kPanel,      a::kPanelDark, a::kCard,          a::kTitleBar,     a::kOverlayDim,
                          a::kBackground, a::kWhite,     a::kCircle,        a::kRoundedWhite, a::kInputField,
                          a::kToggleOn,   a::kToggleOff, a::kCountdownRing, a::kGlow,         a::kPawnWhite,
                          a::kMoveRing,   a::kStar,      a::kStarOutline,   a::kHomeTriangle, a::kArrowLeft,
                          a::kArrowRight, a::kArrowUp,   a::kArrowDown,     a::kTrophy,       a::kCrown})
        n.push_back(s);
    return n;
}

class CommonArt : public ::testing::Test {
protected:
    // The device is declared before the scope, so it exists when the scope takes it; the art is
    // registered once both are ready.
    CommonArt() : device_(platform::DeviceConfig{}), scope_(device_) { app::registerCommonArt(device_); }
    platform::Device device_;
    platform::DeviceScope scope_;
};

// Catches a generator that is missing, empty, oversized, mis-sized or has slices past its middle.
TEST_F(CommonArt, EveryListedPictureIsMadeAndVisible) {
    for (const std::string& name : pictureNames()) {
        platform::PictureRef p = device_.pictures().get(name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->name, name);
        EXPECT_GT(p->width, 0) << name;
        // A limit on the area, not on each side: 1024 by 256 would still pass.
        EXPECT_LE(p->width * p->height, 512 * 512) << name;
        ASSERT_EQ(p->rgba.size(), static_cast<size_t>(p->width) * p->height * 4) << name;
        size_t visible = 0;
        // Starts at byte 3 and steps by 4, so it reads only the alpha of each pixel and counts
        // those above 32.
        for (size_t i = 3; i < p->rgba.size(); i += 4) visible += p->rgba[i] > 32;
        // More than one pixel in twenty must be visible: a picture of 100 by 100 needs over 500.
        EXPECT_GT(visible, p->rgba.size() / 4 / 20) << name << " is nearly blank";
        // The two borders together must leave at least one pixel between them to stretch.
        EXPECT_LT(p->sliceL + p->sliceR, p->width) << name;
        EXPECT_LT(p->sliceT + p->sliceB, p->height) << name;
    }
}

TEST_F(CommonArt, PawnsCarryTheirColour) {
    const struct {
        const char* colour;
        int channel;
    } cases[] = {{"red", 0}, {"green", 1}, {"blue", 2}};
    for (const auto& c : cases) {
        platform::PictureRef p = device_.pictures().get(app::art::pawn(c.colour));
        ASSERT_TRUE(p);
        // The pixel halfway across and three quarters down, where the pawn's body is expected. At
        // 64 by 64 that is row 48, column 32, so byte (48 * 64 + 32) * 4 = 12416.
        const unsigned char* mid = &p->rgba[(static_cast<size_t>(p->height) * 3 / 4 * p->width + p->width / 2) * 4];
        // The pawn's own channel must be stronger than each of the other two, which leaves the
        // exact shade free.
        for (int k = 0; k < 3; ++k)
            if (k != c.channel) {
                EXPECT_GT(mid[c.channel], mid[k]) << c.colour;
            }
    }
}

// Catches clicks (a clip that starts or stops away from zero), clipping and silence.
TEST_F(CommonArt, SoundsAreCleanAndAudible) {
    for (const char* name : app::art::kSoundNames) {
        platform::ClipRef clip = device_.audio().clip(name);
        ASSERT_TRUE(clip) << name;
        ASSERT_FALSE(clip->samples.empty()) << name;
        EXPECT_EQ(clip->sampleRate, 44100) << name;
        float peak = 0;
        // The largest distance from zero on either side, so a clip that swings only below zero is
        // measured too.
        for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.2f) << name;
        // Music is played in a loop, so its last sample must meet its first, at whatever level.
        // Other sounds play once and must begin and end near zero.
        if (std::string(name).starts_with("music")) {
            EXPECT_GE(clip->length(), 8.0f);
            EXPECT_LE(clip->length(), 16.0f);
            EXPECT_LT(std::fabs(clip->samples.back() - clip->samples.front()), 0.05f) << "the loop seam jumps";
        } else {
            EXPECT_LT(clip->length(), 2.5f) << name;
            EXPECT_LT(std::fabs(clip->samples.front()), 0.01f) << name;
            EXPECT_LT(std::fabs(clip->samples.back()), 0.01f) << name;
        }
    }
}

// Catches art made again for every device (slow start-ups in tests) and art copied for each device
// or each look-up (every picture held twice or more: the window's memory).
TEST(ArtCache, MakesEachPictureOncePerProcess) {
    // Counts the calls of the generator, which is the only way to tell a shared picture from an
    // equal one made twice.
    int made = 0;
    auto make = [&made] {
        ++made;
        platform::Picture p;  // unnamed: the cache names it
        p.width = p.height = 1;
        p.rgba = {1, 2, 3, 4};
        return p;
    };
    // Two devices register the same name, as two devices in one test process would.
    platform::Device a(platform::DeviceConfig{}), b(platform::DeviceConfig{});
    platform::DeviceScope scope(a);
    app::addCachedPicture(a.pictures(), "cache_probe", make);
    app::addCachedPicture(b.pictures(), "cache_probe", make);
    EXPECT_EQ(made, 0) << "generators stay lazy";
    platform::PictureRef pa = a.pictures().get("cache_probe"), pb = b.pictures().get("cache_probe");
    ASSERT_TRUE(pa && pb);
    // The second device's look-up must find the picture the first one made; comparing the pointers
    // below also rules out a copy.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pa.get(), pb.get());
    EXPECT_EQ(app::cachedPicture("cache_probe").get(), pa.get());
    EXPECT_EQ(pa->name, "cache_probe");

    // Left unnamed like the picture, so the name checked at the end can only come from the cache.
    auto clip = [] {
        platform::AudioClip c;
        c.samples = {0.5f, 0.0f};
        return c;
    };
    app::addCachedClip(a.audio(), "cache_probe_clip", clip);
    app::addCachedClip(b.audio(), "cache_probe_clip", clip);
    platform::ClipRef ca = a.audio().clip("cache_probe_clip"), cb = b.audio().clip("cache_probe_clip");
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca.get(), cb.get());
    EXPECT_EQ(ca->name, "cache_probe_clip");
}

// The gallery scene draws every page; the frames are written beside the tests for a look.
TEST(ArtGallery, EveryPageDrawsPicturesAndNames) {
    platform::Device device(platform::DeviceConfig{});
    platform::DeviceScope scope(device);
    app::registerArt(device);
    app::registerArtGalleryScene(device);
    device.scenes().loadScene("ArtGallery");
    // One step lets the scene start and lay itself out before it is drawn.
    device.step(1.0f / 30);
    ASSERT_EQ(device.scenes().activeSceneName(), "ArtGallery");
    std::vector<unsigned char> first;
    for (int page = 0; page < 3; ++page) {
        std::vector<unsigned char> px;
        app::renderScene(device, 540, 960, px);
        size_t bright = 0;
        // Counts nearly white pixels, those with red, green and blue all above 200. Over 5184 of
        // them, one percent of the frame, are required, which a blank dark page would not reach.
        for (size_t i = 0; i < px.size(); i += 4) bright += px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200;
        EXPECT_GT(bright, 540u * 960 / 100) << "page " << page;
        if (page == 0) {
            // Kept to show that the press on GalleryNext really changed the page; the third page
            // is checked for brightness only.
            first = px;
        } else if (page == 1) {
            EXPECT_NE(px, first);
        }
        const std::vector<unsigned char> png = platform::encodePng(px.data(), 540, 960);
        std::ofstream(std::string(LUDO_BINARY_DIR) + "/art_gallery_" + std::to_string(page) + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        platform::SceneObject* next = device.scenes().find("GalleryNext");
        ASSERT_TRUE(next);
        // Pressed after the frame is saved, so each file holds the page in its name. The button
        // must be there on the third page as well.
        device.input().press(*next);
        device.step(1.0f / 30);
    }
}

}  // namespace
