/*
 * Builds a sprite from per-pixel arrays of height, shade and material at supersampled size and
 * lights them into an image. Adding a part overwrites all three arrays where it covers, so parts
 * go from back to front and a seam must follow the part it marks. Glows gather in separate layers
 * and may come at any point before rendering. Rendering reads the arrays without changing them, so
 * one relief serves several palettes, but it keeps the edge distances of the silhouette from its
 * first run, so the body must be complete by then.
 */
#include "tools/assets/relief.h"

#include <algorithm>
#include <cmath>

#include "tools/assets/noise.h"

namespace vxa {

// Material 0 marks an empty pixel, so the canvas starts with no body. The array sizes use w_ and
// h_, which the class declares ahead of the arrays and which are therefore set first.
Relief::Relief(int w, int h, int ss)
    : w_(w * ss), h_(h * ss), ss_(ss), height_(static_cast<size_t>(w_) * h_, 0.f),
      shade_(static_cast<size_t>(w_) * h_, 1.f), mat_(static_cast<size_t>(w_) * h_, 0), sil_(w_, h_) {
  for (auto& g : glow_) g.assign(static_cast<size_t>(w_) * h_, 0.f);
}

// Pixels with coverage of at least 0.5 take the new height, even where the old one was higher. The
// shadow step must run first, since it reads mat_ to find what lies beneath.
void Relief::add(const Mask& part, int material, float z, float bevel, float dome, bool shadow, Box area) {
  // Shadows keep to the size of a small bevel whatever the part's rounding.
  float shadow_size = std::clamp(bevel < 0 ? 4.f * ss_ : bevel, 1.f, 6.f * ss_);
  // At ss 2 a bevel of 6 gives a shift of 3, a softness of 3.6 and a margin of 3 + 10 + 2 = 15
  // pixels, room for the blurred shadow around the part.
  int off = std::max(1, static_cast<int>(shadow_size * 0.5f));
  float soft = std::max(1.f, shadow_size * 0.6f);
  int margin = off + static_cast<int>(soft * 3) + 2;
  Box b = area.empty() ? bounds(part, margin)
                       : Box{std::max(0, area.x0 - margin), std::max(0, area.y0 - margin),
                             std::min(w_ - 1, area.x1 + margin), std::min(h_ - 1, area.y1 + margin)};
  if (b.empty()) return;
  Mask sub = crop(part, b);
  auto global = [&](int x, int y) { return static_cast<size_t>(y + b.y0) * w_ + (x + b.x0); };
  if (shadow) {
    // The part throws a soft shadow down and to the right onto what lies beneath it.
    Mask sh(sub.width, sub.height);
    for (int y = 0; y < sh.height; ++y)
      for (int x = 0; x < sh.width; ++x) sh.at(x, y) = sub.get(x - off, y - off);
    blur(sh, soft);
    for (int y = 0; y < sh.height; ++y)
      for (int x = 0; x < sh.width; ++x) {
        size_t i = global(x, y);
        if (mat_[i] != 0 && sub.at(x, y) < 0.5f) shade_[i] *= 1 - 0.45f * std::min(1.f, sh.at(x, y));
      }
  }
  std::vector<float> dist = distance_inside(sub);
  // Rounded bodies take their profile from a blurred silhouette rather than the distance to
  // the edge: the distance field has creases along the middle of a shape, which the light
  // would show as ridges.
  std::vector<float> round;
  // A negative bevel scales with the part: -0.5 on a part whose deepest pixel is 20 inside becomes
  // 10, and the blur then takes 5.
  if (bevel < 0) {
    bevel = -bevel * std::max(1.f, *std::max_element(dist.begin(), dist.end()));
    round = sub.v;
    blur(round, sub.width, sub.height, bevel * 0.5f);
  }
  float seam_w = 0.9f * ss_;
  for (int y = 0; y < sub.height; ++y)
    for (int x = 0; x < sub.width; ++x) {
      size_t j = static_cast<size_t>(y) * sub.width + x;
      if (sub.v[j] < 0.5f) continue;
      size_t i = global(x, y);
      // The lower limit of 0.5 keeps a zero bevel from dividing by zero.
      float t = round.empty() ? std::min(1.f, dist[j] / std::max(bevel, 0.5f))
                              : std::clamp((round[j] - 0.5f) * 2.2f, 0.f, 1.f);
      // A quarter circle: halfway in, t = 0.5 gives 0.87 of full height, steep at the rim and
      // level at the top.
      float bump = bevel * dome * std::sqrt(1 - (1 - t) * (1 - t));
      height_[i] = z + bump;
      mat_[i] = static_cast<std::uint8_t>(material);
      shade_[i] = dist[j] < seam_w ? 0.55f + 0.45f * dist[j] / seam_w : 1.f;
      sil_.v[i] = 1.f;
    }
}

// The mask is read by plain index, so it must have the relief's own size. A negative strength
// brightens instead.
void Relief::seam(const Mask& line, float strength) {
  for (size_t i = 0; i < line.v.size(); ++i)
    if (mat_[i] != 0 && line.v[i] > 0) shade_[i] *= 1 - strength * line.v[i];
}

void Relief::glow(const Mask& m, int slot, float intensity) {
  auto& g = glow_[slot];
  for (size_t i = 0; i < m.v.size(); ++i) g[i] += m.v[i] * intensity;
}

void Relief::glow_radial(Vec2 c, float r, int slot, float intensity, float falloff) {
  auto& g = glow_[slot];
  int x0 = std::max(0, static_cast<int>(c.x - r)), x1 = std::min(w_ - 1, static_cast<int>(c.x + r + 1));
  int y0 = std::max(0, static_cast<int>(c.y - r)), y1 = std::min(h_ - 1, static_cast<int>(c.y + r + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Falloff 2 leaves a quarter of the intensity at half the radius.
      float d = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y) / r;
      if (d < 1) g[static_cast<size_t>(y) * w_ + x] += intensity * std::pow(1 - d, falloff);
    }
}

void Relief::plume(Vec2 c, float width, float length, int slot, float intensity, Vec2 dir) {
  auto& g = glow_[slot];
  float dl = std::hypot(dir.x, dir.y);
  // Only the direction of dir counts, but it must not be zero.
  Vec2 u = {dir.x / dl, dir.y / dl}, n = {-u.y, u.x};
  float reach = length + width;
  int x0 = std::max(0, static_cast<int>(c.x - reach)), x1 = std::min(w_ - 1, static_cast<int>(c.x + reach));
  int y0 = std::max(0, static_cast<int>(c.y - reach)), y1 = std::min(h_ - 1, static_cast<int>(c.y + reach));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Vec2 p = {x + 0.5f - c.x, y + 0.5f - c.y};
      float along = p.x * u.x + p.y * u.y, across = p.x * n.x + p.y * n.y;
      if (along < -width * 0.4f || along > length) continue;
      float t = std::max(0.f, along) / length;          // 0 at the nozzle, 1 at the tip
      // The extra 0.5 keeps the flame wider than nothing at its tip, where t = 1 cancels the rest,
      // so the next division holds.
      float half = width * 0.5f * (1 - t) * (1 - 0.3f * t) + 0.5f;
      float q = std::abs(across) / half;
      if (q >= 1) continue;
      float body = (1 - q * q) * std::pow(1 - t, 1.6f);
      if (along < 0) body *= 1 + along / (width * 0.4f);
      g[static_cast<size_t>(y) * w_ + x] += intensity * body;
    }
}

