// The software renderer: inverse-mapped, anti-aliased quads with bilinear sampling, and text.
#include "app/headless/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "app/headless/draw_style.h"
#include "app/headless/text_raster.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/picture.h"
#include "platform/text_fit.h"

namespace app {

namespace {

using platform::Color;
using platform::DrawItem;
using platform::FillMethod;
using platform::Picture;
using platform::Rect;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Borrows a row-major RGBA8 buffer of w x h pixels, so a row is w * 4 bytes. A canvas coordinate x
// lands on pixel position x * scale + ox, and y likewise with oy.
struct Target {
    unsigned char* px;
    int w, h;
    float scale, ox, oy;  // canvas -> pixels
};

// One drawing job for drawQuad(). `rect` is the rectangle before turning; `rotation` is in degrees
// about its centre and turns clockwise on screen, because y grows downwards. A null picture means
// a plain rectangle in the tint. The picture is borrowed and has to outlive the drawQuad() call.
struct Quad {
    Rect rect;  // canvas units
    float rotation = 0;
    const Picture* picture = nullptr;
    Color tint;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    bool clockwise = true;
};

// Premultiplied bilinear sample at picture coordinates (pixel centres at +0.5).
void sample(const Picture& p, float x, float y, float out[4]) {
    // After the half-pixel shift, whole numbers fall on pixel centres: x = 3.0 becomes 2.5, which
    // mixes pixels 2 and 3 half and half.
    x -= 0.5f, y -= 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    out[0] = out[1] = out[2] = out[3] = 0;
    // Bit 0 of k picks the left or right column, bit 1 the upper or lower row. Clamping repeats
    // the edge pixels, so a position just outside the picture still reads a valid one.
    for (int k = 0; k < 4; ++k) {
        const int sx = std::clamp(x0 + (k & 1), 0, p.width - 1), sy = std::clamp(y0 + (k >> 1), 0, p.height - 1);
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const unsigned char* s = &p.rgba[(static_cast<size_t>(sy) * p.width + sx) * 4];
        // Colour is weighted by alpha as well as distance; otherwise the hidden colour of
        // transparent pixels would bleed into the edges.
        const float a = s[3] / 255.0f * w;
        out[0] += s[0] / 255.0f * a, out[1] += s[1] / 255.0f * a, out[2] += s[2] / 255.0f * a, out[3] += a;
    }
}

// How much of a pixel the fill reveals, 0 to 1, with a ramp one pixel wide at the moving edge. u
// and v are pixels from the top-left of the unturned quad. For a horizontal fill of 0.3 on W = 100
// the edge is at 30: u = 29.5 gives 1, u = 30 gives 0.5 and u = 30.5 gives 0.
float fillCoverage(const Quad& q, float u, float v, float W, float H) {
    switch (q.fill) {
        case FillMethod::None:
            return 1;
        case FillMethod::Horizontal:
            return clamp01(q.fillAmount * W - u + 0.5f);
        case FillMethod::Vertical:
            // Fills from the bottom up: with H = 100 and an amount of 0.25, v = 80 is 20 above the
            // bottom and shown, v = 70 is 30 above it and hidden.
            return clamp01(q.fillAmount * H - (H - v) + 0.5f);
        case FillMethod::Radial360: {
            // A full or empty circle has to return early: the soft edges below would leave a faint
            // seam along the starting ray, where `a` is 0.
            if (q.fillAmount >= 1) return 1;
            if (q.fillAmount <= 0) return 0;
            const float dx = u - W / 2, dy = v - H / 2;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Angle from straight up, growing clockwise: a point to the right (dx > 0, dy = 0)
            // gives 90. atan2 returns negative angles for the left half, which are moved to
            // 180..360.
            float a = std::atan2(dx, -dy) * 180 / std::numbers::pi_v<float>;
            if (a < 0) a += 360;
            if (!q.clockwise) a = 360 - a;
            // Turns an angle difference into arc length at this radius, so both edges of the
            // sector stay about one pixel soft whether near the centre or far out.
            const float toPx = std::numbers::pi_v<float> / 180 * r;
            return clamp01((q.fillAmount * 360 - a) * toPx + 0.5f) * clamp01(a * toPx + 0.5f);
        }
    }
    return 1;
}

// Blends one quad into the target. The rectangle is scaled to pixels, its turned bounding box is
// clipped to the framebuffer, and each pixel centre in the box is mapped back to the rectangle for
// its coverage and picture position. Unturned quads take a faster route through tables; turned
// quads and radial fills go pixel by pixel. Destination alpha is never written, so the framebuffer
// stays as opaque as render() made it.
void drawQuad(Target& t, const Quad& q) {
    if (q.tint.a <= 0 || q.rect.w <= 0 || q.rect.h <= 0) return;
    // The loops below index the pixel data without bounds checks, so a picture whose buffer is
    // shorter than its size claims must be turned away here.
    if (q.picture && (q.picture->width <= 0 || q.picture->height <= 0 ||
                      q.picture->rgba.size() < static_cast<size_t>(q.picture->width) * q.picture->height * 4))
        return;
    const float X = q.rect.x * t.scale + t.ox, Y = q.rect.y * t.scale + t.oy;
    const float W = q.rect.w * t.scale, H = q.rect.h * t.scale;
    const float cx = X + W / 2, cy = Y + H / 2;
    const float th = q.rotation * std::numbers::pi_v<float> / 180;
    const float c = std::cos(th), s = std::sin(th);
    // Bounding box of the rotated rectangle.
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (int k = 0; k < 4; ++k) {
        const float lx = ((k & 1) ? W : -W) / 2, ly = ((k >> 1) ? H : -H) / 2;
        const float x = cx + lx * c - ly * s, y = cy + lx * s + ly * c;
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
    }
    // The ends are exclusive. Clipping to the target is what keeps the row and pixel offsets below
    // inside the buffer, and the early return keeps the table sizes positive.
    const int xs = std::max(0, static_cast<int>(std::floor(bx0))), xe = std::min(t.w, static_cast<int>(std::ceil(bx1)));
    const int ys = std::max(0, static_cast<int>(std::floor(by0))), ye = std::min(t.h, static_cast<int>(std::ceil(by1)));
    if (xs >= xe || ys >= ye) return;

    SliceBorders b;
    // Borders are worked out in canvas units, from q.rect and not from W and H, so they scale with
    // the canvas.
    if (q.picture) b = sliceBorders(*q.picture, q.rect.w, q.rect.h);
    const Picture* p = q.picture;
    const float inv = 1 / t.scale;
    // Takes pixels from the quad's left edge, converts them back to canvas units and then to
    // picture pixels. The clamp matters at the soft rim, where a pixel centre can lie up to half a
    // pixel outside the rectangle and sliceMap() would run past the picture.
    auto pictureX = [&](float u) {
        return sliceMap(std::clamp(u * inv, 0.0f, q.rect.w), q.rect.w, b.l, b.r, p->sliceL, p->sliceR, p->width);
    };
    auto pictureY = [&](float v) {
        return sliceMap(std::clamp(v * inv, 0.0f, q.rect.h), q.rect.h, b.t, b.b, p->sliceT, p->sliceB, p->height);
    };
    // Blends one picture sample, tinted and scaled by the coverage, over the pixel at d. Used by
    // the pixel-by-pixel route only.
    auto shade = [&](unsigned char* d, float cov, float sx, float sy) {
        float col[4] = {1, 1, 1, 1};
        if (p) {
            sample(*p, sx, sy, col);
            if (col[3] <= 0) return;
            // sample() returns premultiplied colour; dividing by alpha restores the plain colour,
            // as alpha enters the blend once, through `a`.
            col[0] /= col[3], col[1] /= col[3], col[2] /= col[3];
        }
        const float a = col[3] * q.tint.a * cov;
        if (a <= 0) return;
        const float rgb[3] = {col[0] * q.tint.r, col[1] * q.tint.g, col[2] * q.tint.b};
        for (int k = 0; k < 3; ++k) {
            const float v0 = d[k] / 255.0f;
            d[k] = static_cast<unsigned char>(clamp01(v0 + (clamp01(rgb[k]) - v0) * a) * 255 + 0.5f);
        }
    };
    // A radial fill depends on both axes at once, so it cannot be split into one table for columns
    // and one for rows.
    if (q.rotation == 0 && q.fill != FillMethod::Radial360) {
        // Unturned: coverage and sampling taps separate into per-column and per-row tables.
        struct Tap {
            float cov;
            int i0, i1;  // neighbouring picture pixels
            float f;     // weight of i1
        };
        // Builds one entry for each pixel from `from` up to but not including `to`, along one
        // axis. `columns` selects the axis and so decides which fill direction applies.
        auto taps = [&](int from, int to, float origin, float size, FillMethod fill, bool columns) {
            std::vector<Tap> out(static_cast<size_t>(to - from));
            for (int i = from; i < to; ++i) {
                const float at = i + 0.5f - origin;
                Tap& tp = out[i - from];
                // Soft edges at both ends. With origin 10.25 and size 20, pixel 10 has its centre
                // at 0.25 and gets coverage 0.75.
                tp.cov = std::min(clamp01(at + 0.5f), clamp01(size - at + 0.5f));
                if (fill == FillMethod::Horizontal && columns) tp.cov *= clamp01(q.fillAmount * size - at + 0.5f);
                if (fill == FillMethod::Vertical && !columns)
                    tp.cov *= clamp01(q.fillAmount * size - (size - at) + 0.5f);
                tp.i0 = tp.i1 = 0, tp.f = 0;
                if (p) {
                    const float pc = (columns ? pictureX(at) : pictureY(at)) - 0.5f;
                    const int n = columns ? p->width : p->height;
                    const int i0 = static_cast<int>(std::floor(pc));
                    tp.f = pc - i0;
                    // The weight comes from the unclamped index. Past either end both neighbours
                    // clamp to the same pixel, so the weight no longer matters there.
                    tp.i0 = std::clamp(i0, 0, n - 1), tp.i1 = std::clamp(i0 + 1, 0, n - 1);
                }
            }
            return out;
        };
        const std::vector<Tap> tx = taps(xs, xe, X, W, q.fill, true), ty = taps(ys, ye, Y, H, q.fill, false);
        const float tint[3] = {clamp01(q.tint.r), clamp01(q.tint.g), clamp01(q.tint.b)};
        for (int py = ys; py < ye; ++py) {
            const Tap& ry = ty[py - ys];
            if (ry.cov <= 0) continue;
            unsigned char* row = t.px + static_cast<size_t>(py) * t.w * 4;
            const unsigned char* r0 = p ? &p->rgba[static_cast<size_t>(ry.i0) * p->width * 4] : nullptr;
            const unsigned char* r1 = p ? &p->rgba[static_cast<size_t>(ry.i1) * p->width * 4] : nullptr;
            for (int px = xs; px < xe; ++px) {
                const Tap& rx = tx[px - xs];
                // The smaller coverage wins, matching the turned route, which measures the
                // distance to the nearest edge.
                const float cov = std::min(rx.cov, ry.cov);
                if (cov <= 0) continue;
                float col[4] = {1, 1, 1, 1};
                if (p) {
                    const unsigned char* s4[4] = {r0 + rx.i0 * 4, r0 + rx.i1 * 4, r1 + rx.i0 * 4, r1 + rx.i1 * 4};
                    // Four fully transparent neighbours add nothing; skipping them also avoids
                    // dividing by a zero alpha sum.
                    if ((s4[0][3] | s4[1][3] | s4[2][3] | s4[3][3]) == 0) continue;
                    const float w4[4] = {(1 - rx.f) * (1 - ry.f), rx.f * (1 - ry.f), (1 - rx.f) * ry.f, rx.f * ry.f};
                    col[0] = col[1] = col[2] = col[3] = 0;
                    for (int k = 0; k < 4; ++k) {
                        // Works in byte units until the end. A single pixel of weight 1 with red
                        // 255 and alpha 128 sums to 255 * 128; dividing by the alpha sum and by
                        // 255 gives red 1, and alpha becomes 128 / 255, about 0.5.
                        const float a = s4[k][3] * w4[k];
                        col[0] += s4[k][0] * a, col[1] += s4[k][1] * a, col[2] += s4[k][2] * a, col[3] += a;
                    }
                    if (col[3] <= 0) continue;
                    const float invA = 1 / col[3];
                    col[0] *= invA / 255, col[1] *= invA / 255, col[2] *= invA / 255, col[3] /= 255;
                }
                const float a = col[3] * q.tint.a * cov;
                if (a <= 0) continue;
                unsigned char* d = row + static_cast<size_t>(px) * 4;
                for (int k = 0; k < 3; ++k) {
                    const float v0 = d[k] * (1.0f / 255);
                    d[k] = static_cast<unsigned char>(clamp01(v0 + (col[k] * tint[k] - v0) * a) * 255 + 0.5f);
                }
            }
        }
        return;
    }
    for (int py = ys; py < ye; ++py) {
        unsigned char* row = t.px + static_cast<size_t>(py) * t.w * 4;
        for (int px = xs; px < xe; ++px) {
            const float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            // The inverse of the rotation used for the corners above: it carries a framebuffer
            // pixel back into the unturned rectangle, with (0, 0) at its top-left.
            const float u = dx * c + dy * s + W / 2, v = -dx * s + dy * c + H / 2;
            float cov = clamp01(std::min(std::min(u, W - u), std::min(v, H - v)) + 0.5f);
            if (cov <= 0) continue;
            cov *= fillCoverage(q, u, v, W, H);
            if (cov <= 0) continue;
            shade(row + static_cast<size_t>(px) * 4, cov, p ? pictureX(u) : 0, p ? pictureY(v) : 0);
        }
    }
}

// Shown text of an item: password fields draw one dot per character (their placeholder as it is).
std::string displayText(const DrawItem& item) {
    if (item.kind == DrawItem::Kind::TextField && item.password && !item.placeholder) {
        std::string dots;
        // Counts decoded code points, not bytes, so a two-byte letter still shows one dot.
        for (size_t i = 0, n = decodeUtf8(item.text).size(); i < n; ++i) dots += "\u2022";
        return dots;
    }
    return std::string(item.text);
}

// Lays the text out, composes glyphs and outline into a temporary picture at framebuffer
// resolution, and hands that to drawQuad().
void drawText(Target& t, const DrawItem& item) {
    std::string text = displayText(item);
    if (text.empty() || item.fontSize <= 0) return;
    Color color = effectiveColor(item);
    if (item.kind == DrawItem::Kind::TextField && item.placeholder) color.a *= 0.5f;
    const Rect r = item.rect;
    float fontSize = item.fontSize;
    if (item.oneLine) {
        const TextRaster& raster = TextRaster::shared();
        const float scale = t.scale;
        // Widths are measured in framebuffer pixels with the same raster that draws the text,
        // while the font sizes passed in and returned stay in canvas units; pxSize applies the
        // scale afterwards.
        platform::FittedText fit = platform::fitOneLine(
            text, item.fontSize, item.minFontSize, r.w * scale,
            [&](std::string_view s, float size) { return raster.lineWidth(decodeUtf8(s), size * scale, item.bold); });
        text = std::move(fit.text);
        fontSize = fit.fontSize;
    }
    const float pxSize = fontSize * t.scale;
    // The outline is 6% of the pixel size but at least one pixel: 3 for 50-pixel text, 1 for
    // 10-pixel text.
    const float outline = item.outline.a > 0 ? std::max(1.0f, pxSize * 0.06f) : 0;
    const TextAlignH align = item.align == platform::TextAlign::Left    ? TextAlignH::Left
                             : item.align == platform::TextAlign::Right ? TextAlignH::Right
                                                                        : TextAlignH::Center;
    // Text fields keep a small inner margin so the text does not touch the frame.
    float boxX = r.x, boxW = r.w;
    if (item.kind == DrawItem::Kind::TextField) boxX += item.fontSize * 0.4f, boxW -= item.fontSize * 0.8f;
    // A fitted line is laid out in a box a pixel wider than it needs, so rounding never wraps it.
    const float layoutW = boxW * t.scale + (item.oneLine ? 2.0f : 0.0f);
    const TextBitmap bm = TextRaster::shared().render(text, pxSize, item.bold, layoutW, r.h * t.scale, align, outline);
    if (bm.width <= 0) return;
    // Straight-alpha picture of the block: outline below, glyphs above.
    Picture pic;
    pic.width = bm.width, pic.height = bm.height;
    pic.rgba.resize(static_cast<size_t>(bm.width) * bm.height * 4);
    for (size_t i = 0; i < bm.fill.size(); ++i) {
        const float f = bm.fill[i] / 255.0f;
        const float o = bm.outline.empty() ? 0 : bm.outline[i] / 255.0f * item.outline.a;
        // Glyphs over outline: f = 0.5 on o = 1 gives alpha 1 and an even mix of both colours.
        // Dividing by `a` below stores straight alpha, which sample() and drawQuad() expect.
        const float a = f + o * (1 - f);
        unsigned char* d = &pic.rgba[i * 4];
        if (a <= 0) continue;
        const float rgb[3] = {color.r, color.g, color.b}, org[3] = {item.outline.r, item.outline.g, item.outline.b};
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<unsigned char>(std::lround(clamp01((rgb[k] * f + org[k] * o * (1 - f)) / a) * 255));
        d[3] = static_cast<unsigned char>(std::lround(clamp01(a) * 255));
    }
    // Places the block on whole pixels so glyphs stay crisp.
    const float ox = std::round(boxX * t.scale + t.ox) + bm.originX, oy = std::round(r.y * t.scale + t.oy) + bm.originY;
    Quad q;
    // Undoes the canvas mapping, so that drawQuad() arrives back at these whole pixels and draws
    // the block one to one.
    q.rect = {(ox - t.ox) / t.scale, (oy - t.oy) / t.scale, bm.width / t.scale, bm.height / t.scale};
    q.picture = &pic;
    // The colours are already in the picture, so the tint is white. The text's alpha goes here to
    // fade glyphs and outline together as one layer.
    q.tint = {1, 1, 1, color.a};
    if (item.rotation != 0) {
        // Rotates about the item's centre, as images do.
        const float th = item.rotation * std::numbers::pi_v<float> / 180, c = std::cos(th), s = std::sin(th);
        const float icx = r.x + r.w / 2, icy = r.y + r.h / 2;
        // The block's centre may differ from the item's, as with left-aligned text. Its offset is
        // turned first, then drawQuad() turns the block about its own centre: at 90 degrees an
        // offset of (100, 0) becomes (0, 100).
        const float qx = q.rect.x + q.rect.w / 2 - icx, qy = q.rect.y + q.rect.h / 2 - icy;
        q.rect.x = icx + qx * c - qy * s - q.rect.w / 2;
        q.rect.y = icy + qx * s + qy * c - q.rect.h / 2;
        q.rotation = item.rotation;
    }
    drawQuad(t, q);
}

}  // namespace

void SoftwareRenderer::render(std::span<const DrawItem> items, int width, int height,
                              std::vector<unsigned char>& rgba) {
    width = std::max(width, 1), height = std::max(height, 1);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Opaque black everywhere; what the canvas does not cover remains as the bars.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    Target t{rgba.data(), width, height, 0, 0, 0};
    // The smaller ratio fits the whole canvas. A 1080x2400 target with the 1080x1920 canvas gives
    // scale 1 and oy = 240.
    t.scale = std::min(width / platform::kCanvasWidth, height / platform::kCanvasHeight);
    t.ox = (width - platform::kCanvasWidth * t.scale) / 2;
    t.oy = (height - platform::kCanvasHeight * t.scale) / 2;
    Quad bg;
    bg.rect = {0, 0, platform::kCanvasWidth, platform::kCanvasHeight};
    bg.tint = background;
    bg.tint.a = 1;
    drawQuad(t, bg);  // keeps the soft edge where the canvas meets the bars
    for (const DrawItem& item : items) {
        if (item.kind == DrawItem::Kind::Image) {
            Quad q;
            // Only images get the aspect fit and the pressed shrink; drawText() uses item.rect as
            // given and shares just the pressed and dimmed colours.
            q.rect = effectiveRect(item);
            q.rotation = item.rotation;
            q.picture = item.picture;
            q.tint = effectiveColor(item);
            q.fill = item.fillMethod;
            q.fillAmount = item.fillAmount;
            q.clockwise = item.clockwise;
            drawQuad(t, q);
        } else {
            drawText(t, item);
        }
    }
}

void renderScene(platform::Device& device, int width, int height, std::vector<unsigned char>& rgba) {
    std::vector<DrawItem> items;
    platform::collectDrawList(device, items);
    SoftwareRenderer().render(items, width, height, rgba);
}

// The grabber keeps a plain pointer to the device, so it must not be called after the device is
// gone. Renderer and item list are shared pointers, so copies of the grabber use the same ones
// from frame to frame.
void installSoftwareFrameGrabber(platform::Device& device, int width, int height) {
    auto renderer = std::make_shared<SoftwareRenderer>();
    auto items = std::make_shared<std::vector<DrawItem>>();
    platform::Device* d = &device;
    device.services().frameGrabber = [d, renderer, items, width, height](std::vector<unsigned char>& rgba, int& w,
                                                                         int& h) {
        platform::collectDrawList(*d, *items);
        renderer->render(*items, width, height, rgba);
        w = width, h = height;
        return true;
    };
}

}  // namespace app
