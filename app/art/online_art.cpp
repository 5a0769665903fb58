// The online match's own pictures: 6 packs of 12 emoji (faces, then five sets of their own) and the place
// marks 1 to 4.
#include <cmath>
#include <string>

#include "app/art/art.h"
#include "app/art/art_cache.h"
#include "app/headless/text_raster.h"
#include "platform/device.h"
#include "platform/paint.h"
#include "platform/picture.h"

namespace app {
namespace {

using namespace platform::paint;
using platform::Color;

// Draws the online match's emoji and place marks from shapes in code. registerOnlineArt registers
// a name and a callback for each picture; an emoji callback runs emojiPicture, which splits the
// number into a pack and a position, paints the matching branch of a nested switch and leaves the
// face pack to facePicture. Place marks go through placePicture, which also draws on the shared
// text rasteriser. What gets drawn depends only on the number passed in. Coordinates assume a 128
// by 128 canvas and are mostly offsets from its centre.
constexpr int kSize = 128;

// A face of the free pack: the number picks the expression.
platform::Picture facePicture(int number) {
    // Eyes, mouth and drop are each chosen from this position in the pack, while the picture's
    // name keeps the full number.
    const int face = number % 12;
    Canvas c(kSize, kSize);
    const float cx = 64, cy = 64;
    c.fill(circle(cx, cy, 54),
           radial({cx - 16, cy - 20}, 80, lighter(Color::rgb(0xffcc33), 0.3f), darker(Color::rgb(0xffcc33), 0.15f)));
    const Color ink = Color::rgb(0x3a2a1a);
    // Eyes: open, closed arcs, or winking.
    if (face % 4 == 1) {
        c.fill(arc(cx - 20, cy - 10, 9, 4, -70, 70), ink);
        c.fill(arc(cx + 20, cy - 10, 9, 4, -70, 70), ink);
    } else {
        // Remainders 0, 2 and 3 land here and share the open left eye; only 2, as in face 6, swaps
        // the right one for a line.
        c.fill(ellipse(cx - 20, cy - 12, 6, 9), ink);
        if (face % 4 == 2)
            c.fill(line({cx + 12, cy - 12}, {cx + 28, cy - 12}, 4), ink);
        else
            c.fill(ellipse(cx + 20, cy - 12, 6, 9), ink);
    }
    // Mouth: smile, frown, open, flat, by the face number.
    switch (face % 3 + (face / 6) * 3) {
        // The first six faces cycle through cases 0 to 2 and the last six through 3 to 5: face 4
        // gives 1 + 0 = 1, face 10 gives 1 + 3 = 4.
        case 0:
            c.fill(arc(cx, cy + 6, 24, 6, 110, 250), ink);
            break;
        case 1:
            c.fill(arc(cx, cy + 40, 20, 6, -60, 60), ink);
            break;
        case 2:
            c.fill(ellipse(cx, cy + 24, 12, 14), ink);
            break;
        case 3:
            c.fill(line({cx - 18, cy + 24}, {cx + 18, cy + 24}, 6), ink);
            break;
        case 4:
            c.fill(arc(cx, cy + 2, 30, 8, 100, 260), ink);
            break;
        default:
            c.fill(ellipse(cx, cy + 26, 20, 8), ink);
            break;
    }
    if (face >= 9) c.fill(ellipse(cx + 36, cy - 28, 6, 10), Color::rgb(0x4fc3f7));  // a drop for the last three
    // emojiPicture returns this picture as it is, so the shadow and the name have to be added here
    // too. The shadow comes last so that it follows the finished face.
    c.dropShadow(0, 3, 4, Color{0, 0, 0, 0.35f});
    return c.toPicture("emoji_" + std::to_string(number));
}

// One emoji: pack 0 faces; packs 1 to 5 sets of their own (hearts, animals, fruit, party, weather).
platform::Picture emojiPicture(int number) {
    // The quotient picks the pack and the remainder the place in it: 29 gives pack 2 and n 5, the
    // panda. Packs 1 to 5 reduce n again to n % 6, so each subject or colour comes round twice, at
    // n and n + 6.
    const int pack = number / 12, n = number % 12;
    Canvas c(kSize, kSize);
    const float cx = 64, cy = 64;
    const Color ink = Color::rgb(0x3a2a1a);
    // Shades a disc from a light spot up and to the left, scaled with the radius: for r 40 the
    // spot lies 12 left and 14 up, and the gradient reaches 60.
    auto ball = [&c](float x, float y, float r, Color base) {
        c.fill(circle(x, y, r),
               radial({x - r * 0.3f, y - r * 0.35f}, r * 1.5f, lighter(base, 0.35f), darker(base, 0.15f)));
    };
    switch (pack) {
        case 1: {  // hearts: whole, broken, with a sparkle, two of them, in the colours of feelings
            static const Color colours[] = {Color::rgb(0xe53935), Color::rgb(0xf06292), Color::rgb(0x8e24aa),
                                            Color::rgb(0x1e88e5), Color::rgb(0x43a047), Color::rgb(0xfdd835)};
            // Both halves of the pack use the same six colours: n 0 to 5 are whole hearts, 6 to 11
            // broken ones.
            const Color base = colours[n % 6];
            // Two circles form the lobes and a triangle the point. The triangle's upper corners,
            // 47 out from the centre, lie almost on the circles' outer edge at that height, so the
            // outline runs on without a step.
            const Shape heart = unite(unite(circle(cx - 22, cy - 14, 27), circle(cx + 22, cy - 14, 27)),
                                      polygon({{cx - 47, cy - 4}, {cx + 47, cy - 4}, {cx, cy + 50}}));
            if (n / 6 == 0) {
                c.fill(heart, radial({cx - 20, cy - 30}, 90, lighter(base, 0.35f), darker(base, 0.2f)));
                c.fill(ellipse(cx - 24, cy - 22, 9, 6), Color{1, 1, 1, 0.6f});
            } else {
                // A zigzag band 8 wide at each bend. It starts just above the heart's edge and
                // ends level with its tip, so it parts the heart into two pieces.
                const Shape crack = polygon({{cx - 4, cy - 40},
                                             {cx + 8, cy - 14},
                                             {cx - 6, cy + 4},
                                             {cx + 6, cy + 50},
                                             {cx - 2, cy + 50},
                                             {cx - 14, cy + 4},
                                             {cx, cy - 14},
                                             {cx - 12, cy - 40}});
                // The crack is cut out of the shape, not painted over it, so it stays transparent
                // on whatever lies behind.
                c.fill(subtract(heart, crack),
                       radial({cx - 20, cy - 30}, 90, lighter(base, 0.35f), darker(base, 0.2f)));
            }
            break;
        }
        case 2: {  // animals: cat, bear, rabbit, frog, pig, panda, by the number
            static const Color furs[] = {Color::rgb(0xffb74d), Color::rgb(0x8d6e63), Color::rgb(0xeeeeee),
                                         Color::rgb(0x81c784), Color::rgb(0xf8bbd0), Color::rgb(0xfafafa)};
            // Indexes the fur table and selects every feature below, so the table's order and the
            // kind tests have to change together.
            const int kind = n % 6;
            const Color fur = furs[kind];
            if (kind == 0)  // pointed ears
                c.fill(unite(polygon({{cx - 48, cy - 6}, {cx - 40, cy - 58}, {cx - 10, cy - 34}}),
                             polygon({{cx + 48, cy - 6}, {cx + 40, cy - 58}, {cx + 10, cy - 34}})),
                       darker(fur, 0.1f));
            else if (kind == 2)  // long ears
                c.fill(unite(ellipse(cx - 20, cy - 46, 11, 30), ellipse(cx + 20, cy - 46, 11, 30)), darker(fur, 0.08f));
            else if (kind != 3)  // round ears
                c.fill(unite(circle(cx - 36, cy - 36, 17), circle(cx + 36, cy - 36, 17)),
                       kind == 5 ? Color::rgb(0x263238) : darker(fur, 0.15f));
            // Drawn after the ears so that the head covers their bases.
            ball(cx, cy + 6, 48, fur);
            if (kind == 3) {  // frog eyes on top
                // The frog's eye bumps go on after the head, so they sit over its upper edge. This
                // branch brings its own pupils and does not look at n.
                ball(cx - 24, cy - 34, 16, fur);
                ball(cx + 24, cy - 34, 16, fur);
                c.fill(circle(cx - 24, cy - 34, 7), ink);
                c.fill(circle(cx + 24, cy - 34, 7), ink);
            } else {
                if (kind == 5) {
                    c.fill(ellipse(cx - 20, cy - 2, 13, 16), Color::rgb(0x263238));
                    c.fill(ellipse(cx + 20, cy - 2, 13, 16), Color::rgb(0x263238));
                }
                // The panda's eyes lie on the dark patches just drawn, where the dark ink would
                // hardly show.
                const Color eye = kind == 5 ? Color::white() : ink;
                // In this branch the eyes are the only thing that sets n + 6 apart from n.
                if (n >= 6) {  // happy, closed eyes
                    c.fill(arc(cx - 20, cy + 2, 8, 4, 200, 340), eye);
                    c.fill(arc(cx + 20, cy + 2, 8, 4, 200, 340), eye);
                } else {
                    c.fill(circle(cx - 20, cy - 2, 6), eye);
                    c.fill(circle(cx + 20, cy - 2, 6), eye);
                }
            }
            if (kind == 4) {  // snout
                c.fill(ellipse(cx, cy + 22, 17, 12), darker(fur, 0.2f));
                c.fill(circle(cx - 6, cy + 22, 3), ink);
                c.fill(circle(cx + 6, cy + 22, 3), ink);
            } else {
                c.fill(ellipse(cx, cy + 16, 7, 5), kind == 3 ? darker(fur, 0.4f) : ink);
                c.fill(arc(cx, cy + 18, 12, 4, 20, 160), ink);
            }
            break;
        }
        case 3: {  // fruit: apple, orange, cherries, lemon, grapes, watermelon
            const int kind = n % 6;
            // Switches colours only, never outlines: n 0 is a red apple, n 6 a green one.
            const bool ripe = n < 6;
            switch (kind) {
                case 0:
                    ball(cx, cy + 8, 44, ripe ? Color::rgb(0xe53935) : Color::rgb(0x7cb342));
                    c.fill(line({cx, cy - 30}, {cx + 6, cy - 52}, 6), Color::rgb(0x6d4c41));
                    // The leaf turns about its own centre, so changing the angle does not move it.
                    c.fill(rotate(ellipse(cx + 20, cy - 44, 14, 7), cx + 20, cy - 44, -30), Color::rgb(0x43a047));
                    break;
                case 1:
                    ball(cx, cy + 4, 46, ripe ? Color::rgb(0xfb8c00) : Color::rgb(0xffca28));
                    c.fill(circle(cx, cy - 40, 6), Color::rgb(0x558b2f));
                    break;
                case 2:
                    // Both stems meet at the same upper point and are drawn before the cherries,
                    // which cover their lower ends.
                    c.fill(line({cx - 22, cy + 14}, {cx + 4, cy - 46}, 5), Color::rgb(0x558b2f));
                    c.fill(line({cx + 24, cy + 18}, {cx + 4, cy - 46}, 5), Color::rgb(0x558b2f));
                    ball(cx - 22, cy + 26, 24, ripe ? Color::rgb(0xc62828) : Color::rgb(0x6a1b9a));
                    ball(cx + 24, cy + 30, 24, ripe ? Color::rgb(0xc62828) : Color::rgb(0x6a1b9a));
                    break;
                case 3:
                    c.fill(ellipse(cx, cy, 50, 36), radial({cx - 16, cy - 14}, 80, Color::rgb(0xfff59d),
                                                           Color::rgb(ripe ? 0xfbc02d : 0x9ccc65)));
                    break;
                case 4:
                    for (int i = 0; i < 6; ++i) {
                        // Lays six grapes out in rows of three, two and one. Each row starts 12
                        // further right, half the spacing, which centres it under the one above: i
                        // 4 becomes row 1, col 1, at cx + 12, cy + 10. The spacing of 24 is less
                        // than the 28 diameter, so neighbours overlap.
                        const int row = i < 3 ? 0 : i < 5 ? 1 : 2;
                        const int col = i < 3 ? i : i < 5 ? i - 3 : 0;
                        const float x = cx - 24 + col * 24 + row * 12, y = cy - 14 + row * 24;
                        ball(x, y, 14, ripe ? Color::rgb(0x7b1fa2) : Color::rgb(0x9ccc65));
                    }
                    c.fill(line({cx, cy - 28}, {cx + 4, cy - 50}, 5), Color::rgb(0x6d4c41));
                    break;
                default: {
                    // The rectangle begins at the circle's centre line and keeps only the lower
                    // half. The flesh below repeats this with radius 48 in place of 56, which
                    // leaves a rind 8 wide along the curve and none along the flat cut.
                    const Shape slice = intersect(circle(cx, cy - 20, 56), rect(0, cy - 20, kSize, kSize));
                    c.fill(slice, Color::rgb(0x388e3c));
                    c.fill(intersect(circle(cx, cy - 20, 48), rect(0, cy - 20, kSize, kSize)),
                           ripe ? Color::rgb(0xef5350) : Color::rgb(0xffee58));
                    // Five seeds, 14 apart and centred on cx, with every other one 10 lower.
                    for (int i = 0; i < 5; ++i) c.fill(ellipse(cx - 28 + i * 14, cy + 4 + (i % 2) * 10, 3, 5), ink);
                    break;
                }
            }
            break;
        }
        case 4: {  // party: star, balloon, gift, crown, trophy, medal
            static const Color bright[] = {Color::rgb(0xffd54f), Color::rgb(0xef5350), Color::rgb(0x42a5f5),
                                           Color::rgb(0xab47bc), Color::rgb(0x26a69a), Color::rgb(0xff7043)};
            const int kind = n % 6;
            const Color base = bright[(n + kind) % 6];
            switch (kind) {
                case 0: {
                    std::vector<Point> star;
                    for (int i = 0; i < 10; ++i) {
                        // Ten corners, 36 degrees apart, alternate between radius 52 for the
                        // points and 22 for the notches. Starting at -90 puts the first point
                        // straight up, since y grows downwards: i 0 lands at 64, 16.
                        const float a = (i * 36 - 90) * 3.14159265f / 180, r = i % 2 ? 22.0f : 52.0f;
                        star.push_back({cx + r * std::cos(a), cy + 4 + r * std::sin(a)});
                    }
                    c.fill(polygon(star), radial({cx - 10, cy - 16}, 80, lighter(base, 0.4f), darker(base, 0.2f)));
                    break;
                }
                case 1:
                    c.fill(line({cx, cy + 34}, {cx - 6, cy + 60}, 3), Color::rgb(0x757575));
                    c.fill(ellipse(cx, cy - 6, 36, 44),
                           radial({cx - 12, cy - 24}, 70, lighter(base, 0.4f), darker(base, 0.2f)));
                    // The knot's tip reaches up to cy + 32, inside the balloon, whose lower edge
                    // is at cy + 38, so the two join.
                    c.fill(polygon({{cx - 6, cy + 40}, {cx + 6, cy + 40}, {cx, cy + 32}}), darker(base, 0.2f));
                    break;
                case 2:
                    c.fill(roundRect(cx - 44, cy - 16, 88, 66, 8),
                           radial({cx - 20, cy}, 90, lighter(base, 0.3f), darker(base, 0.2f)));
                    c.fill(roundRect(cx - 50, cy - 30, 100, 22, 6), darker(base, 0.1f));
                    // The ribbon is 80 high to run from the lid's top at cy - 30 to the box's
                    // bottom at cy + 50. A change to the box or lid has to be carried over here.
                    c.fill(rect(cx - 8, cy - 30, 16, 80), Color::rgb(0xfff176));
                    c.fill(unite(ellipse(cx - 16, cy - 40, 16, 10), ellipse(cx + 16, cy - 40, 16, 10)),
                           Color::rgb(0xfff176));
                    break;
                case 3:
                    c.fill(polygon({{cx - 48, cy + 30},
                                    {cx - 52, cy - 30},
                                    {cx - 24, cy - 4},
                                    {cx, cy - 44},
                                    {cx + 24, cy - 4},
                                    {cx + 52, cy - 30},
                                    {cx + 48, cy + 30}}),
                           radial({cx - 10, cy - 10}, 90, Color::rgb(0xfff59d), Color::rgb(0xf9a825)));
                    c.fill(circle(cx, cy + 12, 8), base);
                    break;
                case 4:
                    // Goes in first so that the cup covers the part of the arc and bar behind it.
                    c.fill(unite(arc(cx, cy - 20, 40, 8, 100, 260), rect(cx - 30, cy - 44, 60, 8)),
                           Color::rgb(0xf9a825));
                    c.fill(polygon({{cx - 30, cy - 44}, {cx + 30, cy - 44}, {cx + 16, cy + 10}, {cx - 16, cy + 10}}),
                           radial({cx - 10, cy - 30}, 70, Color::rgb(0xfff59d), Color::rgb(0xf9a825)));
                    c.fill(rect(cx - 6, cy + 10, 12, 22), Color::rgb(0xf9a825));
                    c.fill(roundRect(cx - 28, cy + 30, 56, 16, 4), Color::rgb(0x6d4c41));
                    break;
                default:
                    c.fill(polygon({{cx - 30, cy - 56}, {cx - 10, cy - 56}, {cx + 6, cy - 10}, {cx - 14, cy - 10}}),
                           base);
                    c.fill(polygon({{cx + 30, cy - 56}, {cx + 10, cy - 56}, {cx - 6, cy - 10}, {cx + 14, cy - 10}}),
                           darker(base, 0.2f));
                    // The disc comes after both ribbons to hide their lower ends. Their outermost
                    // corners lie about 31 from its centre, just within the radius of 32, so a
                    // smaller disc would let them show.
                    ball(cx, cy + 18, 32, Color::rgb(0xffca28));
                    c.fill(ring(cx, cy + 18, 24, 19), Color::rgb(0xf57f17));
                    break;
            }
            break;
        }
        case 5: {  // weather: sun, cloud, rain, snow, lightning, moon
            const int kind = n % 6;
            const bool night = n >= 6;
            // Three puffs over a rounded bar. The bar runs from cx - 46 to cx + 48, exactly the
            // outer edges of the left and right puffs, which gives a flat base at cy + dy + 22.
            // Callers use dy to place that base.
            auto cloud = [&c, cx, cy](float dy, Color col) {
                c.fill(unite(unite(circle(cx - 24, cy + dy, 22), circle(cx + 2, cy - 14 + dy, 28)),
                             unite(circle(cx + 28, cy + dy, 20), roundRect(cx - 46, cy + dy, 94, 22, 11))),
                       col);
            };
            // Used for the clouds of kinds 1 to 3; the lightning cloud has a fixed, darker grey of
            // its own.
            const Color grey = night ? Color::rgb(0x90a4ae) : Color::rgb(0xeceff1);
            switch (kind) {
                case 0:
                    for (int i = 0; i < 8; ++i) {
                        // Eight rays at 45 degree steps, from 36 to 56 out from the centre. The
                        // disc drawn afterwards has radius 30, so the rays stay clear of it.
                        const float a = i * 45 * 3.14159265f / 180;
                        c.fill(line({cx + 36 * std::cos(a), cy + 36 * std::sin(a)},
                                    {cx + 56 * std::cos(a), cy + 56 * std::sin(a)}, 7),
                               Color::rgb(0xffb300));
                    }
                    ball(cx, cy, 30, night ? Color::rgb(0xff7043) : Color::rgb(0xffd54f));
                    break;
                case 1:
                    ball(cx + 20, cy - 20, 24, Color::rgb(0xffd54f));
                    cloud(8, grey);
                    break;
                case 2:
                    // Raises the cloud's base to cy + 10, above the drops that start at cy + 20.
                    cloud(-12, grey);
                    for (int i = 0; i < 3; ++i)
                        c.fill(line({cx - 24 + i * 24.0f, cy + 20}, {cx - 32 + i * 24.0f, cy + 44}, 6),
                               Color::rgb(0x42a5f5));
                    break;
                case 3:
                    cloud(-12, grey);
                    for (int i = 0; i < 3; ++i)
                        c.fill(circle(cx - 24 + i * 24.0f, cy + 34 + (i % 2) * 10, 6), Color::white());
                    break;
                case 4:
                    // Raised further than for rain, to a base at cy + 6, because the bolt starts
                    // at cy + 8 and needs the height down to cy + 60.
                    cloud(-16, Color::rgb(0x78909c));
                    c.fill(polygon({{cx + 2, cy + 8},
                                    {cx - 16, cy + 36},
                                    {cx - 2, cy + 36},
                                    {cx - 10, cy + 60},
                                    {cx + 18, cy + 26},
                                    {cx + 4, cy + 26},
                                    {cx + 14, cy + 8}}),
                           Color::rgb(0xffee58));
                    break;
                default:
                    // Taking a smaller circle, shifted right and up, out of the disc leaves a
                    // crescent that is thickest at the lower left.
                    c.fill(subtract(circle(cx, cy, 44), circle(cx + 24, cy - 14, 38)),
                           radial({cx - 20, cy}, 70, Color::rgb(0xfff9c4), Color::rgb(0xfdd835)));
                    if (night) c.fill(circle(cx + 30, cy + 30, 5), Color::rgb(0xfff9c4));
                    break;
            }
            break;
        }
        default:
            // Pack 0 ends up here. The canvas made above is dropped, and so are the shadow and
            // name below, because facePicture supplies its own.
            return facePicture(number);
    }
    // Shared ending for packs 1 to 5: each case only paints and breaks, so the shadow is cast by
    // the whole drawing.
    c.dropShadow(0, 3, 4, Color{0, 0, 0, 0.35f});
    return c.toPicture("emoji_" + std::to_string(number));
}

// Expects place to be 1 to 4: it indexes both four-entry tables as place - 1 with no check of its
// own, and registerOnlineArt passes just those values.
platform::Picture placePicture(int place) {
    static const Color medals[] = {Color::rgb(0xffd54f), Color::rgb(0xcfd8dc), Color::rgb(0xd7a26b),
                                   Color::rgb(0x90a4ae)};
    Canvas c(kSize, kSize);
    c.fill(circle(64, 64, 50), radial({50, 46}, 80, lighter(medals[place - 1], 0.4f), darker(medals[place - 1], 0.2f)));
    c.fill(ring(64, 64, 50, 43), darker(medals[place - 1], 0.35f));
    // The place written out ("1st"), as a player reads it.
    static const char* const kNames[] = {"1st", "2nd", "3rd", "4th"};
    const TextBitmap text = TextRaster::shared().render(kNames[place - 1], 42, true, 100, 60, TextAlignH::Center);
    // The 100 by 60 text box is centred on the canvas, with margins of 14 at the sides and 34
    // above and below. The bitmap's own origin is then added to find its top left pixel.
    const int left = 14 + text.originX, top = 34 + text.originY;
    const Color ink = Color::rgb(0x4e342e);
    // Paints the text by filling the whole canvas with a function that gives a colour for each
    // point. It holds text by reference, so it must not be used after this function returns.
    c.fill(rect(0, 0, kSize, kSize), Fill{[&text, left, top, ink](float x, float y) {
               const int px = static_cast<int>(x) - left, py = static_cast<int>(y) - top;
               // Points outside the bitmap come out fully transparent, which leaves the medal as
               // it was and keeps the index below within the bitmap.
               if (px < 0 || py < 0 || px >= text.width || py >= text.height) return Color{0, 0, 0, 0};
               // The bitmap is read row by row, and its coverage of 0 to 255 becomes opacity: 255
               // gives solid ink, 51 gives 0.2, which keeps the letters' edges smooth.
               return withAlpha(ink, text.fill[static_cast<size_t>(py) * text.width + px] / 255.0f);
           }});
    return c.toPicture("place_" + std::to_string(place));
}

}  // namespace

// Lies outside the unnamed namespace so that other code can ask for an emoji by number. The
// drawing functions build the same string themselves, so a new prefix has to be changed there too.
std::string emojiPictureName(int number) { return "emoji_" + std::to_string(number); }

// The 72 is 6 packs of 12, so a further pack needs both a higher limit here and a new case in
// emojiPicture; without the case its numbers would draw faces. The callbacks capture the number by
// value, because the loop variable has moved on by the time a later call runs.
void registerOnlineArt(platform::Device& device) {
    // Made once per process and shared by every device (tests and scenarios run several).
    for (int n = 0; n < 72; ++n)
        addCachedPicture(device.pictures(), emojiPictureName(n), [n] { return emojiPicture(n); });
    // Places count from 1, matching the names and the place - 1 lookups in placePicture.
    for (int p = 1; p <= 4; ++p)
        addCachedPicture(device.pictures(), "place_" + std::to_string(p), [p] { return placePicture(p); });
}

}  // namespace app