Image Relief::render(const Palette& pal, const GlowPalette& glows, std::uint32_t grain_seed, float outline) const {
  const float lx = -0.48f, ly = -0.62f, lz = 0.62f;  // light from the upper left, in front
  float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  float Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
  float Hx = Lx, Hy = Ly, Hz = Lz + 1;  // half vector with the viewer straight ahead
  float hl = std::sqrt(Hx * Hx + Hy * Hy + Hz * Hz);
  Hx /= hl, Hy /= hl, Hz /= hl;

  if (edge_.empty()) edge_ = distance_inside(sil_);
  // Normals come from a slightly softened height field: the steps of the pixel grid along
  // slanted outlines would otherwise show as ripples in the light.
  std::vector<float> hs(height_.size());
  // Empty pixels lie below the body, so its outer edge tilts outwards and catches light or shade.
  for (size_t i = 0; i < hs.size(); ++i) hs[i] = mat_[i] ? height_[i] : -2.f * ss_;
  blur(hs, w_, h_, std::max(1.f, ss_ * 0.5f));
  // One grain value covers an ss by ss block, so the averaging at the end does not wash it out.
  int gw = w_ / ss_ + 1, gh = h_ / ss_ + 1;
  std::vector<float> grain(static_cast<size_t>(gw) * gh);
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) grain[static_cast<size_t>(y) * gw + x] = fbm2(x * 0.045f, y * 0.045f, 3, grain_seed);

  float outline_px = outline * ss_;
  Image img(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      size_t i = static_cast<size_t>(y) * w_ + x;
      int m = mat_[i];
      if (m == 0) continue;
      auto h_at = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, w_ - 1);
        yy = std::clamp(yy, 0, h_ - 1);
        return hs[static_cast<size_t>(yy) * w_ + xx];
      };
      float dx = (h_at(x + 1, y) - h_at(x - 1, y)) * 0.5f;
      float dy = (h_at(x, y + 1) - h_at(x, y - 1)) * 0.5f;
      float nx = -dx, ny = -dy, nz = 1;
      float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= nl, ny /= nl, nz /= nl;
      float diffuse = std::max(0.f, nx * Lx + ny * Ly + nz * Lz);
      const Material& mt = pal[m];
      float spec = std::pow(std::max(0.f, nx * Hx + ny * Hy + nz * Hz), mt.shininess);
      float grain_v = 1 + mt.grain * grain[static_cast<size_t>(y / ss_) * gw + x / ss_];
      float lit = (0.32f + 0.85f * diffuse) * shade_[i] * grain_v;
      float e = mt.emit;
      // At emit 0.85 only 15% of the lit colour remains, so shadows and seams barely show.
      Color c = mt.base * (lit * (1 - e) + e * (0.75f + 0.35f * diffuse)) +
                Color{1, 1, 1} * (mt.specular * spec * shade_[i]);
      float rim = std::min(1.f, edge_[i] / outline_px);
      c = c * (0.35f + 0.65f * rim);
      img.at(x, y) = {c.r, c.g, c.b, 1.f};
    }
  for (int s = 0; s < kGlowSlots; ++s) {
    const auto& g = glow_[s];
    for (size_t i = 0; i < g.size(); ++i)
      if (g[i] > 0) {
        // Strong glows bleach towards white in their core, as bright light does.
        float v = g[i];
        Color c = mix(glows[s], Color{1, 1, 1}, std::clamp((v - 0.8f) * 0.8f, 0.f, 0.85f));
        img.light(static_cast<int>(i % w_), static_cast<int>(i / w_), c, std::min(v, 1.6f));
      }
  }
  clamp_premultiplied(img);
  return ss_ > 1 ? downsample(img, ss_) : img;
}

}  // namespace vxa
