// Draws the draw list with SDL_Renderer; the looks follow app/headless/draw_style.h.
#include "app/window/window_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>

#include "app/headless/draw_style.h"
#include "app/headless/text_raster.h"
#include "platform/picture.h"
#include "platform/text_fit.h"

namespace app {

namespace {

using platform::DrawItem;
using platform::FillMethod;
using platform::Picture;
using platform::Rect;

// Turns a draw list into SDL_Renderer calls, one item after another, so later items cover earlier
// ones. Each draw first works out the scale and offsets that fit the canvas to the output, and the
// image, text and pointer conversions all use them. Images are cut into pieces for slice borders
// and fills, or become a triangle fan for a radial fill. Pictures and rendered strings are cached
// as textures stamped with the frame that last used them, and entries idle for more than this many
// frames are destroyed. Fonts stay open until the destructor.
constexpr uint64_t kKeepUnusedFrames = 150;

// Clamping first keeps the cast in range: 1.2 gives 255 and -0.1 gives 0. Rounding to nearest
// sends 0.5 (127.5) to 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color sdlColor(platform::Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

// A part of a picture drawn into part of the item's rectangle (local canvas units).
struct Piece {
    // In picture pixels, while the corners below are in canvas units from the item's top left.
    SDL_FRect src;
    float x0, y0, x1, y1;
};

// Returns one stretched piece, or up to nine when the picture has slice borders. A null picture
// counts as 1x1, matching the single white texel it is drawn with.
std::vector<Piece> pieces(const Picture* p, float w, float h) {
    const float pw = p ? static_cast<float>(p->width) : 1, ph = p ? static_cast<float>(p->height) : 1;
    std::vector<Piece> out;
    const SliceBorders b = p ? sliceBorders(*p, w, h) : SliceBorders{};
    if (!b.any()) {
        out.push_back({{0, 0, pw, ph}, 0, 0, w, h});
        return out;
    }
    // Cut positions on the item (d) and in the picture (s). For example, with w = 200, borders of
    // 20, a picture 64 wide and slices of 10, dx is 0, 20, 180, 200 and sx is 0, 10, 54, 64: the
    // corners keep their shape while the middle 44 pixels stretch over 160 units.
    const float dx[4] = {0, b.l, w - b.r, w}, dy[4] = {0, b.t, h - b.b, h};
    const float sx[4] = {0, float(p->sliceL), pw - p->sliceR, pw}, sy[4] = {0, float(p->sliceT), ph - p->sliceB, ph};
    // Cells with no area on either side are dropped, so a picture with only left and right borders
    // yields three pieces instead of nine. It also means clipToFill never divides by a zero width
    // or height.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (dx[i + 1] > dx[i] && dy[j + 1] > dy[j] && sx[i + 1] > sx[i] && sy[j + 1] > sy[j])
                out.push_back(
                    {{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]}, dx[i], dy[j], dx[i + 1], dy[j + 1]});
    return out;
}

// Cuts the pieces to the shown part of a horizontal or vertical fill.
void clipToFill(std::vector<Piece>& ps, FillMethod m, float amount, float w, float h) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    std::vector<Piece> out;
    // Works on copies: a piece wholly outside the fill is skipped, and one that straddles the
    // limit has its source shortened in the same ratio as its target, so the picture is cut off
    // and not squeezed.
    for (Piece p : ps) {
        if (m == FillMethod::Horizontal) {
            const float limit = w * amount;
            if (p.x0 >= limit) continue;
            if (p.x1 > limit) {
                // With w = 100 and amount 0.25 the limit is 25, so a piece spanning 0 to 100 with
                // 64 source pixels keeps the first 16. The source must be cut before x1 changes,
                // because the ratio needs the old width.
                p.src.w *= (limit - p.x0) / (p.x1 - p.x0);
                p.x1 = limit;
            }
        } else if (m == FillMethod::Vertical) {
            const float limit = h * (1 - amount);  // filled from the bottom
            if (p.y1 <= limit) continue;
            if (p.y0 < limit) {
                // k is the hidden share at the top. With h = 200 and amount 0.25 the limit is 150,
                // k is 0.75, and a 64-pixel source starts at 48 and keeps 16.
                const float k = (limit - p.y0) / (p.y1 - p.y0);
                p.src.y += p.src.h * k, p.src.h *= 1 - k;
                p.y0 = limit;
            }
        }
        out.push_back(p);
    }
    ps.swap(out);
}

}  // namespace

WindowRenderer::WindowRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // SDL reads this hint when a texture is created, so it has to come before the first
    // SDL_CreateTexture. The value 1 asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A single white texel stands in for items without a picture: tinted and stretched, it becomes
    // a plain coloured rectangle.
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 px = 0xffffffffu;
    if (white_) {
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    // SDL_ttf may already be running, in which case it is not started again. If it cannot start,
    // drawText returns at once and images are still drawn.
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) std::fprintf(stderr, "ludo: text disabled (%s)\n", TTF_GetError());
}

