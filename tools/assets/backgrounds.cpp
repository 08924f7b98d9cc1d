// Backgrounds: deep starfields with nebulae, one per image set and conquest level. Each tiles
// vertically (its top row continues its bottom row), because the game stacks two copies and
// scrolls them; in landscape the game mirrors one copy, which joins any image seamlessly.
//
// Levels 1..5 grow richer: more and brighter stars, denser nebulae, dust lanes, galaxies.
// Sets: "" cool blues, "1" violet dark energy, "3" deep crimson dark energy with bright
// filaments, "ny" festive aurora with snow stars, "d" the sub-universe in acid green, warped.
#include <algorithm>
#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/painters.h"

namespace vxa {

namespace {

struct Look {
  Color base;
  Color cloud[3];
  Color filament;  // glowing threads; black for none
  float filament_strength;
  bool aurora, snow, warped;
};

Look look_of(const std::string& set) {
  if (set == "1")
    return {{0.012f, 0.006f, 0.03f}, {{0.45f, 0.15f, 0.7f}, {0.15f, 0.2f, 0.6f}, {0.85f, 0.35f, 0.75f}}, {0.7f, 0.4f, 1.f}, 0.5f, false, false, false};
  if (set == "3")
    return {{0.02f, 0.003f, 0.015f}, {{0.65f, 0.06f, 0.3f}, {0.4f, 0.05f, 0.55f}, {1.f, 0.35f, 0.5f}}, {1.f, 0.3f, 0.8f}, 1.f, false, false, false};
  if (set == "ny")
    return {{0.006f, 0.012f, 0.03f}, {{0.1f, 0.5f, 0.3f}, {0.6f, 0.1f, 0.12f}, {0.9f, 0.75f, 0.3f}}, {0, 0, 0}, 0, true, true, false};
  if (set == "d")
    return {{0.003f, 0.012f, 0.008f}, {{0.25f, 0.75f, 0.2f}, {0.05f, 0.55f, 0.5f}, {0.75f, 1.f, 0.35f}}, {0.5f, 1.f, 0.4f}, 0.7f, false, false, true};
  return {{0.004f, 0.008f, 0.025f}, {{0.12f, 0.3f, 0.65f}, {0.35f, 0.15f, 0.55f}, {0.2f, 0.6f, 0.7f}}, {0, 0, 0}, 0, false, false, false};
}

float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// The nebula at a quarter of the size: clouds are soft, so this costs nothing in looks.
std::vector<Color> nebula(const Look& lk, int level, int w, int h, std::uint32_t seed) {
  const int period = 3;  // noise cells over the height; every octave stays periodic
  float cell = static_cast<float>(h) / period;
  float strength = 0.22f + 0.17f * (level - 1);
  int layers = level <= 2 ? 1 : level <= 4 ? 2 : 3;
  std::vector<Color> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = x / cell, v = y / cell;
      float wx = fbm2_wrap(u, v, period, 4, seed + 1), wy = fbm2_wrap(u + 3.7f, v, period, 4, seed + 2);
      if (lk.warped) {
        // The sub-universe bends its own space: a stronger, swirling warp.
        float a = fbm2_wrap(u * 0.5f, v * 0.5f, period, 3, seed + 3) * 6;
        wx += std::cos(a) * 0.8f;
        wy += std::sin(a) * 0.8f;
      }
      Color c = lk.base;
      // A broad, faint glow under everything gives the sky depth even at the first level.
      float broad = smooth(-0.3f, 0.8f, fbm2_wrap(u * 0.5f, v * 0.5f, period, 3, seed + 5));
      c = c + lk.cloud[0] * (broad * 0.05f * (0.6f + 0.2f * level));
      for (int l = 0; l < layers; ++l) {
        float f = 1 + l * 0.7f;
        float n = fbm2_wrap(u * f + wx * 0.9f, v * f + wy * 0.9f, period * (l == 1 ? 2 : 1), 6, seed + 10 + l, 0.55f);
        float d = std::pow(smooth(-0.15f + 0.05f * l, 0.7f, n), 1.6f);
        // Wisps: bright ridges inside the clouds.
        float ridge = 1 - std::abs(fbm2_wrap(u * f * 2 + wy, v * f * 2 + wx, period * 2, 5, seed + 15 + l));
        float tint = 0.5f + 0.5f * fbm2_wrap(u * 0.8f, v * 0.8f, period, 3, seed + 18 + l);
        Color col = mix(lk.cloud[l], lk.cloud[(l + 1) % 3], tint * 0.5f);
        c = c + col * (d * strength * (0.8f + 0.6f * std::pow(ridge, 6.f)) * (l == 0 ? 1.f : 0.7f));
      }
      if (level >= 4) {
        // Dust lanes: dark ridges that eat into the clouds.
        float r = std::abs(fbm2_wrap(u * 1.5f + wy, v * 1.5f + wx, period * 2, 5, seed + 20));
        c = c * (0.55f + 0.45f * smooth(0.f, 0.12f, r));
      }
      if (lk.filament_strength > 0) {
        // Threads of energy, only in some parts of the sky.
        float where = smooth(0.05f, 0.45f, fbm2_wrap(u * 0.7f, v * 0.7f, period, 3, seed + 31));
        float f = std::abs(fbm2_wrap(u * 2 + wx * 0.5f, v * 2 + wy * 0.5f, period * 2, 5, seed + 30));
        float line = std::exp(-f * f * 2500) * where * lk.filament_strength * (0.1f + 0.06f * level);
        c = c + lk.filament * line;
      }
      if (lk.aurora) {
        // Two curtains of light wander down the sky, streaked like the real thing.
        for (int band = 0; band < 2; ++band) {
          float path = 0.3f + 0.4f * band + 0.25f * fbm2_wrap(v * 0.7f, 1.5f + band, period, 3, seed + 40 + band);
          float across = (x / static_cast<float>(w) - path) / 0.07f;
          float streak = 0.55f + 0.45f * noise2_wrap(x * 0.12f, v * 0.8f, period, seed + 42);
          float curtain = std::exp(-across * across) * streak;
          Color col = band ? Color{0.9f, 0.2f, 0.3f} : Color{0.2f, 0.95f, 0.45f};
          c = c + col * (curtain * (0.08f + 0.05f * level));
        }
      }
      out[static_cast<size_t>(y) * w + x] = c;
    }
  return out;
}

Color star_colour(Rng& rng, const Look& lk) {
  float t = rng.uniform();
  Color c = t < 0.25f ? Color{0.7f, 0.8f, 1.f} : t < 0.7f ? Color{1.f, 1.f, 1.f} : t < 0.9f ? Color{1.f, 0.92f, 0.75f} : Color{1.f, 0.75f, 0.55f};
  if (lk.warped) c = mix(c, {0.6f, 1.f, 0.6f}, 0.6f);
  return c;
}

// A soft round star at a sub-pixel place, wrapped top to bottom.
void splat(Image& img, float sx, float sy, float radius, Color c, float intensity) {
  int r = static_cast<int>(std::ceil(radius * 3));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      int x = static_cast<int>(std::floor(sx)) + dx, y = static_cast<int>(std::floor(sy)) + dy;
      if (x < 0 || x >= img.width) continue;
      float d2 = std::pow(x + 0.5f - sx, 2.f) + std::pow(y + 0.5f - sy, 2.f);
      float v = intensity * std::exp(-d2 / (radius * radius));
      if (v < 0.004f) continue;
      img.light(x, (y % img.height + img.height) % img.height, c, v);
    }
}

