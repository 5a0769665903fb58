// The drawing toolkit: shape distance functions, fills, blending, blur-based shadows.
#include "platform/paint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::paint {

namespace {

// Draws antialiased shapes from signed distances: a Shape pairs a function, negative inside and
// positive outside, with a box that bounds it, and the combining functions wrap those of other
// shapes. Canvas::fill turns the distance at each pixel centre into coverage, asks the Fill for a
// colour and passes both to blendPixel. The canvas holds premultiplied float channels, and
// toPicture divides the alpha out again. Shadows and glows are made from the alpha already on the
// canvas, so they must follow the drawing they belong to.
constexpr float kBig = 1e6f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float len(float x, float y) { return std::sqrt(x * x + y * y); }

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, Point a, Point b) {
    const float bx = b.x - a.x, by = b.y - a.y;
    const float qx = px - a.x, qy = py - a.y;
    const float l2 = bx * bx + by * by;
    // The projection onto a-b, clamped so that points past an end measure to that end. A segment
    // of zero length is treated as the point a.
    const float t = l2 > 0 ? clamp01((qx * bx + qy * by) / l2) : 0;
    return len(qx - bx * t, qy - by * t);
}

// Angle of (dx, dy) in degrees, clockwise from the top of the screen, in [0, 360).
float screenAngle(float dx, float dy) {
    // Swapping the usual atan2 arguments puts 0 at the top: a point to the right (1, 0) gives 90,
    // and one to the left gives -90, returned as 270.
    float a = std::atan2(dx, -dy) * 180.0f / std::numbers::pi_v<float>;
    return a < 0 ? a + 360 : a;
}

// Uses the same angles as screenAngle, so 90 degrees gives (cx + r, cy); arc relies on the two
// agreeing.
Point onCircle(float cx, float cy, float r, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180.0f;
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

Color colorAtStops(const std::vector<Stop>& stops, float t) {
    if (stops.empty()) return {0, 0, 0, 0};
    if (t <= stops.front().at) return stops.front().color;
    // Stops must be in rising order of position. With stops at 0 and 0.5, t = 0.125 mixes a
    // quarter of the second colour into the first. Two stops at one position make a hard edge.
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at) {
            const float span = stops[i].at - stops[i - 1].at;
            return mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1);
        }
    return stops.back().color;
}

}  // namespace

float Shape::coverage(float x, float y) const {
    if (x < x0 || y < y0 || x >= x1 || y >= y1) return 0;
    // Makes an edge one pixel wide: a distance of -0.5 or less is full coverage, 0 is half and 0.5
    // or more is none. The boxes of the basic shapes reach one pixel further out to leave room for
    // it.
    return clamp01(0.5f - distance(x, y));
}

Shape rect(float x, float y, float w, float h) { return roundRect(x, y, w, h, 0); }