// The renderer itself is not owned here. It must outlive this object, since destroying an SDL
// renderer frees its textures too.
WindowRenderer::~WindowRenderer() {
    for (auto& [k, t] : pictures_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (white_) SDL_DestroyTexture(white_);
}

// The smaller ratio lets the whole canvas fit, and the space left over is split evenly into bars
// on two sides. If the output is 1000 pixels wide and the scaled canvas 600, ox_ is 200.
void WindowRenderer::layout() {
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    scale_ = std::min(outW_ / platform::kCanvasWidth, outH_ / platform::kCanvasHeight);
    ox_ = (outW_ - platform::kCanvasWidth * scale_) / 2;
    oy_ = (outH_ - platform::kCanvasHeight * scale_) / 2;
}

// The inverse of the mapping used for drawing, with the values of the latest draw. A point in the
// bars gives coordinates outside the canvas.
platform::Vec2 WindowRenderer::toCanvas(float x, float y) const { return {(x - ox_) / scale_, (y - oy_) / scale_}; }

void WindowRenderer::draw(std::span<const DrawItem> items) {
    // Counted before anything is drawn, because the caches stamp their entries with this number.
    ++frame_;
    // Measured again every frame, so a resized window takes effect at the next draw.
    layout();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const DrawItem& item : items) {
        if (item.kind == DrawItem::Kind::Image)
            drawImage(item);
        else
            drawText(item);
    }
    // Runs after the loop, when no pointer into the text cache is still in use. Checking only
    // every 60 frames means an entry goes when it has been idle for 151 to 210 frames.
    if (frame_ % 60 == 0) evict();
}

// Returns the white texel for no picture, and null for a picture that cannot be shown, which makes
// drawImage skip the item.
SDL_Texture* WindowRenderer::pictureTexture(const Picture* p) {
    if (!p) return white_;
    // SDL_UpdateTexture reads width * height * 4 bytes from the buffer, so a shorter one must be
    // refused here. The cast makes the product size_t, out of reach of int overflow.
    if (p->width <= 0 || p->height <= 0 || p->rgba.size() < static_cast<size_t>(p->width) * p->height * 4)
        return nullptr;
    PictureTexture& t = pictures_[p];
    t.lastUsed = frame_;
    // Reused only while the buffer address and size both match the upload. Pixels changed in
    // place, in the same buffer, are not noticed.
    if (t.texture && t.pixels == p->rgba.data() && t.width == p->width && t.height == p->height) return t.texture;
    if (t.texture) SDL_DestroyTexture(t.texture);
    // ABGR8888 is r, g, b, a in memory on little-endian machines; RGBA32 names that portably.
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p->width, p->height);
    // The entry stays in the map with a null texture, so the next use tries to create it again.
    if (!t.texture) return nullptr;
    SDL_UpdateTexture(t.texture, nullptr, p->rgba.data(), p->width * 4);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    t.pixels = p->rgba.data(), t.width = p->width, t.height = p->height;
    return t.texture;
}

void WindowRenderer::drawImage(const DrawItem& item) {
    const platform::Color c = effectiveColor(item);
    if (c.a <= 0) return;
    SDL_Texture* tex = pictureTexture(item.picture);
    if (!tex) return;
    const Rect r = effectiveRect(item);
    if (r.w <= 0 || r.h <= 0) return;
    const SDL_Color tint = sdlColor(c);
    // The radial path maps the whole picture onto the rectangle and ignores slice borders.
    if (item.fillMethod == FillMethod::Radial360) {
        drawRadial(item, tex, r, tint);
        return;
    }
    // Colour and alpha mods are state of the texture, which several items may share, so they are
    // set for each item before its copies.
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    std::vector<Piece> ps = pieces(item.picture, r.w, r.h);
    if (item.fillMethod != FillMethod::None) clipToFill(ps, item.fillMethod, item.fillAmount, r.w, r.h);
    const float X = r.x * scale_ + ox_, Y = r.y * scale_ + oy_;
    const SDL_FPoint centre{X + r.w * scale_ / 2, Y + r.h * scale_ / 2};
    for (const Piece& p : ps) {
        const SDL_FRect dst{X + p.x0 * scale_, Y + p.y0 * scale_, (p.x1 - p.x0) * scale_, (p.y1 - p.y0) * scale_};
        // SDL takes whole source pixels. A thin sliver, such as a fill that has just begun, can
        // round to 0 and would then draw nothing, hence the minimum of 1.
        const SDL_Rect src{static_cast<int>(std::lround(p.src.x)), static_cast<int>(std::lround(p.src.y)),
                           std::max(1, static_cast<int>(std::lround(p.src.w))),
                           std::max(1, static_cast<int>(std::lround(p.src.h)))};
        if (item.rotation == 0) {
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            // SDL measures the pivot from the piece's own top left corner. Converting the item's
            // centre for each piece makes all of them turn as one; with the default pivot each
            // would spin about its own middle.
            const SDL_FPoint pivot{centre.x - dst.x, centre.y - dst.y};
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, item.rotation, &pivot, SDL_FLIP_NONE);
        }
    }
}

