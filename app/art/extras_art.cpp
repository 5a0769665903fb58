// Pictures of the settings, themes, shops, friends and ad screens: their icons, and the two board
// themes (a recoloured background and board, and their own pawn tokens).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/art/art.h"
#include "app/art/art_cache.h"
#include "app/art/art_names.h"
#include "app/art/common_art_parts.h"
#include "app/art/palette.h"
#include "platform/device.h"
#include "platform/paint.h"
#include "platform/picture.h"

namespace app {
namespace {

using namespace platform::paint;
using platform::Color;
using platform::Picture;

// Draws white icons for several screens and builds the pictures of board themes 1 and 2. Icons and
// pawns are painted from shapes, while themed backgrounds and boards are recoloured pixel by pixel
// from pictures that already exist. registerExtrasArt ties this together: its closures fetch a
// base picture, pass it through mapPixels with a colour rule, and store the result under the name
// themedPicture gives. Code that looks up themed art needs that same name.
constexpr Color kInk = Color::white();

// The shadow is added after `draw` returns, so it is based on the finished icon with its holes
// already cut.
Picture icon(const char* name, void (*draw)(Canvas&)) {
    Canvas c(128, 128);
    draw(c);
    detail::softShadow(c, 3, 6, 0.4f);
    return c.toPicture(name);
}

void vibrationOff(Canvas& c) {
    const Shape phone = subtract(roundRect(42, 18, 44, 92, 10), roundRect(50, 28, 28, 66, 4));
    const Shape slash = line({24, 24}, {104, 104}, 11);
    // Phone and slash have the same colour, so a slash widened by 6 pixels is cut from the phone
    // first; the gap keeps the two apart.
    c.fill(subtract(phone, grow(slash, 6)), kInk);
    c.fill(slash, kInk);
}

void themeBrush(Canvas& c) {
    c.fill(subtract(circle(64, 64, 46), circle(84, 84, 16)), kInk);
    for (const Point p : {Point{44, 50}, Point{64, 38}, Point{86, 50}, Point{44, 76}})
        c.fill(circle(p.x, p.y, 8), kInk, Blend::Erase);
}

void shopBag(Canvas& c) {
    c.fill(roundRect(24, 46, 80, 64, 10), kInk);
    // The handle is centred on the bag's top edge, y = 46, and its arc runs from 270 through zero
    // to 90, the half above the bag.
    c.fill(arc(64, 46, 20, 8, 270, 90), kInk);
    c.fill(circle(48, 62, 5), kInk, Blend::Erase);
    c.fill(circle(80, 62, 5), kInk, Blend::Erase);
}

void videoCamera(Canvas& c) {
    c.fill(roundRect(14, 36, 70, 56, 10), kInk);
    c.fill(polygon({{88, 64}, {114, 42}, {114, 86}}), kInk);
    // The play mark is a hole, so it must be erased after the body is filled.
    c.fill(polygon({{38, 50}, {62, 64}, {38, 78}}), kInk, Blend::Erase);
}

void trash(Canvas& c) {
    c.fill(roundRect(26, 28, 76, 12, 4), kInk);
    c.fill(roundRect(52, 18, 24, 14, 4), kInk);
    c.fill(polygon({{32, 46}, {96, 46}, {90, 110}, {38, 110}}), kInk);
    for (float x : {50.0f, 64.0f, 78.0f}) c.fill(line({x, 56}, {x, 100}, 6), kInk, Blend::Erase);
}

void check(Canvas& c) { c.fill(unite(line({28, 66}, {54, 92}, 16), line({54, 92}, {102, 38}, 16)), kInk); }

void gift(Canvas& c) {
    c.fill(roundRect(22, 54, 84, 56, 8), kInk);
    c.fill(roundRect(16, 40, 96, 18, 6), kInk);
    // The ribbon gap runs from the lid's top at 40 to the box's bottom at 110 and so splits both.
    c.fill(rect(58, 40, 12, 70), kInk, Blend::Erase);
    c.fill(ellipse(50, 32, 14, 9), kInk);
    c.fill(ellipse(78, 32, 14, 9), kInk);
}

// --- themes ---

// The background in two tones of the theme, by the brightness of each pixel (its rays stay).
Color duotone(Color c, Color dark, Color light) {
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // Brightness 0.03 or less gives `dark` and 0.35 or more gives `light`. A pixel at 0.19 gives
    // 0.16 / 0.32 = 0.5, an even mix.
    const Color m = mix(dark, light, std::clamp((y - 0.03f) / 0.32f, 0.0f, 1.0f));
    return {m.r, m.g, m.b, c.a};
}

// Works on a copy, so the shared source stays unchanged and its other fields carry over. The alpha
// byte is not written back, so any alpha `f` returns is ignored.
Picture mapPixels(const Picture& base, const std::string& name, const std::function<Color(Color)>& f) {
    Picture p = base;
    p.name = name;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const Color in{p.rgba[i] / 255.0f, p.rgba[i + 1] / 255.0f, p.rgba[i + 2] / 255.0f, p.rgba[i + 3] / 255.0f};
        const Color out = f(in);
        // `f` must return channels between 0 and 1; a larger value would wrap round in the cast to
        // a byte.
        p.rgba[i] = static_cast<uint8_t>(std::lround(out.r * 255));
        p.rgba[i + 1] = static_cast<uint8_t>(std::lround(out.g * 255));
        p.rgba[i + 2] = static_cast<uint8_t>(std::lround(out.b * 255));
    }
    return p;
}

// The board keeps its player colours; its white track and grey lines take the theme's tint.
Color tintNeutrals(Color c, Color tint, Color lines) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    // Black has hi = 0 and counts as neutral, which also avoids dividing by zero.
    const float sat = hi > 0 ? (hi - lo) / hi : 0;
    // Pure greys are fully tinted, and from a saturation of one third the colour is kept. For
    // (0.9, 0.9, 0.75) the saturation is about 0.167, so the tint is applied at half strength.
    const float neutral = std::clamp(1 - sat * 3, 0.0f, 1.0f);
    // Among neutrals the brightness decides: 0.4 or darker takes the line colour, 1.0 the track
    // colour, and 0.7 lies halfway.
    const Color target = mix(lines, tint, std::clamp((hi - 0.4f) / 0.6f, 0.0f, 1.0f));
    return mix(c, {target.r, target.g, target.b, c.a}, neutral);
}

