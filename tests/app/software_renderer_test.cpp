// The software renderer: pictures, order, fills, rotation, nine-slice, looks and text, by pixels.
#include "app/headless/software_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/headless/text_raster.h"
#include "platform/paint.h"
#include "platform/picture.h"

namespace {

using platform::Color;
using platform::DrawItem;
using platform::FillMethod;
using platform::Picture;
using platform::Rect;

// Renders at a tenth of the canvas: 108 x 192 pixels, one pixel per ten canvas units.
struct Frame {
    // RGBA bytes, row after row, filled once by the constructor. Pointers from at() lead into this
    // buffer and last only as long as the Frame.
    std::vector<unsigned char> px;
    int w = 108, h = 192;
    explicit Frame(const std::vector<DrawItem>& items, int width = 108, int height = 192) : w(width), h(height) {
        app::SoftwareRenderer r;
        // Mid grey reads back as 128 in each colour channel, which is how the tests recognise a
        // spot where nothing was drawn.
        r.background = Color::rgb(0x808080);
        r.render(items, w, h, px);
    }
    // The pixel at canvas position (x, y).
    const unsigned char* at(float x, float y) const {
        // Scales canvas units to pixels: at 108 by 192, (400, 600) becomes column 40, row 60. This
        // holds only when the canvas fills the frame, and x must stay below 1080 and y below 1920,
        // or the index leaves the row or the buffer.
        const int px_ = static_cast<int>(x * w / 1080), py = static_cast<int>(y * h / 1920);
        return &px[(static_cast<size_t>(py) * w + px_) * 4];
    }
    // The tolerance applies to each channel separately and leaves room for rounding and blending;
    // alpha is not compared.
    bool isRgb(float x, float y, int r, int g, int b, int tol = 8) const {
        const unsigned char* p = at(x, y);
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
};

Picture solidPicture(Color c, int w = 16, int h = 16) {
    platform::paint::Canvas canvas(w, h);
    canvas.clear(c);
    return canvas.toPicture("solid");
}

// The item keeps only the pointer, so the picture must outlive the rendering. A null picture gives
// a plain rectangle in the tint colour.
DrawItem image(Rect r, const Picture* p, Color tint = Color::white()) {
    DrawItem d;
    d.kind = DrawItem::Kind::Image;
    d.rect = r;
    d.picture = p;
    d.color = tint;
    return d;
}

TEST(SoftwareRenderer, RedPictureDrawsRedInsideItsRectOnly) {
    const Picture red = solidPicture(Color::rgb(0xff0000));
    // The rectangle spans x 200 to 600 and y 400 to 800; the two grey probes lie 100 units beyond
    // its left and right edges.
    const Frame f({image({200, 400, 400, 400}, &red)});
    EXPECT_TRUE(f.isRgb(400, 600, 255, 0, 0));
    EXPECT_TRUE(f.isRgb(100, 600, 128, 128, 128));
    EXPECT_TRUE(f.isRgb(700, 600, 128, 128, 128));
    ASSERT_EQ(f.px.size(), 108u * 192 * 4);
    EXPECT_EQ(f.px[3], 255);
}

TEST(SoftwareRenderer, PlainRectangleTintAndTransparency) {
    const Frame f({image({0, 0, 1080, 400}, nullptr, Color::rgb(0x00ff00)),
                   image({0, 0, 1080, 400}, nullptr, Color::rgb(0x0000ff, 0.5f))});
    // Half-transparent blue over opaque green leaves half of each: 0, 127.5, 127.5.
    EXPECT_TRUE(f.isRgb(500, 200, 0, 128, 128, 3));
}

TEST(SoftwareRenderer, LaterItemsDrawOverEarlierOnes) {
    const Picture red = solidPicture(Color::rgb(0xff0000)), blue = solidPicture(Color::rgb(0x0000ff));
    // The squares overlap from 300 to 500 on both axes, so (400, 400) shows which one was drawn
    // last.
    const Frame f({image({100, 100, 400, 400}, &red), image({300, 300, 400, 400}, &blue)});
    EXPECT_TRUE(f.isRgb(200, 200, 255, 0, 0));
    EXPECT_TRUE(f.isRgb(400, 400, 0, 0, 255));
    EXPECT_TRUE(f.isRgb(600, 600, 0, 0, 255));
}

// Where each fill method shows the picture: catches a fill from the wrong side or direction.
TEST(SoftwareRenderer, FillMethodsShowTheirPart) {
    // The picture covers 200 to 800 on both axes, with its centre at (500, 500). A quarter turn
    // clockwise from the top fills the upper right, so (650, 350) shows and (350, 350) does not;
    // three quarters leave only the upper left hidden.
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        bool clockwise;
        float shownX, shownY, hiddenX, hiddenY;
    } cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0.5f, true, 300, 500, 700, 500},
        {"vertical from the bottom", FillMethod::Vertical, 0.5f, true, 500, 700, 500, 300},
        {"radial clockwise from the top", FillMethod::Radial360, 0.25f, true, 650, 350, 350, 350},
        {"radial counter-clockwise", FillMethod::Radial360, 0.25f, false, 350, 350, 650, 350},
        {"radial three quarters", FillMethod::Radial360, 0.75f, true, 350, 650, 350, 350},
        {"empty", FillMethod::Horizontal, 0, true, -1, -1, 500, 500},
    };
    const Picture red = solidPicture(Color::rgb(0xff0000));
    for (const Case& c : cases) {
        DrawItem d = image({200, 200, 600, 600}, &red);
        d.fillMethod = c.method, d.fillAmount = c.amount, d.clockwise = c.clockwise;
        const Frame f({d});
        // A negative shownX marks a case where no part of the picture is visible.
        if (c.shownX >= 0) {
            EXPECT_TRUE(f.isRgb(c.shownX, c.shownY, 255, 0, 0)) << c.name;
        }
        EXPECT_TRUE(f.isRgb(c.hiddenX, c.hiddenY, 128, 128, 128)) << c.name;
    }
}