Shape roundRect(float x, float y, float w, float h, float radius) {
    const float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
    // At most half the shorter side, where the ends become semicircles. The width and height must
    // not be negative, or the clamp limits would be reversed.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    Shape s;
    s.distance = [=](float px, float py) {
        // Measures from an inner rectangle shrunk by r. For a 100 by 40 rectangle with radius 10,
        // the point (48, 18) from the centre gives q = (8, 8), so the distance is 11.3 - 10 = 1.3:
        // outside, in the rounded-off corner.
        const float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
        return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    s.x0 = x - 1, s.y0 = y - 1, s.x1 = x + w + 1, s.y1 = y + h + 1;
    return s;
}

Shape circle(float cx, float cy, float r) {
    Shape s;
    s.distance = [=](float px, float py) { return len(px - cx, py - cy) - r; };
    s.x0 = cx - r - 1, s.y0 = cy - r - 1, s.x1 = cx + r + 1, s.y1 = cy + r + 1;
    return s;
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    Shape s;
    const float m = std::min(rx, ry);
    // Scaled circle distance: exact on the axes, close enough elsewhere for soft edges.
    s.distance = [=](float px, float py) { return (len((px - cx) / rx, (py - cy) / ry) - 1) * m; };
    s.x0 = cx - rx - 1, s.y0 = cy - ry - 1, s.x1 = cx + rx + 1, s.y1 = cy + ry + 1;
    return s;
}

Shape ring(float cx, float cy, float rOuter, float rInner) {
    const float mid = (rOuter + rInner) / 2, half = (rOuter - rInner) / 2;
    Shape s;
    // The distance to the middle circle less half the thickness. With radii 10 and 6, a point 9
    // from the centre gives |9 - 8| - 2 = -1, which is inside.
    s.distance = [=](float px, float py) { return std::fabs(len(px - cx, py - cy) - mid) - half; };
    s.x0 = cx - rOuter - 1, s.y0 = cy - rOuter - 1, s.x1 = cx + rOuter + 1, s.y1 = cy + rOuter + 1;
    return s;
}

Shape polygon(std::vector<Point> pts) {
    Shape s;
    if (pts.size() < 3) {
        // Fewer than three points enclose nothing; this distance gives zero coverage everywhere.
        s.distance = [](float, float) { return kBig; };
        return s;
    }
    // Starts the box inside out so that the first point sets all four sides.
    s.x0 = s.y0 = kBig;
    s.x1 = s.y1 = -kBig;
    for (const Point& p : pts) {
        s.x0 = std::min(s.x0, p.x - 1), s.y0 = std::min(s.y0, p.y - 1);
        s.x1 = std::max(s.x1, p.x + 1), s.y1 = std::max(s.y1, p.y + 1);
    }
    // Moves the points into the function, so the box has to be worked out before this.
    s.distance = [pts = std::move(pts)](float px, float py) {
        float d = std::numeric_limits<float>::max();
        bool inside = false;
        // j trails i and starts at the last point, which includes the closing edge.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point a = pts[j], b = pts[i];
            d = std::min(d, segmentDistance(px, py, a, b));
            // Counts the edges crossed by a ray going right; an odd count is inside, so areas a
            // self-crossing outline covers twice are holes. The uneven comparison counts a shared
            // corner once and skips horizontal edges, which also keeps the division from being by
            // zero.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -d : d;
    };
    return s;
}

std::vector<Point> starPoints(float cx, float cy, float rOuter, float rInner, int points, float rotationDeg) {
    std::vector<Point> out;
    // Outer and inner corners alternate, starting with an outer one: 5 points give 10 corners, 36
    // degrees apart.
    for (int i = 0; i < points * 2; ++i)
        out.push_back(onCircle(cx, cy, i % 2 ? rInner : rOuter, rotationDeg + i * 180.0f / points));
    return out;
}

std::vector<Point> regularPoints(float cx, float cy, float r, int corners, float rotationDeg) {
    std::vector<Point> out;
    for (int i = 0; i < corners; ++i) out.push_back(onCircle(cx, cy, r, rotationDeg + i * 360.0f / corners));
    return out;
}

Shape line(Point a, Point b, float width) {
    Shape s;
    const float h = width / 2;
    // Gives round ends, and a disc when a equals b.
    s.distance = [=](float px, float py) { return segmentDistance(px, py, a, b) - h; };
    s.x0 = std::min(a.x, b.x) - h - 1, s.y0 = std::min(a.y, b.y) - h - 1;
    s.x1 = std::max(a.x, b.x) + h + 1, s.y1 = std::max(a.y, b.y) + h + 1;
    return s;
}

Shape arc(float cx, float cy, float r, float width, float a0Deg, float a1Deg) {
    const float h = width / 2;
    float sweep = a1Deg - a0Deg;
    if (sweep >= 360) return ring(cx, cy, r + h, r - h);
    // Lets an arc run through the top: from 350 to 10 the sweep is -340, which becomes 20. Only
    // one turn is added, so a1Deg may be at most a turn below a0Deg.
    if (sweep < 0) sweep += 360;
    // Brings the start into [0, 360), for example -30 to 330, so that adding a single turn to rel
    // is enough in the distance function. The second fmod is for starts that were not negative.
    const float start = std::fmod(std::fmod(a0Deg, 360.0f) + 360.0f, 360.0f);
    const Point e0 = onCircle(cx, cy, r, a0Deg), e1 = onCircle(cx, cy, r, a0Deg + sweep);
    Shape s;
    s.distance = [=](float px, float py) {
        float rel = screenAngle(px - cx, py - cy) - start;
        if (rel < 0) rel += 360;
        if (rel <= sweep) return std::fabs(len(px - cx, py - cy) - r) - h;
        // Beyond the sweep, the distance to the nearer end point forms round caps.
        return std::min(len(px - e0.x, py - e0.y), len(px - e1.x, py - e1.y)) - h;
    };
    s.x0 = cx - r - h - 1, s.y0 = cy - r - h - 1, s.x1 = cx + r + h + 1, s.y1 = cy + r + h + 1;
    return s;
}

Shape outline(const Shape& in, float width) {
    // Taken from grow for its wider box only; the distance function is replaced below.
    Shape s = grow(in, width / 2);
    auto d = in.distance;
    const float h = width / 2;
    s.distance = [d, h](float x, float y) { return std::fabs(d(x, y)) - h; };
    return s;
}

Shape grow(const Shape& in, float by) {
    Shape s = in;
    auto d = in.distance;
    s.distance = [d, by](float x, float y) { return d(x, y) - by; };
    // A negative amount shrinks the shape but leaves the box as it was, which is larger than
    // needed but still bounds it.
    const float g = std::max(by, 0.0f);
    s.x0 -= g, s.y0 -= g, s.x1 += g, s.y1 += g;
    return s;
}

Shape unite(const Shape& a, const Shape& b) {
    Shape s;
    auto da = a.distance, db = b.distance;
    s.distance = [da, db](float x, float y) { return std::min(da(x, y), db(x, y)); };
    s.x0 = std::min(a.x0, b.x0), s.y0 = std::min(a.y0, b.y0), s.x1 = std::max(a.x1, b.x1), s.y1 = std::max(a.y1, b.y1);
    return s;
}

Shape intersect(const Shape& a, const Shape& b) {
    Shape s;
    auto da = a.distance, db = b.distance;
    s.distance = [da, db](float x, float y) { return std::max(da(x, y), db(x, y)); };
    // Shapes whose boxes do not meet give an inverted box, for which coverage is 0 everywhere.
    s.x0 = std::max(a.x0, b.x0), s.y0 = std::max(a.y0, b.y0), s.x1 = std::min(a.x1, b.x1), s.y1 = std::min(a.y1, b.y1);
    return s;
}

Shape subtract(const Shape& a, const Shape& b) {
    Shape s = a;
    auto da = a.distance, db = b.distance;
    // Negating b's distance turns it inside out. The result never extends beyond a, so a's box
    // still holds.
    s.distance = [da, db](float x, float y) { return std::max(da(x, y), -db(x, y)); };
    return s;
}

Shape translate(const Shape& in, float dx, float dy) {
    Shape s = in;
    auto d = in.distance;
    // The sample point moves back while the box moves forward; rotate and scale map points the
    // same way.
    s.distance = [d, dx, dy](float x, float y) { return d(x - dx, y - dy); };
    s.x0 += dx, s.x1 += dx, s.y0 += dy, s.y1 += dy;
    return s;
}

Shape rotate(const Shape& in, float cx, float cy, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180, c = std::cos(a), sn = std::sin(a);
    Shape s;
    auto d = in.distance;
    s.distance = [d, cx, cy, c, sn](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // Turns the sample point back by the angle. At 90 degrees a point to the right of the
        // centre reads the shape's top, so positive angles turn the shape clockwise on screen.
        return d(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
    };
    // The rotated box's corners bound the result.
    s.x0 = s.y0 = kBig;
    s.x1 = s.y1 = -kBig;
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the x side and bit 1 the y side; the corners are then turned forward,
        // opposite to the sample point.
        const float x = (k & 1) ? in.x1 : in.x0, y = (k >> 1) ? in.y1 : in.y0;
        const float dx = x - cx, dy = y - cy;
        const float rx = cx + dx * c - dy * sn, ry = cy + dx * sn + dy * c;
        s.x0 = std::min(s.x0, rx), s.y0 = std::min(s.y0, ry), s.x1 = std::max(s.x1, rx), s.y1 = std::max(s.y1, ry);
    }
    return s;
}

Shape scale(const Shape& in, float cx, float cy, float sx, float sy) {
    Shape s;
    auto d = in.distance;
    // Distances come back in the unscaled shape's units; multiplying by the smaller factor avoids
    // overstating them when the factors differ. Both factors must be positive, since they divide
    // the point and order the box sides.
    const float m = std::min(sx, sy);
    s.distance = [d, cx, cy, sx, sy, m](float x, float y) { return d(cx + (x - cx) / sx, cy + (y - cy) / sy) * m; };
    s.x0 = cx + (in.x0 - cx) * sx, s.x1 = cx + (in.x1 - cx) * sx;
    s.y0 = cy + (in.y0 - cy) * sy, s.y1 = cy + (in.y1 - cy) * sy;
    return s;
}

Fill solid(Color c) {
    return {[c](float, float) { return c; }};
}

Fill linear(Point from, Point to, std::vector<Stop> stops) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // The lower limit avoids a division by zero when both points coincide; every position then
    // gets t = 0.
    const float l2 = std::max(dx * dx + dy * dy, 1e-6f);
    return {[=, stops = std::move(stops)](float x, float y) {
        // Projects the point onto the line: from (0, 0) to (100, 0), x = 25 gives 2500 / 10000 =
        // 0.25. Clamping carries the end colours on past both points.
        return colorAtStops(stops, clamp01(((x - from.x) * dx + (y - from.y) * dy) / l2));
    }};
}

