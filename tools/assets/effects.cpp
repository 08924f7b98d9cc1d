// Shots and blasts: the main gun's beam, sparks, the three projectiles of the top flagships and
// the seven explosion images (three fireballs, three flashes, one shock ring).
//
// The beam is white so the game can tint it with the tier colour; the rest carry their colours.
#include <algorithm>
#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/painters.h"

namespace vxa {

namespace {

// Calls f(x, y) for every pixel centre, in pixels, and lights the pixel with what it returns.
template <typename F>
void shade(Image& img, F f) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgba c = f(x + 0.5f, y + 0.5f);
      Rgba& p = img.at(x, y);
      p.r += c.r;
      p.g += c.g;
      p.b += c.b;
      p.a = std::min(1.f, p.a + c.a);
    }
  clamp_premultiplied(img);
}

Rgba light_of(Color c, float i) {
  i = std::max(0.f, i);
  return {c.r * i, c.g * i, c.b * i, std::min(1.f, i * std::max({c.r, c.g, c.b}))};
}

// Fades a value to nothing near the canvas edge, so corners are always clear.
float edge_fade(float x, float y, int w, int h, float border) {
  float d = std::min({x, y, w - x, h - y});
  return std::clamp(d / border, 0.f, 1.f);
}

}  // namespace

Image paint_laser() {
  Image img(kLaser.w, kLaser.h);
  shade(img, [&](float x, float y) {
    float u = (x - kLaser.w / 2.f) / (kLaser.w / 2.f);
    float v = y / kLaser.h;
    float ends = std::min(1.f, std::min(v, 1 - v) * 10);
    float core = std::exp(-u * u * 40), halo = std::exp(-u * u * 6) * 0.55f;
    return light_of({1, 1, 1}, (core + halo) * ends * edge_fade(x, y, kLaser.w, kLaser.h, 3));
  });
  return img;
}

Image paint_spark() {
  int s = kSpark;
  Image img(s, s);
  float c = s / 2.f;
  shade(img, [&](float x, float y) {
    float dx = (x - c) / c, dy = (y - c) / c;
    float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    float glow = std::exp(-r * r * 18) * 1.4f + std::exp(-r * 4.5f) * 0.35f;
    // Four long rays and four short ones, thinning as they reach out.
    float ray = 0;
    for (int k = 0; k < 8; ++k) {
      float ang = k * 0.7853982f + 0.2f;
      float d = std::abs(std::sin(a - ang)) * r;
      float along = std::cos(a - ang) * r;
      float len = k % 2 ? 0.55f : 0.95f;
      if (along > 0 && along < len) ray += std::exp(-d * d * 3000 / (1 + 20 * along)) * (1 - along / len);
    }
    float ring = std::exp(-std::pow((r - 0.42f) * 22, 2)) * 0.25f;
    Color col = mix({0.55f, 0.8f, 1.f}, {1, 1, 1}, std::clamp(glow, 0.f, 1.f));
    return light_of(col, (glow + ray * 0.9f + ring) * edge_fade(x, y, s, s, 6));
  });
  return img;
}

namespace {

// A projectile flying up: a bright head and a tail that thins downward.
Image bolt(Size sz, Color inner, Color outer, float head, float tail_len, int prongs) {
  Image img(sz.w, sz.h);
  float cx = sz.w / 2.f, hy = sz.h * 0.28f;
  shade(img, [&](float x, float y) {
    float dx = (x - cx) / (sz.w / 2.f), dy = (y - hy) / (sz.h / 2.f);
    float head_d = std::hypot(dx / head, dy / (head * 1.3f));
    float g = std::exp(-head_d * head_d * 1.3f) * 1.9f;
    if (dy > 0) {
      float t = dy / tail_len;
      float width = head * 0.75f * (1 - t) + 0.03f;
      if (t < 1) g += std::exp(-std::pow(dx / width, 2) * 1.5f) * std::pow(1 - t, 1.3f) * 1.1f;
    }
    if (prongs > 0) {
      // Chevron wings of energy beside the head.
      for (int side : {-1, 1}) {
        float px = dx * side - head * 0.55f, py = dy + 0.05f - px * 0.9f;
        if (px > 0 && px < head * 1.1f) g += std::exp(-py * py * 400) * (1 - px / (head * 1.1f)) * 0.9f;
      }
    }
    Color c = mix(outer, inner, std::clamp(g - 0.4f, 0.f, 1.f));
    return light_of(c, g * edge_fade(x, y, sz.w, sz.h, 5));
  });
  return img;
}

}  // namespace

Image paint_shot(int n) {
  switch (n) {
    case 1: return bolt(kShot, {0.85f, 1.f, 1.f}, {0.15f, 0.75f, 1.f}, 0.42f, 1.3f, 0);
    case 2: return bolt(kShot2, {1.f, 0.97f, 0.8f}, {1.f, 0.6f, 0.1f}, 0.38f, 1.1f, 1);
    default: {
      // The third shot: a violet orb ringed by its own shock front.
      Image img = bolt(kShot3, {1.f, 0.9f, 1.f}, {0.6f, 0.25f, 1.f}, 0.5f, 1.4f, 0);
      float cx = kShot3.w / 2.f, cy = kShot3.h * 0.28f;
      shade(img, [&](float x, float y) {
        float r = std::hypot(x - cx, (y - cy) * 1.1f) / (kShot3.w / 2.f);
        return light_of({0.75f, 0.5f, 1.f}, std::exp(-std::pow((r - 0.72f) * 14, 2)) * 0.8f *
                                                 edge_fade(x, y, kShot3.w, kShot3.h, 5));
      });
      return img;
    }
  }
}

