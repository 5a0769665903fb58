// Interface pictures: stretchable buttons and panels, overlays, toggles, rings and plain shapes.
#include <cmath>
#include <string>
#include <vector>

#include "app/art/art_cache.h"
#include "app/art/art_names.h"
#include "app/art/common_art_parts.h"
#include "app/art/palette.h"
#include "platform/picture.h"

namespace app::detail {

namespace {

using namespace platform::paint;
using platform::Color;
using platform::Picture;

// Paints the interface pictures in code and registers them by name. registerUiArt gives the bank a
// name and a drawing closure for each picture. A closure starts an empty Canvas, layers fills from
// back to front, adds a shadow where the design has one, and turns the canvas into a Picture under
// the name it was registered with. Stretchable pictures also get slice margins, which must stay
// larger than their rounded corners. The painters share no mutable state, so the order of
// registration does not matter to them.
struct ButtonColour {
    const char* name;
    Color base;
};
constexpr ButtonColour kButtons[] = {
    {"green", palette::kButtonGreen},   {"blue", palette::kButtonBlue},     {"red", palette::kButtonRed},
    {"yellow", palette::kButtonYellow}, {"orange", palette::kButtonOrange}, {"purple", palette::kButtonPurple},
    {"grey", palette::kButtonGrey},
};

// A raised, glossy face over a darker lip, on a soft shadow.
void raisedFace(Canvas& c, const Shape& face, const Shape& lip, float top, float bottom, Color base) {
    // The lip goes first so that the face covers it and only a strip below the face stays visible.
    // Callers place the lip's lower edge 7 to 10 pixels under `bottom`, hence the longer gradient.
    c.fill(lip, linear({0, top}, {0, bottom + 8}, darker(base, 0.3f), darker(base, 0.45f)));
    c.fill(face, linear({0, top}, {0, bottom}, {{0, lighter(base, 0.28f)}, {0.55f, base}, {1, darker(base, 0.08f)}}));
    // Atop keeps the rim light within pixels already painted, so the smooth outer edge gains no
    // extra coverage.
    c.fill(outline(grow(face, -2), 2.5f), withAlpha(lighter(base, 0.6f), 0.45f), Blend::Atop);
}

Picture button(const std::string& name, Color base) {
    Canvas c(192, 128);
    const Shape face = roundRect(8, 6, 176, 100, 38), lip = roundRect(8, 14, 176, 102, 38);
    raisedFace(c, face, lip, 6, 106, base);
    c.fill(roundRect(20, 11, 152, 40, 22), linear({0, 11}, {0, 51}, {1, 1, 1, 0.42f}, {1, 1, 1, 0.04f}));
    // softShadow receives only the canvas, not a shape, so it has to follow the fills that make up
    // the silhouette.
    softShadow(c, 4, 9, 0.32f);
    // The margins must clear the corners or stretching would bend them. At the sides a corner ends
    // at 8 + 38 = 46, under 50; at the bottom the lip's corners begin at 116 - 38 = 78, which is
    // 50 pixels from the canvas edge, under 52.
    return withSlices(c.toPicture(name), 50, 48, 50, 52);
}

Picture circleButton(const std::string& name, Color base) {
    Canvas c(144, 144);
    const Shape face = circle(72, 66, 60), lip = circle(72, 73, 60);
    // The gradient limits are the face's own extent: 66 - 60 = 6 and 66 + 60 = 126. Change them
    // together with the circle.
    raisedFace(c, face, lip, 6, 126, base);
    c.fill(ellipse(72, 38, 40, 22), linear({0, 16}, {0, 60}, {1, 1, 1, 0.45f}, {1, 1, 1, 0.03f}));
    softShadow(c, 4, 9, 0.32f);
    return c.toPicture(name);
}

// `radius` can be at most 52 here: the body ends 12 pixels above the canvas bottom, and 12 + 52
// reaches the slice margin of 64.
Picture panel(const std::string& name, Color fillTop, Color fillBottom, Color edge, float radius) {
    Canvas c(192, 192);
    const Shape body = roundRect(10, 8, 172, 172, radius);
    c.fill(body, linear({0, 8}, {0, 180}, fillTop, fillBottom));
    c.fill(outline(grow(body, -2), 4), edge, Blend::Atop);
    softShadow(c, 5, 12, 0.35f);
    return withSlices(c.toPicture(name), 64, 64, 64, 64);
}

Picture titleBar() {
    Canvas c(256, 112);
    const Color base = palette::kButtonPurple;
    raisedFace(c, roundRect(8, 6, 240, 88, 30), roundRect(8, 14, 240, 88, 30), 6, 94, base);
    c.fill(roundRect(20, 11, 216, 32, 16), linear({0, 11}, {0, 43}, {1, 1, 1, 0.35f}, {1, 1, 1, 0.02f}));
    softShadow(c, 4, 8, 0.3f);
    return withSlices(c.toPicture(art::kTitleBar), 48, 44, 48, 50);
}

Picture background() {
    const int w = 270, h = 480;
    Canvas c(w, h);
    c.fill(rect(0, 0, w, h), linear({0, 0}, {0, float(h)}, palette::kBackgroundTop, palette::kBackgroundBottom));
    c.fill(rect(0, 0, w, h), radial({w / 2.0f, 90}, 260, {1, 1, 1, 0.16f}, {1, 1, 1, 0}));
    // Faint rays from the top centre.
    for (int i = 0; i < 12; ++i) {
        // Angles are in degrees from straight up. The first ray spans -100 to -93 and the last, at
        // i = 11, spans 87 to 94.
        const float a0 = -100 + i * 17.0f;
        std::vector<Point> ray = {{w / 2.0f, 90}};
        for (float a : {a0, a0 + 7}) {
            const float rad = a * 3.14159265f / 180;
            // A reach of 600 puts the ray's far edge outside the canvas, whose farthest corner is
            // about 413 pixels from the origin, so no cut end shows.
            ray.push_back({w / 2.0f + 600 * std::sin(rad), 90 - 600 * std::cos(rad)});
        }
        c.fill(polygon(ray), radial({w / 2.0f, 90}, 420, {1, 1, 1, 0.06f}, {1, 1, 1, 0}));
    }
    // Soft bokeh dots.
    const float dots[][3] = {{40, 330, 26}, {230, 380, 34}, {200, 250, 14},
                             {60, 430, 18}, {150, 455, 22}, {25, 200, 10}};
    // Entries are x, y and radius.
    for (const auto& d : dots) c.fill(circle(d[0], d[1], d[2]), {1, 1, 1, 0.05f});
    return c.toPicture(art::kBackground);
}

Picture toggle(bool on) {
    Canvas c(160, 96);
    const Color track = on ? palette::kButtonGreen : Color::rgb(0xb9b6c9);
    const Shape pill = roundRect(8, 12, 144, 68, 34);
    c.fill(pill, linear({0, 12}, {0, 80}, darker(track, 0.15f), lighter(track, 0.1f)));
    c.fill(outline(grow(pill, -1.5f), 3), withAlpha(darker(track, 0.3f), 0.5f), Blend::Atop);
    // These are the centres of the pill's round ends, 8 + 34 = 42 and 152 - 34 = 118. With a
    // radius of 28 the knob keeps a 6 pixel gap to the track.
    const float kx = on ? 118 : 42;
    // The knob has its own canvas so that its drop shadow comes from the knob alone and falls on
    // the track when the two are combined.
    Canvas knob(160, 96);
    knob.fill(circle(kx, 46, 28), radial({kx - 8, 36}, 40, Color::rgb(0xffffff), Color::rgb(0xe4e2ee)));
    knob.dropShadow(0, 3, 6, {0, 0, 0, 0.35f});
    c.draw(knob, 0, 0);
    softShadow(c, 2, 5, 0.2f);
    return c.toPicture(on ? art::kToggleOn : art::kToggleOff);
}

Picture inputField() {
    Canvas c(128, 96);
    const Shape body = roundRect(4, 4, 120, 88, 22);
    c.fill(body, Color::rgb(0xffffff));
    // A dark band fading out by y = 20 makes the field look sunken; Atop clips it to the body.
    c.fill(roundRect(4, 4, 120, 24, 22), linear({0, 4}, {0, 20}, {0, 0, 0, 0.08f}, {0, 0, 0, 0}), Blend::Atop);
    c.fill(outline(grow(body, -1.5f), 3), Color::rgb(0xc9c2dc), Blend::Atop);
    return withSlices(c.toPicture(art::kInputField), 32, 32, 32, 32);
}

// The shape is in canvas pixels and is not scaled to w and h, so callers must make the two agree.
Picture plain(const char* name, int w, int h, const Shape& s, Color col) {
    Canvas c(w, h);
    c.fill(s, col);
    return c.toPicture(name);
}

}  // namespace

void registerUiArt(platform::PictureBank& bank) {
    for (const ButtonColour& b : kButtons) {
        const std::string n = art::button(b.name), cn = art::circleButton(b.name);
        const Color base = b.base;
        // The closures copy the name and colour, so they stay valid after this pass of the loop
        // ends.
        addCachedPicture(bank, n, [n, base] { return button(n, base); });
        addCachedPicture(bank, cn, [cn, base] { return circleButton(cn, base); });
    }
    addCachedPicture(bank, art::kPanel,
                     [] { return panel(art::kPanel, palette::kPanel, Color::rgb(0xf3ead8), palette::kPanelEdge, 40); });
    addCachedPicture(bank, art::kPanelDark, [] {
        return panel(art::kPanelDark, withAlpha(lighter(palette::kPanelDark, 0.08f), 0.95f),
                     withAlpha(palette::kPanelDark, 0.95f), palette::kPanelDarkEdge, 40);
    });
    addCachedPicture(bank, art::kCard, [] {
        return panel(art::kCard, Color::rgb(0xffffff), Color::rgb(0xf6f4fb), Color::rgb(0xe2ddef), 28);
    });
    addCachedPicture(bank, art::kTitleBar, titleBar);
    addCachedPicture(bank, art::kBackground, background);
    // A uniform fill right up to the edges lets this small square be stretched without a visible
    // border.
    addCachedPicture(bank, art::kOverlayDim,
                     [] { return plain(art::kOverlayDim, 8, 8, rect(0, 0, 8, 8), palette::kOverlay); });
    addCachedPicture(bank, art::kWhite, [] { return plain(art::kWhite, 8, 8, rect(0, 0, 8, 8), Color::white()); });
    // Radius 63 in a 128 pixel canvas leaves one pixel around the circle for its smoothed edge.
    addCachedPicture(bank, art::kCircle,
                     [] { return plain(art::kCircle, 128, 128, circle(64, 64, 63), Color::white()); });
    addCachedPicture(bank, art::kRoundedWhite, [] {
        return withSlices(plain(art::kRoundedWhite, 96, 96, roundRect(1, 1, 94, 94, 28), Color::white()), 32, 32, 32,
                          32);
    });
    addCachedPicture(bank, art::kInputField, inputField);
    addCachedPicture(bank, art::kToggleOn, [] { return toggle(true); });
    addCachedPicture(bank, art::kToggleOff, [] { return toggle(false); });
    addCachedPicture(bank, art::kCountdownRing, [] {
        Canvas c(256, 256);
        c.fill(ring(128, 128, 124, 106), Color::white());
        return c.toPicture(art::kCountdownRing);
    });
    addCachedPicture(bank, art::kGlow, [] {
        Canvas c(256, 256);
        // Alpha falls from 0.9 at the centre to 0.45 about 51 pixels out and to zero at the rim,
        // so the glow ends without an edge.
        c.fill(circle(128, 128, 128),
               radial({128, 128}, 128, {{0, {1, 1, 1, 0.9f}}, {0.4f, {1, 1, 1, 0.45f}}, {1, {1, 1, 1, 0}}}));
        return c.toPicture(art::kGlow);
    });
}

}  // namespace app::detail