// Builds a fan of triangles around the centre, starting at the top and sweeping clockwise, or
// mirrored when the item is not clockwise.
void WindowRenderer::drawRadial(const DrawItem& item, SDL_Texture* tex, const Rect& r, SDL_Color tint) {
    const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const float hw = r.w / 2, hh = r.h / 2;
    // The wedge's edge runs along the rectangle: its corners and the two ends are enough vertices.
    const float corner = std::atan2(hw, hh) * 180 / std::numbers::pi_v<float>;
    // Angles are degrees from the top. For a square, corner is 45, so an amount of 0.5 gives 0,
    // 45, 135, 180 and thus three triangles; a full fill gives five.
    std::vector<float> angles = {0};
    for (float a : {corner, 180 - corner, 180 + corner, 360 - corner})
        if (a < amount * 360) angles.push_back(a);
    angles.push_back(amount * 360);
    const float th = item.rotation * std::numbers::pi_v<float> / 180, cs = std::cos(th), sn = std::sin(th);
    const float cx = (r.x + hw) * scale_ + ox_, cy = (r.y + hh) * scale_ + oy_;
    auto vertex = [&](float lx, float ly) {  // local offsets from the centre, canvas units
        SDL_Vertex v;
        const float px = lx * scale_, py = ly * scale_;
        v.position = {cx + px * cs - py * sn, cy + px * sn + py * cs};
        v.color = tint;
        // Taken from the offsets before rotation, so the picture turns together with the shape.
        v.tex_coord = {(lx + hw) / r.w, (ly + hh) / r.h};
        return v;
    };
    auto edgePoint = [&](float deg) {
        const float a = deg * std::numbers::pi_v<float> / 180;
        float dx = std::sin(a), dy = -std::cos(a);
        if (!item.clockwise) dx = -dx;
        // Stretches the direction until it meets the nearer side. On a 100x100 item, 45 degrees
        // gives t of about 70.7 and so the corner (50, -50). A component near zero gets a huge
        // distance, which avoids the division and loses the min.
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        return vertex(dx * t, dy * t);
    };
    std::vector<SDL_Vertex> verts;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        verts.push_back(vertex(0, 0));
        verts.push_back(edgePoint(angles[i]));
        verts.push_back(edgePoint(angles[i + 1]));
    }
    // The tint travels in the vertices, so the mods go back to neutral. drawImage sets them again
    // before its next copy of this texture.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
}

TTF_Font* WindowRenderer::font(bool bold, int px, int outlinePx) {
    // The outline width is part of the key because SDL_ttf stores it in the font object: plain and
    // outlined text of one size need separate fonts.
    const auto key = std::make_tuple(bold, px, outlinePx);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kBoldFontPath : kRegularFontPath, px);
    if (f && outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    // A failed open is stored as null as well, so a missing font file is not tried again on every
    // frame.
    fonts_[key] = f;
    return f;
}

// Returns the cached texture for this exact text and look, rendering it on first use. The pointer
// refers to a map entry, which stays put when others are added but dies when evict erases it, so
// use it within the frame.
const WindowRenderer::TextTexture* WindowRenderer::textTexture(const std::string& text, int px, bool bold,
                                                               SDL_Color color, SDL_Color outline, int outlinePx,
                                                               int wrapPx, platform::TextAlign align) {
    char head[96];
    std::snprintf(head, sizeof head, "%d|%d|%08x|%08x|%d|%d|%d|", px, bold ? 1 : 0,
                  (color.r << 24) | (color.g << 16) | (color.b << 8) | color.a,
                  (outline.r << 24) | (outline.g << 16) | (outline.b << 8) | outline.a, outlinePx, wrapPx,
                  static_cast<int>(align));
    // The text goes last, after a fixed number of numeric fields, so a | inside it cannot make two
    // different looks share a key.
    const std::string key = head + text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(bold, px, 0);
    if (!f) return nullptr;
    const int wrapAlign = align == platform::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : align == platform::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(f, wrapAlign);
    SDL_Surface* surf =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, static_cast<Uint32>(std::max(0, wrapPx)));
    if (!surf) return nullptr;
    // The outlined glyphs are rendered first as a larger surface, and the plain text is blended on
    // top, shifted by the outline's width to sit in the middle. If the outline cannot be rendered,
    // the plain text is used alone.
    if (outlinePx > 0) {
        if (TTF_Font* of = font(bold, px, outlinePx)) {
            TTF_SetFontWrappedAlign(of, wrapAlign);
            // A wrap width of 0 (a fitted line) stays 0: the outline's margin would make it wrap at every letter.
            const int outlineWrap = wrapPx > 0 ? wrapPx + 2 * outlinePx : 0;
            SDL_Surface* back =
                TTF_RenderUTF8_Blended_Wrapped(of, text.c_str(), outline, static_cast<Uint32>(outlineWrap));
            if (back) {
                SDL_Rect at{outlinePx, outlinePx, surf->w, surf->h};
                SDL_SetSurfaceBlendMode(surf, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(surf, nullptr, back, &at);
                SDL_FreeSurface(surf);
                surf = back;
            }
        }
    }
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, surf);
    // The size is read before the surface is freed. It includes the outline's margin, so drawText
    // centres the whole image.
    t.width = surf->w, t.height = surf->h, t.lastUsed = frame_;
    SDL_FreeSurface(surf);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = t);
}