void spikes(Image& img, float sx, float sy, float len, Color c, float intensity, int arms) {
  for (int arm = 0; arm < arms; ++arm) {
    float a = 3.14159265f * arm / arms * 2;
    float cx = std::cos(a), cy = std::sin(a);
    for (float t = 1; t < len; t += 0.5f) {
      float v = intensity * std::pow(1 - t / len, 2.f) * 0.5f;
      splat(img, sx + cx * t, sy + cy * t, 0.6f, c, v);
    }
  }
}

void galaxy(Image& img, float gx, float gy, float size, float turn, Color c, Rng& rng) {
  // A spiral seen at a slant: stars scattered along two logarithmic arms and a bright bulge.
  float tilt = rng.range(0.35f, 0.7f);
  for (int k = 0; k < static_cast<int>(size * 14); ++k) {
    int arm = k % 2;
    float t = rng.uniform();
    float a = t * 7.f + arm * 3.14159f + rng.range(-0.35f, 0.35f);
    float r = size * (0.08f + 0.92f * t) * rng.range(0.85f, 1.15f);
    float x = std::cos(a) * r, y = std::sin(a) * r * tilt;
    float rx = x * std::cos(turn) - y * std::sin(turn), ry = x * std::sin(turn) + y * std::cos(turn);
    splat(img, gx + rx, gy + ry, rng.range(0.6f, 1.4f), mix(c, {1, 1, 1}, rng.uniform() * 0.5f), rng.range(0.05f, 0.25f) * (1.2f - t));
  }
  splat(img, gx, gy, size * 0.12f, mix(c, {1.f, 0.95f, 0.8f}, 0.6f), 0.6f);
  splat(img, gx, gy, size * 0.3f, c, 0.12f);
}

