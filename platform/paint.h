// A small drawing toolkit for making Pictures by code: anti-aliased shapes from signed distance
// functions, gradient fills, soft drop shadows and layer compositing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"

namespace platform::paint {

struct Point {
    float x = 0, y = 0;
};

// A region of the plane given by its signed distance in pixels (negative inside). Coverage of a
// pixel is taken at its centre with a one-pixel soft edge, which is what anti-aliases every shape.
struct Shape {
    std::function<float(float x, float y)> distance;
    // Bounding box (inclusive-exclusive) outside which the shape certainly covers nothing.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    float coverage(float x, float y) const;
};

Shape rect(float x, float y, float w, float h);
Shape roundRect(float x, float y, float w, float h, float radius);
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
// The band between radii rInner and rOuter.
Shape ring(float cx, float cy, float rOuter, float rInner);
// A simple polygon (either winding), closed implicitly.
Shape polygon(std::vector<Point> points);
// Corners of a star with `points` tips, the first tip pointing up rotated by `rotationDeg` clockwise.
std::vector<Point> starPoints(float cx, float cy, float rOuter, float rInner, int points, float rotationDeg = 0);
// Corners of a regular polygon, the first corner pointing up rotated by `rotationDeg` clockwise.
std::vector<Point> regularPoints(float cx, float cy, float r, int corners, float rotationDeg = 0);
// A thick line with round ends.
Shape line(Point a, Point b, float width);
// A circular arc band of `width` centred on radius r, from angle a0 to a1 (degrees, clockwise
// from the top), with round ends.
Shape arc(float cx, float cy, float r, float width, float a0Deg, float a1Deg);

// Combinations.
Shape outline(const Shape& s, float width);  // a band of `width` centred on the edge
Shape grow(const Shape& s, float by);        // positive grows, negative shrinks
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape translate(const Shape& s, float dx, float dy);
// Turns a shape by `deg` clockwise about (cx, cy).
Shape rotate(const Shape& s, float cx, float cy, float deg);
// Stretches a shape about (cx, cy); distances are scaled by the smaller factor (soft edges stay soft).
Shape scale(const Shape& s, float cx, float cy, float sx, float sy);

struct Stop {
    float at;  // 0..1
    Color color;
};

// What colour a shape is filled with at a point.
struct Fill {
    std::function<Color(float x, float y)> colorAt;
};

Fill solid(Color c);
Fill linear(Point from, Point to, std::vector<Stop> stops);
Fill linear(Point from, Point to, Color c0, Color c1);
Fill radial(Point centre, float radius, std::vector<Stop> stops);
Fill radial(Point centre, float radius, Color c0, Color c1);

// Linear interpolation of colours and stop lists (used by fills, handy for palettes).
Color mix(Color a, Color b, float t);
Color lighter(Color c, float amount);  // towards white
Color darker(Color c, float amount);   // towards black
Color withAlpha(Color c, float a);

enum class Blend {
    Over,   // source over destination
    Under,  // destination over source (paints behind what is there)
    Erase,  // removes destination where the shape covers
    Mask,   // keeps destination only where the shape covers (fill colour ignored)
    Atop,   // source over destination, only where the destination already is
};

// A layer of premultiplied floating-point RGBA pixels.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void clear(Color c = {0, 0, 0, 0});
    void fill(const Shape& shape, const Fill& fill, Blend blend = Blend::Over, float opacity = 1);
    void fill(const Shape& shape, Color c, Blend blend = Blend::Over) { fill(shape, solid(c), blend); }

    // Puts a blurred, offset copy of the current content's alpha, in colour c, behind it.
    void dropShadow(float dx, float dy, float blur, Color c);
    // Puts a blurred copy of the content's alpha in colour c behind it, grown by `spread` pixels.
    void glow(float blur, Color c, float spread = 0);

    // Draws another layer at (x, y) with a blend mode and opacity.
    void draw(const Canvas& src, int x, int y, Blend blend = Blend::Over, float opacity = 1);

    // Straight-alpha colour of a pixel (tests and sampling).
    Color pixel(int x, int y) const;
    // Premultiplied colour of a pixel.
    const float* raw(int x, int y) const { return &px_[(static_cast<size_t>(y) * width_ + x) * 4]; }

    // The canvas as a Picture of straight-alpha RGBA8 pixels.
    Picture toPicture(std::string name) const;

private:
    void blendPixel(float* d, const float* s, float cov, Blend blend);
    std::vector<float> blurredAlpha(float blur) const;

    int width_, height_;
    std::vector<float> px_;
};

// Picture helpers.
Picture withSlices(Picture p, int l, int t, int r, int b);

}  // namespace platform::paint