struct ThemeLook {
    Color dark, light;   // background
    Color track, lines;  // board
};
// Indexed by theme number; slot 0 is an empty filler, as the unthemed look uses the base pictures.
constexpr ThemeLook kThemes[3] = {
    {},
    {Color::rgb(0x062a33), Color::rgb(0x2aa39b), Color::rgb(0xe6fbf4), Color::rgb(0x2f6f68)},  // 1: lagoon
    {Color::rgb(0x2a160a), Color::rgb(0xb07a3e), Color::rgb(0xf6e2bf), Color::rgb(0x7a4a22)},  // 2: timber
};

// Theme 1's token: a checker disc with a star; theme 2's: a cut gem. `t` gives the colour.
Picture themedPawn(int theme, const std::string& name, const palette::Tones& t) {
    Canvas c(128, 128);
    // Any theme other than 1 gets the gem.
    if (theme == 1) {
        // The same ellipse 10 pixels lower and darker serves as the disc's side, so it has to be
        // painted before the top.
        c.fill(ellipse(64, 76, 46, 30), t.dark);
        c.fill(ellipse(64, 66, 46, 30), radial({50, 52}, 60, {{0, t.light}, {0.5f, t.base}, {1, t.dark}}));
        c.fill(outline(ellipse(64, 66, 36, 22), 3), withAlpha(t.light, 0.8f));
        c.fill(polygon(starPoints(64, 66, 18, 8, 5)), palette::kGoldLight);
    } else {
        const std::vector<Point> gem = regularPoints(64, 64, 50, 6, 0);
        c.fill(polygon(gem), linear({20, 20}, {108, 108}, t.light, t.dark));
        c.fill(polygon(regularPoints(64, 64, 28, 6, 0)), radial({56, 54}, 34, lighter(t.light, 0.3f), t.base));
        // Facet lines run from the corners to the centre across the inner hexagon, and the outline
        // drawn next covers their outer ends.
        for (const Point p : gem) c.fill(line(p, {64, 64}, 2.5f), withAlpha(t.light, 0.55f));
        c.fill(outline(polygon(gem), 3), darker(t.dark, 0.3f));
    }
    detail::softShadow(c, 4, 7, 0.45f);
    return c.toPicture(name);
}

}  // namespace

// "board_offline" with theme 2 becomes "board_offline_theme2"; any number but 1 or 2 returns the
// base name, so callers fall back to the ordinary picture.
std::string themedPicture(const std::string& base, int theme) {
    return theme == 1 || theme == 2 ? base + "_theme" + std::to_string(theme) : base;
}

void registerExtrasArt(platform::Device& device) {
    platform::PictureBank& bank = device.pictures();
    addCachedPicture(bank, "icon_vibration_off", [] { return icon("icon_vibration_off", vibrationOff); });
    addCachedPicture(bank, "icon_theme", [] { return icon("icon_theme", themeBrush); });
    addCachedPicture(bank, "icon_shop", [] { return icon("icon_shop", shopBag); });
    addCachedPicture(bank, "icon_video", [] { return icon("icon_video", videoCamera); });
    addCachedPicture(bank, "icon_trash", [] { return icon("icon_trash", trash); });
    addCachedPicture(bank, "icon_check", [] { return icon("icon_check", check); });
    addCachedPicture(bank, "icon_gift", [] { return icon("icon_gift", gift); });

    // A further theme needs more than a new bound here: kThemes, the test in themedPicture and the
    // branch in themedPawn also depend on the number.
    for (int theme = 1; theme <= 2; ++theme) {
        const ThemeLook look = kThemes[theme];
        // Made from the process-wide art, so that any thread may make it.
        auto recolour = [&bank](const std::string& base, const std::string& name, std::function<Color(Color)> f) {
            addCachedPicture(bank, name, [base, name, f] {
                platform::PictureRef src = cachedPicture(base);
                // If the source picture is not available, the result is an empty Picture instead
                // of a null dereference.
                return src ? mapPixels(*src, name, f) : Picture{};
            });
        };
        recolour(art::kBackground, themedPicture(art::kBackground, theme),
                 [look](Color c) { return duotone(c, look.dark, look.light); });
        for (const char* board : {"board_offline", art::kOnlineBoard})
            recolour(board, themedPicture(board, theme),
                     [look](Color c) { return tintNeutrals(c, look.track, look.lines); });
        // `k` indexes both kPlayerColours and kPlayers, so the two tables must list the players in
        // the same order.
        for (int k = 0; k < 4; ++k) {
            const std::string name = themedPicture(art::pawn(art::kPlayerColours[k]), theme);
            addCachedPicture(bank, name, [theme, name, k] { return themedPawn(theme, name, palette::kPlayers[k]); });
        }
        const std::string white = themedPicture(art::kPawnWhite, theme);
        // The white pawn lies outside the four player colours, so its tones are built here and
        // copied into the closure.
        const palette::Tones whiteTones{Color::white(), Color::rgb(0xe8e8e8), Color::rgb(0x9a9a9a)};
        addCachedPicture(bank, white, [theme, white, whiteTones] { return themedPawn(theme, white, whiteTones); });
    }
}

}  // namespace app
