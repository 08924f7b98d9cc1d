// Pixels for the asset generator: colours, images, coverage masks, shapes, blur and resampling.
//
// Design decisions:
// - Images hold premultiplied RGBA floats in 0..1 (sRGB values, no linear-light maths): adding
//   glows and averaging while downsampling stay simple and never leave dark fringes.
// - Masks hold coverage 0..1 with anti-aliased edges; shapes are drawn into a mask first and
//   then composited, so one painter can reuse a silhouette for fill, glow and shadow.
// - Coordinates are pixels of the image drawn into, y down, pixel centres at +0.5.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vxa {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }

struct Size {
  int w, h;
};

struct Color {
  float r = 0, g = 0, b = 0;
};
inline Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Color mix(Color a, Color b, float t);
Color rgb8(int r, int g, int b);
float luminance(Color c);

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba> px;
  Image() = default;
  Image(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
  const Rgba& at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void over(int x, int y, Color c, float a);   // paints c with opacity a over the pixel
  void light(int x, int y, Color c, float i);  // adds light: glows that also show on empty pixels
  void fill(Color c, float a = 1);
};

struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.f) {}
  float& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
  float get(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0.f : v[static_cast<size_t>(y) * width + x];
  }
};

// ---- Shapes ---------------------------------------------------------------------------------
using Path = std::vector<Vec2>;
Path ellipse(Vec2 c, float rx, float ry, int n = 96, float turn_radians = 0);
Path rounded_rect(Vec2 c, float hw, float hh, float radius, int n_corner = 8);
Path mirror_x(const Path& right_half, float axis_x);  // right half (top to bottom) -> closed outline
Path transform(const Path& p, Vec2 origin, float scale, float turn_radians = 0);
Path star_shape(Vec2 c, float r_out, float r_in, int points, float turn_radians = 0);
// A ring as one outline: the outer ellipse, a seamless bridge, the inner one backwards.
Path annulus(Vec2 c, float rx, float ry, float thick, float turn_radians = 0, int n = 96);

// Union (max) of the anti-aliased coverage of a closed polygon, even-odd filled.
void fill(Mask& m, const Path& poly, float value = 1);
// Removes the polygon's coverage from the mask.
void cut(Mask& m, const Path& poly);
// Coverage from a signed distance in pixels (negative inside) over a box of the mask.
void fill_sdf(Mask& m, int x0, int y0, int x1, int y1, const std::function<float(float, float)>& sd);
// A thick stroke along a polyline with round joins.
void stroke(Mask& m, const Path& line, float width, bool closed = false);
void fill_circle(Mask& m, Vec2 c, float r);

// ---- Compositing ----------------------------------------------------------------------------
void paint(Image& img, const Mask& m, Color c, float opacity = 1);
void paint(Image& img, const Mask& m, const std::function<Color(int, int)>& shader, float opacity = 1);
void glow(Image& img, const Mask& m, Color c, float intensity);
void draw(Image& dst, const Image& src, int x, int y, float opacity = 1);  // src over dst at x,y

// ---- Filters and resampling -----------------------------------------------------------------
void blur(std::vector<float>& v, int w, int h, float radius);
void blur(Mask& m, float radius);
Mask dilate(const Mask& m, float radius);
// Euclidean distance of every inside pixel (coverage >= 0.5) to the nearest outside pixel.
std::vector<float> distance_inside(const Mask& m);
std::vector<float> distance_outside(const Mask& m);
Image downsample(const Image& img, int factor);
Image resize(const Image& img, int w, int h);  // area average down, bilinear up
Image fit(const Image& img, int w, int h, float margin_frac = 0);  // scaled to fit, centred
Mask alpha_of(const Image& img);

// Bounding box of the pixels with coverage above 0, grown by a margin and kept in the mask.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
  bool empty() const { return x1 < x0 || y1 < y0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};
Box bounds(const Mask& m, int margin = 0);
Mask crop(const Mask& m, Box b);
void clamp_premultiplied(Image& img);

}  // namespace vxa