void WindowRenderer::drawText(const DrawItem& item) {
    if (!ttfReady_ || item.text.empty() || item.fontSize <= 0) return;
    std::string text(item.text);
    if (item.kind == DrawItem::Kind::TextField && item.password && !item.placeholder) {
        text.clear();
        // One dot for each decoded character, not each byte: a two-byte letter gives a single dot.
        // A placeholder is shown as it is.
        for (size_t i = 0, n = decodeUtf8(item.text).size(); i < n; ++i) text += "\u2022";
    }
    platform::Color c = effectiveColor(item);
    if (item.kind == DrawItem::Kind::TextField && item.placeholder) c.a *= 0.5f;
    float fontSize = item.fontSize;
    if (item.oneLine) {
        // Measured with the very font that draws it, at the window's own pixel size.
        platform::FittedText fit = platform::fitOneLine(
            text, item.fontSize, item.minFontSize, item.rect.w * scale_, [&](std::string_view s, float size) {
                TTF_Font* f = font(item.bold, std::max(1, static_cast<int>(std::lround(size * scale_))), 0);
                int w = 0, h = 0;
                const std::string str(s);
                if (!f || TTF_SizeUTF8(f, str.c_str(), &w, &h) != 0) return 0.0f;
                return static_cast<float>(w);
            });
        text = std::move(fit.text);
        fontSize = fit.fontSize;
    }
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale_)));
    // About 6 percent of the glyph size, at least one pixel: 50 px text gets 3, and 10 px text
    // (0.6) gets 1.
    const int outlinePx = item.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(px * 0.06f))) : 0;
    float boxX = item.rect.x, boxW = item.rect.w;
    // Leaves a margin of 0.4 font sizes on both sides of an input field: at size 30 the text
    // starts 12 units in and the box is 24 narrower.
    if (item.kind == DrawItem::Kind::TextField) boxX += item.fontSize * 0.4f, boxW -= item.fontSize * 0.8f;
    // A fitted line wraps only at a newline (a wrap width of 0).
    const int wrapPx = item.oneLine ? 0 : static_cast<int>(boxW * scale_);
    // Rendered with alpha 1, and the real alpha is applied below as a texture mod. A fading label
    // therefore reuses one cached texture; otherwise each step of the fade would render a new one.
    const TextTexture* t = textTexture(text, px, item.bold, sdlColor({c.r, c.g, c.b, 1}), sdlColor(item.outline),
                                       outlinePx, wrapPx, item.align);
    if (!t) return;
    SDL_SetTextureAlphaMod(t->texture, byte(c.a));
    const float left = boxX * scale_ + ox_, right = (boxX + boxW) * scale_ + ox_;
    const float cy = (item.rect.y + item.rect.h / 2) * scale_ + oy_;
    float x = item.align == platform::TextAlign::Left    ? left
              : item.align == platform::TextAlign::Right ? right - t->width
                                                         : (left + right - t->width) / 2;
    // Drawn at its own size on whole pixels, since linear filtering would blur the glyphs at a
    // fractional position.
    const SDL_FRect dst{std::round(x), std::round(cy - t->height / 2.0f), float(t->width), float(t->height)};
    if (item.rotation == 0) {
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    } else {
        // The pivot is the centre of the item's rectangle, not of the text image, so left- or
        // right-aligned text swings with its box.
        const SDL_FPoint pivot{(item.rect.x + item.rect.w / 2) * scale_ + ox_ - dst.x, cy - dst.y};
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, item.rotation, &pivot, SDL_FLIP_NONE);
    }
}

void WindowRenderer::evict() {
    // erase returns the next iterator, so the loop advances by itself only when it keeps an entry.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    for (auto it = texts_.begin(); it != texts_.end();)
        if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace app
