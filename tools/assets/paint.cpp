/*
 * Draws soft-edged shapes into coverage masks and composites them into float images whose colours
 * are premultiplied by alpha. Outlines are built as point paths, and become coverage either by
 * scanning the polygon or by measuring the distance to the shape. Masks can then be blurred, grown
 * or measured before they are painted as colour or added as light. Added light can push colours
 * past 1, and clamp_premultiplied brings them back into range. Whole images are resampled in
 * premultiplied form, so transparent pixels do not tint soft edges.
 */
#include "tools/assets/paint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxa {

Color mix(Color a, Color b, float t) { return a * (1 - t) + b * t; }

Color rgb8(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f}; }

// The weights sum to 1, so a grey returns its own value.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The colour c is not premultiplied, so it is scaled by a here, while the stored pixel already is.
// Painting twice at 0.5 on an empty pixel gives alpha 0.5, then 0.75. Positions outside the image
// are skipped, so callers need not clip.
void Image::over(int x, int y, Color c, float a) {
  if (!inside(x, y) || a <= 0) return;
  a = std::min(a, 1.f);
  Rgba& p = at(x, y);
  p.r = p.r * (1 - a) + c.r * a;
  p.g = p.g * (1 - a) + c.g * a;
  p.b = p.b * (1 - a) + c.b * a;
  p.a = p.a * (1 - a) + a;
}

// Adds without dimming what lies below. Alpha rises by the brightest channel, so light also shows
// on transparent pixels; alpha stops at 1 but the colours do not.
void Image::light(int x, int y, Color c, float i) {
  if (!inside(x, y) || i <= 0) return;
  Rgba& p = at(x, y);
  p.r += c.r * i;
  p.g += c.g * i;
  p.b += c.b * i;
  p.a = std::min(1.f, p.a + i * std::max({c.r, c.g, c.b}));
}

void Image::fill(Color c, float a) {
  for (Rgba& p : px) p = {c.r * a, c.g * a, c.b * a, a};
}

// ---- Shapes ---------------------------------------------------------------------------------

Path ellipse(Vec2 c, float rx, float ry, int n, float turn) {
  Path p;
  p.reserve(n);
  float cs = std::cos(turn), sn = std::sin(turn);
  for (int i = 0; i < n; ++i) {
    // The first point is not repeated at the end, because filling joins the last point to the
    // first.
    float a = 6.2831853f * i / n;
    float x = rx * std::cos(a), y = ry * std::sin(a);
    p.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
  }
  return p;
}

Path rounded_rect(Vec2 c, float hw, float hh, float r, int nc) {
  // A radius larger than half the shorter side would make the corner arcs cross.
  r = std::min({r, hw, hh});
  Path p;
  const Vec2 centres[4] = {{c.x + hw - r, c.y - hh + r}, {c.x + hw - r, c.y + hh - r},
                           {c.x - hw + r, c.y + hh - r}, {c.x - hw + r, c.y - hh + r}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i <= nc; ++i) {
      // Corner k sweeps a quarter turn from (k - 1) * 90 degrees, and the straight sides arise
      // between the end of one arc and the start of the next. The division needs nc of at least 1.
      float a = 1.5707963f * (k - 1 + static_cast<float>(i) / nc);
      p.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
    }
  }
  return p;
}

Path mirror_x(const Path& half, float axis) {
  Path p = half;
  // Walking the half backwards carries the outline on from its last point and returns it beside
  // its first, so it closes without crossing. With the axis at 10, x = 3 lands at 17.
  for (auto it = half.rbegin(); it != half.rend(); ++it) p.push_back({2 * axis - it->x, it->y});
  return p;
}

Path transform(const Path& p, Vec2 o, float s, float turn) {
  Path q;
  q.reserve(p.size());
  float cs = std::cos(turn), sn = std::sin(turn);
  // Turns and scales about the path's own origin first, then moves it to o.
  for (Vec2 v : p) q.push_back({o.x + s * (v.x * cs - v.y * sn), o.y + s * (v.x * sn + v.y * cs)});
  return q;
}