TEST(SoftwareRenderer, RotationTurnsClockwiseAboutTheCentre) {
    const Picture red = solidPicture(Color::rgb(0xff0000));
    // A wide bar with a blue right end, turned a quarter clockwise: it stands up, blue at the bottom.
    platform::paint::Canvas bar(40, 4);
    bar.clear(Color::rgb(0xff0000));
    bar.fill(platform::paint::rect(30, 0, 10, 4), Color::rgb(0x0000ff));
    const Picture pic = bar.toPicture("bar");
    // The bar is centred on (540, 960). Turned upright, it spans y 560 to 1360, and its blue last
    // quarter takes y 1160 to 1360. Turning the wrong way would put blue at the top and fail both
    // colour probes.
    DrawItem d = image({140, 860, 800, 200}, &pic);
    d.rotation = 90;
    const Frame f({d});
    EXPECT_TRUE(f.isRgb(540, 700, 255, 0, 0));
    EXPECT_TRUE(f.isRgb(540, 1300, 0, 0, 255));
    EXPECT_TRUE(f.isRgb(250, 960, 128, 128, 128));  // where the unturned bar would be
}

TEST(SoftwareRenderer, NineSliceBordersKeepTheirSize) {
    // 16x16: a 4-pixel red frame round a blue middle.
    platform::paint::Canvas c(16, 16);
    c.clear(Color::rgb(0xff0000));
    c.fill(platform::paint::rect(4, 4, 8, 8), Color::rgb(0x0000ff));
    const Picture framed = platform::paint::withSlices(c.toPicture("framed"), 4, 4, 4, 4);
    // Drawn 800 canvas units wide at a scale of one: the border stays 4 units, not 200.
    std::vector<DrawItem> items = {image({100, 100, 800, 800}, &framed)};
    app::SoftwareRenderer r;
    std::vector<unsigned char> px;
    // Rendered at full size, one pixel per canvas unit, because a border of 4 units would be lost
    // at a tenth of the scale.
    r.render(items, 1080, 1920, px);
    auto rgb = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 1080 + x) * 4]; };
    EXPECT_GT(rgb(102, 500)[0], 200);  // inside the left border
    EXPECT_GT(rgb(300, 500)[2], 200);  // the middle
    EXPECT_GT(rgb(500, 102)[0], 200);
    EXPECT_GT(rgb(500, 500)[2], 200);
}

