/*
 * Gathers a body's outlines, lights, seams and exhausts as plain lists in design units, then
 * rasterises them into a Relief at a chosen size. The kit functions in the second half only append
 * to a Design, so they can be combined freely until it is measured. size_for and frame_for read
 * the finished extent to choose an image width and a mapping to pixels, which build then applies.
 * Anything added after measuring may fall outside the frame. The y axis points down: noses have
 * the smaller y and exhausts leave towards larger y.
 */
#include "tools/assets/design.h"

#include <algorithm>
#include <cmath>

#include "tools/assets/noise.h"

namespace vxa {

Path mirrored(const Path& p) {
  Path q;
  q.reserve(p.size());
  for (auto it = p.rbegin(); it != p.rend(); ++it) q.push_back({-it->x, it->y});
  return q;
}

void Design::part(Path p, int mat, float z, float bevel, float dome) {
  parts.push_back({{std::move(p)}, mat, z, bevel, dome});
}

void Design::blob(std::vector<Path> outlines, int mat, float z, float bevel, float dome) {
  parts.push_back({std::move(outlines), mat, z, bevel, dome});
}

void Design::pair(const Path& right, int mat, float z, float bevel, float dome) {
  part(right, mat, z, bevel, dome);
  part(mirrored(right), mat, z, bevel, dome);
}

void Design::hull(const Path& half, int mat, float z, float bevel, float dome) {
  part(mirror_x(half, 0), mat, z, bevel, dome);
}

void Design::nozzle(Vec2 at, float r, float length, bool m, Vec2 dir) {
  nozzles.push_back({at, r, length, dir});
  // An item on the centre line is its own mirror image, so it is added once; a second copy would
  // double its light. The mirrored nozzle also flips dir.x, so angled plumes stay symmetric.
  if (m && at.x != 0) nozzles.push_back({{-at.x, at.y}, r, length, {-dir.x, dir.y}});
}

void Design::dot(Vec2 at, float r, int slot, float intensity, bool m) {
  dots.push_back({at, r, slot, intensity});
  if (m && at.x != 0) dots.push_back({{-at.x, at.y}, r, slot, intensity});
}

void Design::seam(Path pts, float width, float strength, bool m) {
  // The mirrored copy must be taken first, because the next statement moves pts away.
  if (m) seams.push_back({mirrored(pts), width, strength});
  seams.push_back({std::move(pts), width, strength});
}

void Design::glow_area(Path p, int slot, float intensity, bool m) {
  if (m) glows.push_back({mirrored(p), slot, intensity});
  glows.push_back({std::move(p), slot, intensity});
}

namespace {
template <typename F>
float extent(const Design& d, F pick, bool want_max) {
  // Starts beyond any real coordinate so the first point replaces it. A design with neither parts
  // nor nozzles returns this sentinel. Dots, seams and glows do not count towards the extent.
  float v = want_max ? -1e9f : 1e9f;
  auto take = [&](float x) { v = want_max ? std::max(v, x) : std::min(v, x); };
  for (const auto& p : d.parts)
    for (const Path& o : p.outlines)
      for (Vec2 q : o) take(pick(q));
  for (const auto& n : d.nozzles) {
    float dl = std::hypot(n.dir.x, n.dir.y);
    // dir is normalised, so its length does not alter the plume's reach, but it must not be zero.
    take(pick(n.at + Vec2{n.dir.x / dl, n.dir.y / dl} * n.length));
    take(pick(n.at + Vec2{n.r, n.r}));
    take(pick(n.at - Vec2{n.r, n.r}));
  }
  return v;
}
}  // namespace

float Design::min_x() const { return extent(*this, [](Vec2 p) { return p.x; }, false); }
float Design::max_x() const { return extent(*this, [](Vec2 p) { return p.x; }, true); }
float Design::min_y() const { return extent(*this, [](Vec2 p) { return p.y; }, false); }
float Design::max_y() const { return extent(*this, [](Vec2 p) { return p.y; }, true); }

Relief build(const Design& d, Frame f, int width, int height, int ss) {
  Relief r(width, height, ss);
  // Scaling both origin and scale by ss makes sf map design units straight to supersampled pixels.
  // Sizes given in final pixels skip sf and are multiplied by ss on their own.
  Frame sf{f.origin * static_cast<float>(ss), f.scale * ss};
  auto px_path = [&](const Path& p) {
    Path q;
    q.reserve(p.size());
    for (Vec2 v : p) q.push_back(sf(v));
    return q;
  };
  for (const auto& p : d.parts) {
    Mask m = r.new_mask();
    // Starts inverted so the first point sets every side. The box gets a pixel of padding and is
    // then clipped to the image; a part with no points or wholly outside stays inverted and is
    // skipped.
    Box area{r.width(), r.height(), -1, -1};
    for (const Path& o : p.outlines) {
      Path q = px_path(o);
      fill(m, q);
      for (Vec2 v : q) {
        area.x0 = std::min(area.x0, static_cast<int>(std::floor(v.x)) - 1);
        area.y0 = std::min(area.y0, static_cast<int>(std::floor(v.y)) - 1);
        area.x1 = std::max(area.x1, static_cast<int>(std::ceil(v.x)) + 1);
        area.y1 = std::max(area.y1, static_cast<int>(std::ceil(v.y)) + 1);
      }
    }
    area = {std::max(0, area.x0), std::max(0, area.y0), std::min(r.width() - 1, area.x1), std::min(r.height() - 1, area.y1)};
    if (area.empty()) continue;
    // A negative bevel is a fraction of the part's thickness, not a pixel length, so it must not
    // be scaled by ss.
    r.add(m, p.mat, p.z * ss, p.bevel < 0 ? p.bevel : p.bevel * ss, p.dome, true, area);
  }
  for (const auto& s : d.seams) {
    Mask m = r.new_mask();
    stroke(m, px_path(s.pts), s.width * ss);
    r.seam(m, s.strength);
  }
  for (const auto& g : d.glows) {
    Mask m = r.new_mask();
    fill(m, px_path(g.outline));
    blur(m, ss * 1.5f);
    r.glow(m, g.slot, g.intensity);
  }
  for (const auto& n : d.nozzles) {
    Vec2 c = sf(n.at);
    float rr = n.r * sf.scale;
    r.glow_radial(c, rr * 1.6f, kEngineGlow, 1.2f, 1.5f);
    r.plume(c, rr * 1.9f, n.length * sf.scale, kEngineGlow, 1.1f, n.dir);
  }
  for (const auto& dt : d.dots) {
    Vec2 c = sf(dt.at);
    // Small lights keep a radius of at least 1.2 final pixels, so they survive in small images.
    float rr = std::max(dt.r * sf.scale, 1.2f * ss);
    r.glow_radial(c, rr * 2.2f, dt.slot, dt.intensity * 0.6f, 2.f);
    r.glow_radial(c, rr, dt.slot, dt.intensity, 0.7f);
  }
  return r;
}

// ---- Pieces kit -----------------------------------------------------------------------------

Path capsule(Vec2 c, float hw, float hh) { return rounded_rect(c, hw, hh, std::min(hw, hh), 10); }
Path box(Vec2 c, float hw, float hh, float r) { return rounded_rect(c, hw, hh, r, 4); }

// The half-width of a symmetric profile (right half, nose to tail) at height y.
float width_at(const Path& half, float y) {
  // The first segment spanning y wins, so a profile that doubles back yields the width nearest its
  // start. From (0.2, 0) to (0.6, 1), y = 0.25 gives 0.3. A level segment returns its first x, and
  // a y outside the profile returns 0.
  for (size_t i = 0; i + 1 < half.size(); ++i) {
    Vec2 a = half[i], b = half[i + 1];
    if ((a.y <= y && b.y >= y) || (b.y <= y && a.y >= y)) {
      float t = b.y == a.y ? 0 : (y - a.y) / (b.y - a.y);
      return a.x + t * (b.x - a.x);
    }
  }
  return 0;
}

// A dark engine bell ending at `at`, with its exhaust.
void engine(Design& d, Vec2 at, float r, bool mirror, float plume) {
  // Centred 0.85 r above `at` with that same half-height, so the bell's lower edge lies exactly
  // where the plume starts.
  Path bell = rounded_rect({at.x, at.y - r * 0.85f}, r * 1.15f, r * 0.85f, r * 0.35f, 6);
  if (mirror && at.x != 0)
    d.pair(bell, kDark, 3, 2.f);
  else
    d.part(bell, kDark, 3, 2.f);
  d.nozzle(at, r * 0.85f, r * plume, mirror);
}

void engine_bank(Design& d, float y, float half_span, int count, float r, float plume) {
  for (int k = 0; k < count; ++k) {
    // Spreads the engines evenly from -half_span to half_span: three at 0.2 sit at -0.2, 0 and
    // 0.2. A single engine is centred, which also avoids dividing by zero.
    float x = count == 1 ? 0 : -half_span + 2 * half_span * k / (count - 1);
    engine(d, {x, y}, r, false, plume);
  }
}

void canopy(Design& d, Vec2 c, float rx, float ry) {
  // The larger dark ellipse sits lower and shows around the glass as a frame.
  d.part(ellipse(c, rx * 1.25f, ry * 1.15f, 48), kDark, 4, 1.5f);
  d.part(ellipse(c, rx, ry, 48), kGlass, 6, kRound, 1.2f);
}

void window_row(Design& d, float x, float y0, float y1, int n, float r, bool mirror) {
  // A single window lands on y0, as the divisor is kept at 1 or more.
  for (int k = 0; k < n; ++k) d.dot({x, y0 + (y1 - y0) * k / std::max(1, n - 1)}, r, kWindowGlow, 0.9f, mirror);
}

// A round turret with barrels pointing up.
void turret(Design& d, Vec2 c, float r, int barrels, bool mirror) {
  auto put = [&](const Path& p, int mat, float z, float bevel, float dome = 1.f) {
    // Tests the turret's centre, not each barrel's x, so a centred turret with two barrels is not
    // drawn twice.
    if (mirror && c.x != 0)
      d.pair(p, mat, z, bevel, dome);
    else
      d.part(p, mat, z, bevel, dome);
  };
  for (int b = 0; b < barrels; ++b) {
    // Barrels are centred as a group: two sit at -0.275 r and +0.275 r.
    float bx = c.x + (barrels == 1 ? 0 : (b - (barrels - 1) / 2.f) * r * 0.55f);
    put(box({bx, c.y - r * 1.3f}, r * 0.14f, r * 1.0f, 0.002f), kDark, 5, 1.f);
  }
  put(ellipse(c, r, r, 40), kPlate, 6, 3.5f, 1.2f);
  put(ellipse({c.x, c.y - r * 0.15f}, r * 0.35f, r * 0.3f, 24), kAccent, 8, 1.f);
}

void seams_across(Design& d, const Path& half, std::initializer_list<float> ys, float inset) {
  for (float y : ys) {
    float w = width_at(half, y) * inset;
    // Skips heights where the hull is very narrow or absent, since width_at gives 0 there.
    if (w > 0.01f) d.seam({{-w, y}, {w, y}}, 0.9f, 0.35f);
  }
}

// Small raised panels scattered symmetrically over a hull: the detail that gives big ships
// their scale.
void greebles(Design& d, const Path& half, float y0, float y1, int n, float size, float z, Rng& rng) {
  for (int k = 0; k < n; ++k) {
    float y = rng.range(y0, y1);
    float w = width_at(half, y);
    float hw = size * rng.range(0.4f, 1.f), hh = size * rng.range(0.3f, 0.9f);
    float x = rng.range(0.2f, 0.75f) * w;
    // Rejected panels are not retried, so n is the number of attempts. With w = 0.2 the limit is
    // 0.17: a panel at x = 0.15 with hw = 0.03 is dropped. The gap at the centre keeps mirrored
    // panels from touching.
    if (x + hw > w * 0.85f || x - hw < 0.01f) continue;
    d.pair(box({x, y}, hw, hh, 0.003f), rng.chance(0.5f) ? kPlate : kHull2, z, 1.5f);
  }
}

// A heavy gun: a mount and a thick barrel with a muzzle, pointing up.
void cannon(Design& d, Vec2 base, float len, float w, bool mirror) {
  auto put = [&](const Path& p, int mat, float z, float bevel) {
    if (mirror && base.x != 0)
      d.pair(p, mat, z, bevel);
    else
      d.part(p, mat, z, bevel);
  };
  put(box({base.x, base.y - len / 2}, w, len / 2, w * 0.3f), kDark, 5, 1.5f);
  // The muzzle's upper edge is flush with the barrel's end at base.y - len.
  put(box({base.x, base.y - len + w * 0.6f}, w * 1.35f, w * 0.6f, w * 0.2f), kDark, 6, 1.f);
  put(box({base.x, base.y}, w * 2.f, w * 1.6f, w * 0.6f), kPlate, 6, 2.f);
}

Frame frame_for(const Design& d, Size s) {
  float margin = 6;
  // Only the height sets the scale, so s should come from size_for, whose margin must match this
  // one. For y from -1 to 1 and height 112, scale is 50 and the top lands at pixel 6. The design
  // must have some height.
  float scale = (s.h - 2 * margin) / (d.max_y() - d.min_y());
  float cx = (d.min_x() + d.max_x()) / 2;
  return {{s.w / 2.f - cx * scale, margin - d.min_y() * scale}, scale};
}

Size size_for(const Design& d, int height) {
  float margin = 6;
  float scale = (height - 2 * margin) / (d.max_y() - d.min_y());
  int w = static_cast<int>(std::ceil((d.max_x() - d.min_x()) * scale + 2 * margin));
  // Rounds an odd width up to even: 87 becomes 88.
  return {w + (w & 1), height};
}

}  // namespace vxa