Path annulus(Vec2 c, float rx, float ry, float thick, float turn, int n) {
  // The inner ellipse keeps the proportions of the outer: radii 10 and 5 with thickness 2 give 8
  // and 4, so the band is thinner across the short axis.
  Path outer = ellipse(c, rx, ry, n, turn), inner = ellipse(c, rx - thick, ry - thick * ry / rx, n, turn);
  // Both bridges run along the same segment, so even-odd filling leaves no sliver.
  Path p = outer;
  // Repeating outer[0] closes the outer ring before the path steps inwards; the closing edge from
  // inner[0] back to outer[0] is the second bridge.
  p.push_back(outer[0]);
  p.push_back(inner[0]);
  for (int i = n - 1; i >= 1; --i) p.push_back(inner[i]);
  p.push_back(inner[0]);
  return p;
}

Path star_shape(Vec2 c, float ro, float ri, int points, float turn) {
  Path p;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate at half a tip's spacing; the quarter turn back puts the first tip
    // at the smallest y when turn is 0.
    float a = turn - 1.5707963f + 3.14159265f * i / points;
    float r = (i % 2 == 0) ? ro : ri;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

namespace {

// Coverage of an even-odd polygon, row by row: five sub-scanlines, exact spans along x.
template <typename Apply>
void scan_polygon(int w, int h, const Path& poly, Apply apply) {
  if (poly.size() < 3) return;
  float ymin = poly[0].y, ymax = poly[0].y, xmin = poly[0].x, xmax = poly[0].x;
  for (Vec2 v : poly) {
    ymin = std::min(ymin, v.y);
    ymax = std::max(ymax, v.y);
    xmin = std::min(xmin, v.x);
    xmax = std::max(xmax, v.x);
  }
  int y0 = std::max(0, static_cast<int>(std::floor(ymin)));
  int y1 = std::min(h - 1, static_cast<int>(std::ceil(ymax)));
  int x0 = std::max(0, static_cast<int>(std::floor(xmin)));
  int x1 = std::min(w - 1, static_cast<int>(std::ceil(xmax)));
  if (x0 > x1 || y0 > y1) return;
  constexpr int kSub = 5;
  std::vector<float> row(static_cast<size_t>(x1 - x0 + 2));
  std::vector<float> xs;
  size_t n = poly.size();
  for (int y = y0; y <= y1; ++y) {
    std::fill(row.begin(), row.end(), 0.f);
    bool any = false;
    for (int s = 0; s < kSub; ++s) {
      // Samples sit at the middle of each fifth of the row: for row 10 at 10.1, 10.3, 10.5, 10.7
      // and 10.9.
      float sy = y + (s + 0.5f) / kSub;
      xs.clear();
      for (size_t i = 0; i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        // One end counts as at or above the line and the other strictly below it, so a vertex
        // exactly on the line is not counted twice where the outline passes through. Horizontal
        // edges never match, which keeps the division below from being by zero.
        if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
          xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up as entry and exit; the gap between one pair and the next is a
      // hole.
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        float xa = std::max(xs[k], static_cast<float>(x0));
        float xb = std::min(xs[k + 1], static_cast<float>(x1 + 1));
        if (xb <= xa) continue;
        any = true;
        int pa = static_cast<int>(std::floor(xa)), pb = static_cast<int>(std::floor(xb));
        for (int px = pa; px <= pb && px <= x1; ++px) {
          // A span from 2.25 to 4.5 covers 0.75 of pixel 2, all of pixel 3 and half of pixel 4,
          // and each sub-scanline adds a fifth of that.
          float cov = std::min(xb, px + 1.f) - std::max(xa, static_cast<float>(px));
          if (cov > 0) row[px - x0] += cov / kSub;
        }
      }
    }
    if (!any) continue;
    for (int x = x0; x <= x1; ++x) {
      float c = std::min(1.f, row[x - x0]);
      if (c > 0) apply(x, y, c);
    }
  }
}

}  // namespace

void fill(Mask& m, const Path& poly, float value) {
  scan_polygon(m.width, m.height, poly, [&](int x, int y, float c) {
    float& d = m.at(x, y);
    // Taking the larger value means overlapping fills do not add up and repeating a fill changes
    // nothing.
    d = std::max(d, c * value);
  });
}

// Scales down what is there: coverage 0.8 cut by 0.25 leaves 0.6.
void cut(Mask& m, const Path& poly) {
  scan_polygon(m.width, m.height, poly, [&](int x, int y, float c) { m.at(x, y) *= 1 - c; });
}

// The box includes both its ends and is clipped to the mask. The function sd must return a
// distance in pixels, negative inside the shape.
void fill_sdf(Mask& m, int x0, int y0, int x1, int y1, const std::function<float(float, float)>& sd) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(m.width - 1, x1);
  y1 = std::min(m.height - 1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Measured at the pixel's centre, the edge is a ramp one pixel wide: full at -0.5, half at
      // 0, nothing at 0.5.
      float c = std::clamp(0.5f - sd(x + 0.5f, y + 0.5f), 0.f, 1.f);
      if (c > 0) m.at(x, y) = std::max(m.at(x, y), c);
    }
}