TEST(SoftwareRenderer, PressedIsSmallerAndDarkerDimmedIsDarker) {
    const Picture white = solidPicture(Color::white());
    DrawItem normal = image({100, 100, 800, 800}, &white), pressed = normal, dimmed = normal;
    pressed.pressed = true;
    dimmed.dimmed = true;
    const Frame fn({normal}), fp({pressed}), fd({dimmed});
    EXPECT_GT(fn.at(500, 500)[0], 250);
    EXPECT_LT(fp.at(500, 500)[0], 230);
    // At this scale x = 105 falls in pixel column 10, the first one the unpressed picture covers,
    // so grey there proves that it shrank.
    EXPECT_TRUE(fp.isRgb(105, 500, 128, 128, 128));  // the edge moved inwards
    EXPECT_LT(fd.at(500, 500)[0], 230);
}

TEST(SoftwareRenderer, PreserveAspectFitsThePicture) {
    const Picture wide = solidPicture(Color::rgb(0xff0000), 40, 10);
    // A 40 by 10 picture in an 800 by 800 box scales by 20 to 800 by 200, centred at y 860 to
    // 1060. The probe at y = 700 is inside the box but outside that strip.
    DrawItem d = image({140, 560, 800, 800}, &wide);
    d.preserveAspect = true;
    const Frame f({d});
    EXPECT_TRUE(f.isRgb(540, 960, 255, 0, 0));
    EXPECT_TRUE(f.isRgb(540, 700, 128, 128, 128));  // above the fitted strip
}

TEST(SoftwareRenderer, CanvasIsLetterboxedInAnyShape) {
    const Frame f({image({0, 0, 1080, 1920}, nullptr, Color::rgb(0xffffff))}, 400, 200);
    // 200 high: the canvas is 112.5 wide in the middle, black bars either side.
    const unsigned char* left = &f.px[(100 * 400 + 20) * 4];
    const unsigned char* mid = &f.px[(100 * 400 + 200) * 4];
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(mid[0], 255);
}

DrawItem text(Rect r, std::string_view s, float size = 60) {
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.rect = r;
    d.text = s;
    d.fontSize = size;
    d.color = Color::rgb(0x000000);
    return d;
}

// Counts dark pixels of a full-size frame inside and outside a canvas rectangle.
std::pair<int, int> darkPixels(const std::vector<DrawItem>& items, Rect inside) {
    app::SoftwareRenderer r;
    r.background = Color::white();
    std::vector<unsigned char> px;
    // At full size pixel and canvas coordinates are the same, so x and y can be tested against the
    // rectangle unscaled.
    r.render(items, 1080, 1920, px);
    int in = 0, out = 0;
    // Only the red byte is compared, which is enough for black text on white; pale edge pixels of
    // the glyphs stay above 100 and are not counted.
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x)
            if (px[(static_cast<size_t>(y) * 1080 + x) * 4] < 100) (inside.contains(float(x), float(y)) ? in : out)++;
    return {in, out};
}

TEST(SoftwareRendererText, DrawsDarkPixelsInsideItsRect) {
    // The skip returns from the test at once, so a machine without the fonts reports it as skipped
    // instead of failed.
    if (!app::TextRaster::shared().available()) GTEST_SKIP() << "DejaVu fonts not installed";
    const Rect r{100, 800, 880, 120};
    const auto [in, out] = darkPixels({text(r, "Hello Ludo")}, r);
    EXPECT_GT(in, 500);
    EXPECT_EQ(out, 0);
}