Fill linear(Point from, Point to, Color c0, Color c1) { return linear(from, to, {{0, c0}, {1, c1}}); }

Fill radial(Point centre, float radius, std::vector<Stop> stops) {
    // Avoids a division by zero; at radius 0, practically everything off the centre takes the last
    // stop.
    const float r = std::max(radius, 1e-3f);
    return {[=, stops = std::move(stops)](float x, float y) {
        return colorAtStops(stops, clamp01(len(x - centre.x, y - centre.y) / r));
    }};
}

Fill radial(Point centre, float radius, Color c0, Color c1) { return radial(centre, radius, {{0, c0}, {1, c1}}); }

Color mix(Color a, Color b, float t) {
    // Works on colours that are not premultiplied, and does not clamp t.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color lighter(Color c, float amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Color darker(Color c, float amount) { return mix(c, {0, 0, 0, c.a}, amount); }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Sizes below 1 become 1, so the canvas always has a pixel, and it starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

void Canvas::clear(Color c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        // Colour is stored multiplied by alpha, the form blendPixel and the blur-based effects
        // expect.
        px_[i] = c.r * c.a, px_[i + 1] = c.g * c.a, px_[i + 2] = c.b * c.a, px_[i + 3] = c.a;
    }
}

// s is premultiplied and already includes the coverage; cov is read only by Erase and Mask, which
// ignore s.
void Canvas::blendPixel(float* d, const float* s, float cov, Blend blend) {
    switch (blend) {
        case Blend::Over:
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * (1 - s[3]);
            break;
        case Blend::Under: {
            // What the canvas leaves uncovered: under an opaque pixel this is 0 and nothing
            // changes.
            const float inv = 1 - d[3];
            for (int k = 0; k < 4; ++k) d[k] += s[k] * inv;
            break;
        }
        case Blend::Erase:
            // Scaling all four channels alike fades the pixel without shifting its colour.
            for (int k = 0; k < 4; ++k) d[k] *= 1 - cov;
            break;
        case Blend::Mask:
            for (int k = 0; k < 4; ++k) d[k] *= cov;
            break;
        case Blend::Atop: {
            const float da = d[3];
            // Stops before alpha, so paint lands only where the canvas already has some and the
            // silhouette stays.
            for (int k = 0; k < 3; ++k) d[k] = s[k] * da + d[k] * (1 - s[3]);
            break;
        }
    }
}