namespace {
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping t measures to the nearer end point beyond the segment, which gives strokes round
  // ends. A segment of zero length counts as the point a.
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
  Vec2 q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}
}  // namespace

void stroke(Mask& m, const Path& line, float width, bool closed) {
  if (line.empty()) return;
  float r = width / 2;
  // A closed line gets one more segment, from the last point to the first. A single open point has
  // none and is drawn as a dot.
  size_t segs = closed ? line.size() : line.size() - 1;
  if (segs == 0) {
    fill_circle(m, line[0], r);
    return;
  }
  for (size_t i = 0; i < segs; ++i) {
    Vec2 a = line[i], b = line[(i + 1) % line.size()];
    // The box reaches one pixel past the stroke so that its soft edge is not cut off.
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1));
    int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
    fill_sdf(m, x0, y0, x1, y1, [&](float x, float y) { return segment_distance({x, y}, a, b) - r; });
  }
}

void fill_circle(Mask& m, Vec2 c, float r) {
  fill_sdf(m, static_cast<int>(c.x - r - 2), static_cast<int>(c.y - r - 2), static_cast<int>(c.x + r + 2),
           static_cast<int>(c.y + r + 2), [&](float x, float y) { return std::hypot(x - c.x, y - c.y) - r; });
}

// ---- Compositing ----------------------------------------------------------------------------

void paint(Image& img, const Mask& m, Color c, float opacity) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float a = m.get(x, y) * opacity;
      if (a > 0) img.over(x, y, c, a);
    }
}

void paint(Image& img, const Mask& m, const std::function<Color(int, int)>& shader, float opacity) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float a = m.get(x, y) * opacity;
      // The shader runs only where there is coverage.
      if (a > 0) img.over(x, y, shader(x, y), a);
    }
}

void glow(Image& img, const Mask& m, Color c, float intensity) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float a = m.get(x, y);
      if (a > 0) img.light(x, y, c, a * intensity);
    }
}

void draw(Image& dst, const Image& src, int ox, int oy, float opacity) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      int dx = ox + x, dy = oy + y;
      if (!dst.inside(dx, dy)) continue;
      const Rgba& s = src.at(x, y);
      Rgba& d = dst.at(dx, dy);
      float a = s.a * opacity;
      // The source is already premultiplied, so its colour is scaled by opacity alone; using a
      // would apply its alpha twice and darken soft edges.
      d.r = d.r * (1 - a) + s.r * opacity;
      d.g = d.g * (1 - a) + s.g * opacity;
      d.b = d.b * (1 - a) + s.b * opacity;
      d.a = d.a * (1 - a) + a;
    }
}

// ---- Filters and resampling -----------------------------------------------------------------

namespace {
// The stride selects the direction: 1 walks along a row, the width walks down a column. The
// buffers must differ, because samples leaving the window are read again after their output was
// written.
void box_pass(const float* in, float* out, int n, int stride, int r) {
  // Running sum with zeros beyond the edges, so shapes fade out rather than smear.
  float sum = 0;
  float inv = 1.f / (2 * r + 1);
  // Primes the window of the first sample, which reaches from 0 to r; the part before the edge
  // counts as zero.
  for (int i = 0; i <= r && i < n; ++i) sum += in[i * stride];
  for (int i = 0; i < n; ++i) {
    out[i * stride] = sum * inv;
    int add = i + r + 1, sub = i - r;
    if (add < n) sum += in[add * stride];
    if (sub >= 0) sum -= in[sub * stride];
  }
}
}  // namespace

// Three box passes come close to a Gaussian, and the running sum makes the cost independent of the
// radius. Rows go from v to tmp and columns back, so each pass ends in v. The radius is rounded,
// so below 0.5 nothing happens.
void blur(std::vector<float>& v, int w, int h, float radius) {
  int r = static_cast<int>(std::lround(radius));
  if (r < 1) return;
  std::vector<float> tmp(v.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) box_pass(&v[static_cast<size_t>(y) * w], &tmp[static_cast<size_t>(y) * w], w, 1, r);
    for (int x = 0; x < w; ++x) box_pass(&tmp[x], &v[x], h, w, r);
  }
}