TEST(SoftwareRendererText, WrapsToTheWidthAndCentresVertically) {
    if (!app::TextRaster::shared().available()) GTEST_SKIP() << "DejaVu fonts not installed";
    const auto lines = app::TextRaster::shared().wrap("one two three four five six seven", 60, false, 300);
    ASSERT_GT(lines.size(), 2u);
    // The extra half unit allows for rounding in the measured widths.
    for (const auto& l : lines) EXPECT_LE(l.width, 300.5f);
    // A long word alone still breaks inside the width.
    for (const auto& l : app::TextRaster::shared().wrap("abcdefghijklmnopqrstuvwxyz", 60, true, 200))
        EXPECT_LE(l.width, 200.5f);
    // Three lines in a tall box sit around its middle, not at its top.
    const Rect box{300, 200, 300, 1400};
    // The box is centred at y = 900, and so is the checked band, 650 to 1150. Text starting at the
    // top of the box, near y = 200, would count as outside.
    const auto [in, out] = darkPixels({text(box, "one two three four five six seven")}, Rect{300, 650, 300, 500});
    EXPECT_GT(in, 500);
    EXPECT_EQ(out, 0);
}

TEST(SoftwareRendererText, AlignmentMovesTheLine) {
    if (!app::TextRaster::shared().available()) GTEST_SKIP() << "DejaVu fonts not installed";
    const Rect r{100, 800, 880, 120};
    DrawItem left = text(r, "Hi"), right = text(r, "Hi");
    left.align = platform::TextAlign::Left;
    right.align = platform::TextAlign::Right;
    // Each check allows only the 200 units at one end of the rectangle, which runs from 100 to
    // 980. A line left in the centre, near x = 540, would put dark pixels outside both.
    EXPECT_EQ(darkPixels({left}, Rect{100, 800, 200, 120}).second, 0);
    EXPECT_EQ(darkPixels({right}, Rect{780, 800, 200, 120}).second, 0);
}

TEST(SoftwareRendererText, PasswordFieldsShowDotsAndPlaceholdersFade) {
    if (!app::TextRaster::shared().available()) GTEST_SKIP() << "DejaVu fonts not installed";
    const Rect r{100, 800, 880, 120};
    DrawItem secret = text(r, "WWWWWW");
    secret.kind = DrawItem::Kind::TextField;
    secret.password = true;
    // Copied from secret, so the two fields differ only in the password flag and the counts can be
    // compared.
    DrawItem plain = secret;
    plain.password = false;
    EXPECT_LT(darkPixels({secret}, r).first, darkPixels({plain}, r).first / 2);  // dots are far smaller than Ws

    DrawItem hint = plain;
    hint.placeholder = true;
    EXPECT_LT(darkPixels({hint}, r).first, darkPixels({plain}, r).first / 4);  // drawn faded: few pixels stay dark
}

TEST(SoftwareRendererText, OutlineSurroundsTheGlyphs) {
    if (!app::TextRaster::shared().available()) GTEST_SKIP() << "DejaVu fonts not installed";
    const auto bm = app::TextRaster::shared().render("O", 80, true, 200, 100, app::TextAlignH::Center, 4);
    // Must hold before the loop, which reads the outline with indexes taken from the fill.
    ASSERT_FALSE(bm.outline.empty());
    int fill = 0, band = 0;
    // Counts the pixels that are more than half covered in each map.
    for (size_t i = 0; i < bm.fill.size(); ++i) fill += bm.fill[i] > 128, band += bm.outline[i] > 128;
    EXPECT_GT(band, fill);
}

TEST(TextRaster, DecodesUtf8AndReplacesBadBytes) {
    // C3 A9 is the two-byte form of U+00E9: 3 * 64 + 41 = 233. E2 80 A2 is the three-byte form of
    // U+2022.
    EXPECT_EQ(app::decodeUtf8("a\xC3\xA9\xE2\x80\xA2"), (std::vector<char32_t>{U'a', U'\u00e9', U'\u2022'}));
    // C3 announces a second byte, but the text ends there, so the cut-off sequence gives one
    // replacement character.
    EXPECT_EQ(app::decodeUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
    // 80 can only continue a sequence. Alone it is replaced, and decoding goes on with the next
    // byte, so the z survives.
    EXPECT_EQ(app::decodeUtf8("\x80z"), (std::vector<char32_t>{0xFFFD, U'z'}));
}

}  // namespace