void Canvas::fill(const Shape& shape, const Fill& fill, Blend blend, float opacity) {
    // A mask clears everything outside the shape too, so it visits the whole canvas.
    const bool whole = blend == Blend::Mask;
    const int xs = whole ? 0 : std::max(0, static_cast<int>(std::floor(shape.x0)));
    const int ys = whole ? 0 : std::max(0, static_cast<int>(std::floor(shape.y0)));
    const int xe = whole ? width_ : std::min(width_, static_cast<int>(std::ceil(shape.x1)));
    const int ye = whole ? height_ : std::min(height_, static_cast<int>(std::ceil(shape.y1)));
    for (int y = ys; y < ye; ++y)
        for (int x = xs; x < xe; ++x) {
            // Samples at the pixel's centre, so a shape edge on a whole coordinate gives
            // neighbours distances of -0.5 and 0.5 and stays sharp.
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float cov = shape.coverage(fx, fy) * opacity;
            // A mask goes on at zero coverage, since that is what clears the pixel.
            if (cov <= 0 && !whole) continue;
            float s[4] = {0, 0, 0, 0};
            if (blend != Blend::Erase && blend != Blend::Mask) {
                const Color c = fill.colorAt(fx, fy);
                const float a = clamp01(c.a) * cov;
                s[0] = c.r * a, s[1] = c.g * a, s[2] = c.b * a, s[3] = a;
            }
            blendPixel(&px_[(static_cast<size_t>(y) * width_ + x) * 4], s, cov, blend);
        }
}