void blur(Mask& m, float radius) { blur(m.v, m.width, m.height, radius); }

Mask dilate(const Mask& m, float radius) {
  std::vector<float> d = distance_outside(m);
  Mask out(m.width, m.height);
  // With radius 3, pixels up to 2.5 away are full, those at 3 are half covered and those from 3.5
  // on get nothing.
  for (size_t i = 0; i < d.size(); ++i) out.v[i] = std::clamp(radius + 0.5f - d[i], 0.f, 1.f);
  // Distances start at pixels with at least half coverage, so fainter ones need their old value as
  // a floor.
  for (size_t i = 0; i < d.size(); ++i) out.v[i] = std::max(out.v[i], m.v[i]);
  return out;
}

namespace {
// One dimension of the exact squared distance transform (lower envelope of parabolas).
void edt_1d(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
  // Each sample is a parabola of height f at its position. The list v holds those on the envelope,
  // and entry k is lowest between z[k] and z[k + 1], so z needs one entry more than v.
  const double inf = 1e30;
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q) {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    // If the new parabola already wins where the last one began, the last is hidden and dropped.
    // For f = 0, 9, 0 the middle one starts at 5, but the third meets it at -3, so it goes; the
    // third then meets the first at 1.
    while (s <= z[k]) {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    double dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

std::vector<float> edt(const Mask& m, bool of_inside) {
  // Large but finite, because subtracting two infinities in edt_1d would give NaN.
  const double far = 1e20;
  int w = m.width, h = m.height;
  // Pixels that are "sources" get 0; the rest get their distance to the nearest source.
  std::vector<double> g(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < g.size(); ++i) {
    bool in = m.v[i] >= 0.5f;
    g[i] = (in == of_inside) ? far : 0.0;
  }
  int n = std::max(w, h) + 2;
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  // Beyond the image counts as outside: when measuring the inside, each line is padded with a
  // source at both ends.
  double pad = of_inside ? 0.0 : far;
  // Squared distances along the two axes add up, so running the rows on the results of the columns
  // gives the exact distance; the root must wait until both are done.
  for (int x = 0; x < w; ++x) {
    int len = h + 2;
    f[0] = f[len - 1] = pad;
    for (int y = 0; y < h; ++y) f[y + 1] = g[static_cast<size_t>(y) * w + x];
    edt_1d(f.data(), d.data(), len, v, z);
    for (int y = 0; y < h; ++y) g[static_cast<size_t>(y) * w + x] = d[y + 1];
  }
  for (int y = 0; y < h; ++y) {
    int len = w + 2;
    f[0] = f[len - 1] = pad;
    for (int x = 0; x < w; ++x) f[x + 1] = g[static_cast<size_t>(y) * w + x];
    edt_1d(f.data(), d.data(), len, v, z);
    for (int x = 0; x < w; ++x) g[static_cast<size_t>(y) * w + x] = d[x + 1];
  }
  std::vector<float> out(g.size());
  // Without a source the values stay huge, and the cap turns them into a distance of one million.
  for (size_t i = 0; i < g.size(); ++i) out[i] = static_cast<float>(std::sqrt(std::min(g[i], 1e12)));
  return out;
}
}  // namespace

// Distances run between pixel centres, so an inside pixel next to the edge gets 1 and an outside
// pixel 0.
std::vector<float> distance_inside(const Mask& m) { return edt(m, true); }
std::vector<float> distance_outside(const Mask& m) { return edt(m, false); }

Image downsample(const Image& img, int f) {
  // The division drops what is left over: a width of 10 with f = 4 gives 2, and the last two
  // columns are not read.
  Image out(img.width / f, img.height / f);
  float inv = 1.f / (f * f);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Rgba s;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const Rgba& p = img.at(x * f + i, y * f + j);
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
          s.a += p.a;
        }
      out.at(x, y) = {s.r * inv, s.g * inv, s.b * inv, s.a * inv};
    }
  return out;
}