// The sub-universe's sky is crossed by a faint bent lattice of hexagons.
void lattice(Image& img, std::uint32_t seed, float strength) {
  const float cell = 120;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float wx = x + 40 * fbm2_wrap(x / 480.f, y / 480.f, 4, 3, seed);
      float wy = y + 40 * fbm2_wrap(x / 480.f + 9, y / 480.f, 4, 3, seed + 1);
      // Distance to the nearest hexagon edge, from the three families of lines of a hex grid.
      float best = 1e9f;
      for (int k = 0; k < 3; ++k) {
        float a = k * 1.0471976f;
        float p = (wx * std::cos(a) + wy * std::sin(a)) / (cell * 0.866f);
        best = std::min(best, std::abs(p - std::round(p)));
      }
      float v = std::exp(-best * best * 2500) * strength;
      if (v > 0.003f) img.light(x, y, {0.4f, 1.f, 0.5f}, v);
    }
}

}  // namespace

Image paint_background(const std::string& set, int level) {
  const Look lk = look_of(set);
  int w = kBackground.w, h = kBackground.h;
  std::uint32_t seed = static_cast<std::uint32_t>(seed_of("bg-" + set + std::to_string(level)));
  Rng rng(seed);
  int qw = w / 4, qh = h / 4;
  std::vector<Color> neb = nebula(lk, level, qw, qh, seed);
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = (x + 0.5f) / 4 - 0.5f, fy = (y + 0.5f) / 4 - 0.5f;
      int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, qw - 1), x1 = std::min(x0 + 1, qw - 1);
      int y0 = static_cast<int>(std::floor(fy));
      float tx = std::clamp(fx - x0, 0.f, 1.f), ty = fy - y0;
      int ya = (y0 % qh + qh) % qh, yb = (ya + 1) % qh;
      auto at = [&](int xx, int yy) { return neb[static_cast<size_t>(yy) * qw + xx]; };
      Color c = mix(mix(at(x0, ya), at(x1, ya), tx), mix(at(x0, yb), at(x1, yb), tx), ty);
      img.at(x, y) = {c.r, c.g, c.b, 1};
    }
  if (lk.warped) lattice(img, seed + 50, 0.05f + 0.02f * level);
  int faint = 1800 + 900 * level, bright = 30 + 40 * level;
  for (int k = 0; k < faint; ++k)
    splat(img, rng.range(0, w), rng.range(0, h), rng.range(0.45f, 0.85f), star_colour(rng, lk), rng.range(0.15f, 0.6f));
  for (int k = 0; k < bright; ++k) {
    float x = rng.range(0, w), y = rng.range(0, h);
    Color c = star_colour(rng, lk);
    float i = rng.range(0.6f, 1.f);
    splat(img, x, y, rng.range(1.f, 1.6f), c, i);
    splat(img, x, y, 5.f, c, 0.06f * i);
    if (level >= 3 && k % 6 == 0) spikes(img, x, y, 14.f + 4 * level, c, 0.6f, lk.snow ? 6 : 4);
  }
  if (lk.snow) {
    // Snow stars: six-armed glints in gold and white.
    for (int k = 0; k < 12 + 8 * level; ++k) {
      float x = rng.range(0, w), y = rng.range(0, h);
      Color c = k % 3 ? Color{1.f, 0.95f, 0.9f} : Color{1.f, 0.82f, 0.4f};
      splat(img, x, y, 1.3f, c, 0.9f);
      spikes(img, x, y, rng.range(10, 22), c, 0.7f, 6);
    }
  }
  if (level >= 4) {
    for (int g = 0; g < level - 3; ++g)
      galaxy(img, rng.range(150, w - 150), rng.range(200, h - 200), rng.range(60, 110) + 40 * (level - 4),
             rng.range(0, 3.14f), lk.cloud[g % 3], rng);
  }
  if (level == 5) {
    // A dense cluster of young stars.
    float cx = rng.range(200, w - 200), cy = rng.range(300, h - 300);
    for (int k = 0; k < 900; ++k) {
      float a = rng.range(0, 6.2831853f), r = std::abs(rng.range(-1, 1) * rng.range(0, 1)) * 160;
      splat(img, cx + std::cos(a) * r, cy + std::sin(a) * r, rng.range(0.5f, 1.1f), star_colour(rng, lk), rng.range(0.2f, 0.8f));
    }
    splat(img, cx, cy, 90, mix(lk.cloud[2], {1, 1, 1}, 0.3f), 0.08f);
  }
  clamp_premultiplied(img);
  return img;
}

}  // namespace vxa