std::vector<float> Canvas::blurredAlpha(float blur) const {
    std::vector<float> a(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < a.size(); ++i) a[i] = px_[i * 4 + 3];
    // Three box passes each way approximate a Gaussian of about blur/2 deviation.
    const int r = std::max(0, static_cast<int>(std::lround(blur / 3)));
    // A blur below 1.5 rounds to radius 0 and returns the alpha unblurred.
    if (r == 0) return a;
    std::vector<float> tmp(a.size());
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? width_ : height_, lines = horizontal ? height_ : width_;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& {
                return horizontal ? a[static_cast<size_t>(l) * width_ + i] : a[static_cast<size_t>(i) * width_ + l];
            };
            auto out = [&](int i) -> float& {
                return horizontal ? tmp[static_cast<size_t>(l) * width_ + i] : tmp[static_cast<size_t>(i) * width_ + l];
            };
            float sum = 0;
            // Sums the window around the first pixel. Outside the canvas counts as 0 while the
            // divisor stays 2r + 1, so alpha fades towards the border.
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
            for (int i = 0; i < n; ++i) {
                out(i) = sum / (2 * r + 1);
                const int add = i + r + 1, sub = i - r;
                if (add < n) sum += at(add);
                if (sub >= 0) sum -= at(sub);
            }
        }
        // Leaves the result in a, where the next pass reads it and the function returns it.
        a.swap(tmp);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return a;
}

void Canvas::dropShadow(float dx, float dy, float blur, Color c) {
    // Copied before any painting, so the shadow does not feed on itself.
    const std::vector<float> a = blurredAlpha(blur);
    const int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Looks back by the offset to the pixel that casts the shadow here; offsets are
            // rounded to whole pixels.
            const int sx = x - ox, sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
            const float sa = a[static_cast<size_t>(sy) * width_ + sx] * c.a;
            if (sa <= 0) continue;
            const float s[4] = {c.r * sa, c.g * sa, c.b * sa, sa};
            blendPixel(&px_[(static_cast<size_t>(y) * width_ + x) * 4], s, 1, Blend::Under);
        }
}

void Canvas::glow(float blur, Color c, float spread) {
    const std::vector<float> a = blurredAlpha(blur);
    for (size_t i = 0; i < a.size(); ++i) {
        // Spread strengthens the soft edge before clamping: with spread 1, an alpha of 0.4 becomes
        // 0.8, and 0.5 or more becomes solid.
        const float sa = clamp01(a[i] * (1 + spread)) * c.a;
        if (sa <= 0) continue;
        const float s[4] = {c.r * sa, c.g * sa, c.b * sa, sa};
        blendPixel(&px_[i * 4], s, 1, Blend::Under);
    }
}

void Canvas::draw(const Canvas& src, int x, int y, Blend blend, float opacity) {
    for (int sy = 0; sy < src.height_; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.width_; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            const float* sp = src.raw(sx, sy);
            // Premultiplied pixels fade evenly when all four channels are scaled.
            const float s[4] = {sp[0] * opacity, sp[1] * opacity, sp[2] * opacity, sp[3] * opacity};
            // The source alpha serves as coverage for Erase and Mask. Unlike fill, a mask drawn
            // this way affects only the pixels under src.
            blendPixel(&px_[(static_cast<size_t>(dy) * width_ + dx) * 4], s, s[3], blend);
        }
    }
}

Color Canvas::pixel(int x, int y) const {
    const float* p = raw(x, y);
    // A transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Picture Canvas::toPicture(std::string name) const {
    Picture p;
    p.name = std::move(name);
    p.width = width_;
    p.height = height_;
    p.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        // Undoes the premultiplication, giving black where alpha is 0; byte clamps channels that
        // end up outside 0 to 1.
        const float inv = a > 0 ? 1 / a : 0;
        p.rgba[i] = byte(px_[i] * inv), p.rgba[i + 1] = byte(px_[i + 1] * inv), p.rgba[i + 2] = byte(px_[i + 2] * inv);
        p.rgba[i + 3] = byte(a);
    }
    return p;
}

Picture withSlices(Picture p, int l, int t, int r, int b) {
    // Records the margins only, on the function's own copy; the pixels stay as they are.
    p.sliceL = l, p.sliceT = t, p.sliceR = r, p.sliceB = b;
    return p;
}

}  // namespace platform::paint