namespace {
// Weights of a 1-D resampling from n_in to n_out samples.
struct Tap {
  int index;
  float weight;
};
std::vector<std::vector<Tap>> taps(int n_in, int n_out) {
  std::vector<std::vector<Tap>> t(n_out);
  float scale = static_cast<float>(n_in) / n_out;
  for (int o = 0; o < n_out; ++o) {
    if (scale >= 1) {
      // Shrinking averages by overlap: from 3 samples to 2, the first output spans 0 to 1.5 and
      // takes 2/3 of sample 0 and 1/3 of sample 1.
      float a = o * scale, b = (o + 1) * scale;
      for (int i = static_cast<int>(std::floor(a)); i < static_cast<int>(std::ceil(b)) && i < n_in; ++i) {
        float w = std::min(b, i + 1.f) - std::max(a, static_cast<float>(i));
        if (w > 0) t[o].push_back({i, w / scale});
      }
    } else {
      // Enlarging blends the two nearest sample centres. From 2 samples to 4, the first output
      // falls at -0.25, and both taps clamp to sample 0 with weights 0.25 and 0.75, so edges hold
      // their value.
      float c = (o + 0.5f) * scale - 0.5f;
      int i0 = static_cast<int>(std::floor(c));
      float f = c - i0;
      t[o].push_back({std::clamp(i0, 0, n_in - 1), 1 - f});
      t[o].push_back({std::clamp(i0 + 1, 0, n_in - 1), f});
    }
  }
  return t;
}
}  // namespace

Image resize(const Image& img, int w, int h) {
  auto tx = taps(img.width, w), ty = taps(img.height, h);
  // Widths are resampled first, so this buffer has the new width and the old height.
  Image mid(w, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba s;
      for (Tap t : tx[x]) {
        const Rgba& p = img.at(t.index, y);
        s.r += p.r * t.weight;
        s.g += p.g * t.weight;
        s.b += p.b * t.weight;
        s.a += p.a * t.weight;
      }
      mid.at(x, y) = s;
    }
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba s;
      for (Tap t : ty[y]) {
        const Rgba& p = mid.at(x, t.index);
        s.r += p.r * t.weight;
        s.g += p.g * t.weight;
        s.b += p.b * t.weight;
        s.a += p.a * t.weight;
      }
      out.at(x, y) = s;
    }
  return out;
}

Image fit(const Image& img, int w, int h, float margin) {
  // The margin is a fraction taken from each side: 0.1 of 100 pixels leaves 80. The smaller scale
  // then keeps the proportions, and each side keeps at least one pixel.
  float avail_w = w * (1 - 2 * margin), avail_h = h * (1 - 2 * margin);
  float s = std::min(avail_w / img.width, avail_h / img.height);
  int nw = std::max(1, static_cast<int>(std::lround(img.width * s)));
  int nh = std::max(1, static_cast<int>(std::lround(img.height * s)));
  Image scaled = resize(img, nw, nh);
  Image out(w, h);
  draw(out, scaled, (w - nw) / 2, (h - nh) / 2);
  return out;
}

Mask alpha_of(const Image& img) {
  Mask m(img.width, img.height);
  for (size_t i = 0; i < img.px.size(); ++i) m.v[i] = img.px[i].a;
  return m;
}

Box bounds(const Mask& m, int margin) {
  // Starts inverted so that the first covered pixel sets all four sides; a mask with no coverage
  // returns this box without the margin.
  Box b{m.width, m.height, -1, -1};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.v[static_cast<size_t>(y) * m.width + x] > 0) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  if (b.empty()) return b;
  return {std::max(0, b.x0 - margin), std::max(0, b.y0 - margin), std::min(m.width - 1, b.x1 + margin),
          std::min(m.height - 1, b.y1 + margin)};
}

Mask crop(const Mask& m, Box b) {
  Mask out(b.width(), b.height());
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = m.get(b.x0 + x, b.y0 + y);
  return out;
}

void clamp_premultiplied(Image& img) {
  for (Rgba& p : img.px) {
    p.r = std::clamp(p.r, 0.f, 1.f);
    p.g = std::clamp(p.g, 0.f, 1.f);
    p.b = std::clamp(p.b, 0.f, 1.f);
    // Alpha is raised to the brightest channel, since a premultiplied colour may not exceed it:
    // red 1.4 with alpha 0.6 becomes 1 and 1.
    p.a = std::clamp(std::max({p.a, p.r, p.g, p.b}), 0.f, 1.f);
  }
}

}  // namespace vxa
