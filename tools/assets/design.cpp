#include "tools/assets/design.h"

#include <algorithm>
#include <cmath>

namespace vxa {

Path mirrored(const Path& p) {
  Path q;
  q.reserve(p.size());
  for (auto it = p.rbegin(); it != p.rend(); ++it) q.push_back({-it->x, it->y});
  return q;
}

void Design::part(Path p, int mat, float z, float bevel, float dome) {
  parts.push_back({std::move(p), mat, z, bevel, dome});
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
  if (m && at.x != 0) nozzles.push_back({{-at.x, at.y}, r, length, {-dir.x, dir.y}});
}

void Design::dot(Vec2 at, float r, int slot, float intensity, bool m) {
  dots.push_back({at, r, slot, intensity});
  if (m && at.x != 0) dots.push_back({{-at.x, at.y}, r, slot, intensity});
}

void Design::seam(Path pts, float width, float strength, bool m) {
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
  float v = want_max ? -1e9f : 1e9f;
  auto take = [&](float x) { v = want_max ? std::max(v, x) : std::min(v, x); };
  for (const auto& p : d.parts)
    for (Vec2 q : p.outline) take(pick(q));
  for (const auto& n : d.nozzles) {
    float dl = std::hypot(n.dir.x, n.dir.y);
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
  Frame sf{f.origin * static_cast<float>(ss), f.scale * ss};
  auto px_path = [&](const Path& p) {
    Path q;
    q.reserve(p.size());
    for (Vec2 v : p) q.push_back(sf(v));
    return q;
  };
  for (const auto& p : d.parts) {
    Mask m = r.new_mask();
    Path q = px_path(p.outline);
    fill(m, q);
    Box area{r.width(), r.height(), -1, -1};
    for (Vec2 v : q) {
      area.x0 = std::min(area.x0, static_cast<int>(std::floor(v.x)) - 1);
      area.y0 = std::min(area.y0, static_cast<int>(std::floor(v.y)) - 1);
      area.x1 = std::max(area.x1, static_cast<int>(std::ceil(v.x)) + 1);
      area.y1 = std::max(area.y1, static_cast<int>(std::ceil(v.y)) + 1);
    }
    area = {std::max(0, area.x0), std::max(0, area.y0), std::min(r.width() - 1, area.x1), std::min(r.height() - 1, area.y1)};
    if (area.empty()) continue;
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
    float rr = std::max(dt.r * sf.scale, 1.2f * ss);
    r.glow_radial(c, rr * 2.2f, dt.slot, dt.intensity * 0.6f, 2.f);
    r.glow_radial(c, rr, dt.slot, dt.intensity, 0.7f);
  }
  return r;
}

}  // namespace vxa
