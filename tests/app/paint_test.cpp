// The drawing toolkit: shape coverage, fills, blend modes, shadows and the picture it makes.
#include "platform/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace platform::paint;
using platform::Color;

// Checks the paint toolkit by painting small canvases and reading pixels back. alphaSum adds up
// the alpha of the whole canvas, so for a shape filled in opaque white the sum approximates its
// area, with edge pixels counting by the share covered. The area test compares that sum with
// geometry, while the others probe single pixels chosen so that a wrong result shows there. Each
// test builds its own canvases, so no state passes between them.
float alphaSum(const Canvas& c) {
    float s = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) s += c.raw(x, y)[3];
    return s;
}

// Area of each shape, as painted: catches wrong distance signs, bounding boxes that cut shapes
// and soft edges that bleed.
TEST(PaintShapes, CoverageMatchesArea) {
    const float pi = std::numbers::pi_v<float>;
    // Areas come from geometry. The rounded rectangle loses (4 - pi) * 20 * 20 at its corners; the
    // line is 60 by 10 plus two half-circle ends of radius 5, adding 25 pi; the arc's round ends
    // have radius 3 and add 9 pi.
    struct Case {
        const char* name;
        Shape shape;
        float area;
    } cases[] = {
        {"circle", circle(50, 50, 30), pi * 900},
        {"rect", rect(10.5f, 20, 40, 30), 1200},
        {"roundRect", roundRect(10, 10, 80, 60, 20), 80 * 60 - (4 - pi) * 400},
        {"ring", ring(50, 50, 40, 30), pi * (1600 - 900)},
        {"ellipse", ellipse(50, 50, 40, 20), pi * 800},
        {"triangle", polygon({{10, 90}, {90, 90}, {50, 10}}), 0.5f * 80 * 80},
        {"reversed triangle", polygon({{50, 10}, {90, 90}, {10, 90}}), 0.5f * 80 * 80},
        {"line", line({20, 50}, {80, 50}, 10), 60 * 10 + pi * 25},
        {"half arc", arc(50, 50, 30, 6, 0, 180), pi * 30 * 6 + pi * 9},
        {"subtract", subtract(rect(0, 0, 100, 100), rect(25, 25, 50, 50)), 10000 - 2500},
        {"intersect", intersect(rect(0, 0, 60, 60), rect(30, 30, 60, 60)), 900},
        {"rotated square", rotate(rect(30, 30, 40, 40), 50, 50, 45), 1600},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 100);
        canvas.fill(c.shape, Color::white());
        // The tolerance is 2% plus 4 pixels, so the intersection of area 900 may be off by 22.
        EXPECT_NEAR(alphaSum(canvas), c.area, c.area * 0.02f + 4) << c.name;
    }
}

TEST(PaintShapes, StarHasPointsAndHollowsBetweenThem) {
    Canvas c(100, 100);
    c.fill(polygon(starPoints(50, 50, 45, 18, 5)), Color::white());
    EXPECT_GT(c.pixel(50, 50).a, 0.99f);  // centre
    EXPECT_GT(c.pixel(50, 8).a, 0.5f);    // the top tip
    EXPECT_EQ(c.pixel(20, 14).a, 0);      // between two tips
}

TEST(PaintShapes, EdgesAreAntiAliased) {
    Canvas c(20, 20);
    c.fill(rect(5, 0, 5.5f, 20), Color::white());  // the right edge falls in the middle of pixel 10
    EXPECT_NEAR(c.pixel(10, 10).a, 0.5f, 0.01f);
    EXPECT_EQ(c.pixel(9, 10).a, 1);
    EXPECT_EQ(c.pixel(11, 10).a, 0);
}

TEST(PaintFills, GradientsRunBetweenTheirStops) {
    Canvas c(101, 101);
    c.fill(rect(0, 0, 101, 101), linear({0, 0}, {100, 0}, Color::rgb(0xff0000), Color::rgb(0x0000ff)));
    EXPECT_NEAR(c.pixel(0, 50).r, 1, 0.02f);
    EXPECT_NEAR(c.pixel(100, 50).b, 1, 0.02f);
    EXPECT_NEAR(c.pixel(50, 50).r, 0.5f, 0.02f);

    Canvas r(101, 101);
    // The centre is 50.5 because pixel 50 spans 50 to 51. Pixel 0 has its middle at 0.5, exactly
    // one radius away, where the black stop applies.
    r.fill(rect(0, 0, 101, 101), radial({50.5f, 50.5f}, 50, {{0, Color::white()}, {1, Color::rgb(0x000000)}}));
    EXPECT_GT(r.pixel(50, 50).r, 0.97f);
    EXPECT_LT(r.pixel(0, 50).r, 0.03f);
}

TEST(PaintBlend, ModesCombineLayersAsNamed) {
    const Color red = Color::rgb(0xff0000), blue = Color::rgb(0x0000ff);
    Canvas c(40, 40);
    c.fill(rect(0, 0, 20, 40), red);
    // Blue covers x 10 to 30 and red 0 to 20, so x = 15 is the overlap and x = 25 is blue alone.
    c.fill(rect(10, 0, 20, 40), blue, Blend::Under);  // behind the red
    EXPECT_EQ(c.pixel(15, 5).r, 1);
    EXPECT_EQ(c.pixel(25, 5).b, 1);

    c.fill(rect(0, 0, 40, 40), Color::rgb(0x00ff00), Blend::Atop);  // only where something is
    EXPECT_EQ(c.pixel(15, 5).g, 1);
    EXPECT_EQ(c.pixel(35, 5).a, 0);

    c.fill(rect(0, 0, 5, 40), Color::white(), Blend::Erase);
    EXPECT_EQ(c.pixel(2, 5).a, 0);

    c.fill(rect(0, 20, 40, 20), Color::white(), Blend::Mask);  // keeps only the bottom half
    EXPECT_EQ(c.pixel(15, 5).a, 0);
    EXPECT_EQ(c.pixel(15, 25).a, 1);
}

TEST(PaintShadow, FallsBehindAndBelowTheShape) {
    Canvas c(64, 64);
    c.fill(rect(20, 20, 20, 20), Color::white());
    c.dropShadow(0, 6, 6, {0, 0, 0, 0.5f});
    EXPECT_EQ(c.pixel(30, 30).r, 1);      // the shape itself is untouched
    // The square ends at y = 40, so row 44 is just past its lower edge, while row 14 is six above
    // its top.
    EXPECT_GT(c.pixel(30, 44).a, 0.1f);   // shadow below
    EXPECT_LT(c.pixel(30, 14).a, 0.05f);  // little above
}

TEST(PaintPicture, KeepsStraightAlphaAndSize) {
    Canvas c(8, 4);
    c.fill(rect(0, 0, 8, 4), {1, 0.5f, 0, 0.5f});
    const platform::Picture p = withSlices(c.toPicture("p"), 1, 2, 3, 1);
    ASSERT_EQ(p.width, 8);
    ASSERT_EQ(p.height, 4);
    ASSERT_EQ(p.rgba.size(), 8u * 4 * 4);
    // Full red at half alpha stays 255 in straight alpha; premultiplied bytes would hold about 128
    // here.
    EXPECT_EQ(p.rgba[0], 255);
    EXPECT_NEAR(p.rgba[1], 128, 1);
    EXPECT_NEAR(p.rgba[3], 128, 1);
    EXPECT_EQ(p.sliceT, 2);
}

}  // namespace