namespace {

Color fire_ramp(float t) {
  // Smoke, deep red, orange, yellow, white: the temperature of a burning cloud.
  const Color stops[] = {{0.12f, 0.1f, 0.09f}, {0.55f, 0.1f, 0.03f}, {0.95f, 0.4f, 0.05f},
                         {1.f, 0.78f, 0.25f},  {1.f, 0.97f, 0.8f}};
  t = std::clamp(t, 0.f, 1.f) * 4;
  int i = std::min(3, static_cast<int>(t));
  return mix(stops[i], stops[i + 1], t - i);
}

Image fireball(int n) {
  // Billows: a round heat core pushed about by warped noise; bigger and wilder with n.
  int s = kExplosion;
  Image img(s, s);
  std::uint32_t seed = static_cast<std::uint32_t>(seed_of("fireball" + std::to_string(n)));
  float rough = 0.35f + 0.15f * n;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float u = (x + 0.5f) / s * 2 - 1, v = (y + 0.5f) / s * 2 - 1;
      float wx = fbm2(u * 2.2f, v * 2.2f, 4, seed), wy = fbm2(u * 2.2f + 7.3f, v * 2.2f, 4, seed + 9);
      float r = std::hypot(u + wx * rough * 0.5f, v + wy * rough * 0.5f);
      float billow = fbm2(u * 4 + wx, v * 4 + wy, 5, seed + 3);
      float density = (1 - r / 0.82f) + billow * rough;
      if (density <= 0) continue;
      float heat = std::clamp(density * 1.1f - 0.25f + (0.3f - r) * 0.9f, 0.f, 1.f);
      float alpha = std::clamp(density * 2.5f, 0.f, 1.f) * edge_fade(x + 0.5f, y + 0.5f, s, s, 8);
      img.over(x, y, fire_ramp(heat), alpha);
    }
  return img;
}

Image flash(int n) {
  // Flashes: a white-hot centre with rays (4), a star of spikes (5), a spray of sparks (6).
  int s = kExplosion;
  Image img(s, s);
  float c = s / 2.f;
  Rng rng(seed_of("flash" + std::to_string(n)));
  std::vector<float> angles, lengths;
  int rays = n == 4 ? 10 : n == 5 ? 6 : 26;
  for (int k = 0; k < rays; ++k) {
    angles.push_back(rng.range(0, 6.2831853f));
    lengths.push_back(rng.range(0.5f, 0.95f));
  }
  shade(img, [&](float x, float y) {
    float dx = (x - c) / c, dy = (y - c) / c;
    float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    float core = std::exp(-r * r * (n == 6 ? 30.f : 14.f)) * 1.6f;
    float rayv = 0;
    for (size_t k = 0; k < angles.size(); ++k) {
      float along = std::cos(a - angles[k]) * r, across = std::abs(std::sin(a - angles[k])) * r;
      if (along <= 0 || along > lengths[k]) continue;
      float width = n == 6 ? 0.012f : n == 5 ? 0.05f * (1 - along / lengths[k]) + 0.005f : 0.025f;
      float fall = 1 - along / lengths[k];
      float shape = n == 6 ? std::exp(-std::pow((along - lengths[k] * 0.8f) * 12, 2)) : fall;
      rayv += std::exp(-across * across / (width * width)) * shape;
    }
    Color col = mix({1.f, 0.6f, 0.15f}, {1.f, 0.98f, 0.85f}, std::clamp(core, 0.f, 1.f));
    return light_of(col, (core + rayv * 0.9f) * edge_fade(x, y, s, s, 6));
  });
  return img;
}

Image shock_ring() {
  int s = kExplosion;
  Image img(s, s);
  float c = s / 2.f;
  std::uint32_t seed = static_cast<std::uint32_t>(seed_of("shock ring"));
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - c) / c;
      float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      float n = fbm2(std::cos(a) * 3 + 5, std::sin(a) * 3 + r * 2, 4, seed);
      float ring = std::exp(-std::pow((r - 0.72f - 0.06f * n) * 9, 2));
      float smoke = std::exp(-std::pow((r - 0.6f) * 4, 2)) * (0.4f + 0.6f * std::max(0.f, n + 0.3f));
      float fade = edge_fade(x + 0.5f, y + 0.5f, s, s, 8);
      img.over(x, y, mix({0.25f, 0.22f, 0.2f}, {0.5f, 0.45f, 0.4f}, n * 0.5f + 0.5f), std::min(1.f, smoke * 0.8f) * fade);
      img.light(x, y, mix({1.f, 0.5f, 0.15f}, {1.f, 0.9f, 0.6f}, ring), ring * 0.9f * fade);
    }
  clamp_premultiplied(img);
  return img;
}

}  // namespace

Image paint_explosion(int n) {
  if (n <= 3) return fireball(n);
  if (n <= 6) return flash(n);
  return shock_ring();
}

}  // namespace vxa
