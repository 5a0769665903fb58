// "ArtGallery": every shared picture of the art bank with its name, page by page, for looking at the art.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/scenes.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {

namespace {

using platform::Device;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Collects the names of the pictures to show, then lays them out in a grid with one root object
// per page. All pages are built when the scene is built, and the Next button only switches which
// root is active. The order of the names here is the order on screen, and each name also serves as
// the label under its picture.
std::vector<std::string> galleryNames() {
    std::vector<std::string> names;
    for (const char* c : art::kButtonColours) names.push_back(art::button(c));
    for (const char* c : art::kButtonColours) names.push_back(art::circleButton(c));
    for (const char* n : {art::kPanel, art::kPanelDark, art::kCard, art::kTitleBar, art::kInputField,
                          art::kRoundedWhite, art::kToggleOn, art::kToggleOff, art::kCountdownRing, art::kGlow,
                          art::kCircle, art::kOverlayDim, art::kBackground})
        names.push_back(n);
    for (const char* c : art::kPlayerColours) names.push_back(art::pawn(c));
    for (const char* n : {art::kPawnWhite, art::kMoveRing, art::kStar, art::kStarOutline, art::kHomeTriangle,
                          art::kArrowLeft, art::kArrowRight, art::kArrowUp, art::kArrowDown, art::kTrophy, art::kCrown})
        names.push_back(n);
    // Die faces count from 1 to 6, whereas the rolling frames and avatars below count from 0.
    for (int v = 1; v <= 6; ++v) names.push_back(art::diceFace(v));
    for (int f = 0; f < art::kDiceRollFrames; ++f) names.push_back(art::diceRoll(f));
    for (const char* n : art::kIconNames) names.push_back(n);
    for (int i = 0; i < art::kAvatarCount; ++i) names.push_back(art::avatar(i));
    return names;
}

// A page holds 5 x 7 = 35 cells, each 216 wide and 240 high.
constexpr int kColumns = 5, kRows = 7;
constexpr float kCellW = 1080.0f / kColumns, kCellH = 240;

SceneObject& label(Device& d, SceneObject* parent, const std::string& name, const std::string& text, Vec3 at, Vec2 size,
                   float fontSize) {
    SceneObject& o = d.scenes().create(name, parent);
    o.setLocalPosition(at);
    o.setSize(size);
    auto& t = o.add<platform::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = palette::kTextLight;
    t.bold = true;
    t.outlineColor = platform::Color::rgb(0x000000, 0.6f);
    return o;
}

void buildGallery(Device& d) {
    SceneObject& bg = d.scenes().create("Background");
    bg.setLocalPosition({540, 960});
    bg.setSize({1080, 1920});
    bg.add<platform::Image>().picture = d.pictures().get(art::kBackground);

    const std::vector<std::string> names = galleryNames();
    const int perPage = kColumns * kRows;
    // Rounds up so that a part-filled last page is counted: 35 names give 69 / 35 = 1 page, 36
    // give 70 / 35 = 2.
    const int pages = (static_cast<int>(names.size()) + perPage - 1) / perPage;
    std::vector<SceneObject*> pageRoots;
    for (int p = 0; p < pages; ++p) {
        SceneObject& root = d.scenes().create("GalleryPage" + std::to_string(p));
        root.setActive(p == 0);
        pageRoots.push_back(&root);
        for (int i = p * perPage; i < std::min<int>((p + 1) * perPage, static_cast<int>(names.size())); ++i) {
            const int cell = i - p * perPage;
            // Example: picture 42 is cell 7 of page 1, so column 2 and row 1, centred at x = 2.5 *
            // 216 = 540 and y = 150 + 240 = 390. The last row lies at y = 1590, which leaves room
            // for the Next button.
            const float cx = (cell % kColumns + 0.5f) * kCellW, cy = 150 + (cell / kColumns) * kCellH;
            platform::PictureRef pic = d.pictures().get(names[i]);
            SceneObject& o = d.scenes().create(names[i], &root);
            o.setLocalPosition({cx, cy - 20});
            // Stretchable pictures are shown wider than they are, to show their borders at work.
            const bool sliced = pic && (pic->sliceL || pic->sliceR);
            // Kept when the picture is missing or has no dimensions, which also avoids dividing by
            // zero below.
            Vec2 size{160, 160};
            if (pic && pic->width > 0 && pic->height > 0) {
                // Fits the longer side to 160 and keeps the proportions: 320 x 80 gives k = 0.5
                // and a size of 160 x 40.
                const float k = 160.0f / std::max(pic->width, pic->height);
                size = sliced ? Vec2{200, 120} : Vec2{pic->width * k, pic->height * k};
            }
            o.setSize(size);
            auto& img = o.add<platform::Image>();
            img.picture = pic;
            img.raycastTarget = false;
            // A 160-high picture ends at cy + 60 and this label starts at cy + 65, so they do not
            // touch.
            label(d, &root, names[i] + "Label", names[i], {cx, cy + 85}, {kCellW - 8, 40}, 22);
        }
    }
    SceneObject& title = label(d, nullptr, "GalleryTitle", "Art gallery", {540, 50}, {1000, 70}, 48);
    (void)title;
    SceneObject& next = d.scenes().create("GalleryNext");
    next.setLocalPosition({880, 1850});
    next.setSize({300, 110});
    next.add<platform::Image>().picture = d.pictures().get(art::button("green"));
    auto& button = next.add<platform::Button>();
    label(d, &next, "GalleryNextLabel", "Next page", {0, -4}, {280, 90}, 40);
    // Shared so that the page number outlives this function and copies of the listener keep using
    // the same one.
    auto current = std::make_shared<int>(0);
    button.addListener([pageRoots, current] {
        // Hiding comes before showing because with a single page both are the same root, and the
        // reverse order would leave it hidden.
        pageRoots[*current]->setActive(false);
        *current = (*current + 1) % static_cast<int>(pageRoots.size());
        pageRoots[*current]->setActive(true);
    });
}

}  // namespace

void registerArtGalleryScene(Device& device) { device.scenes().registerScene("ArtGallery", buildGallery); }

}  // namespace app
