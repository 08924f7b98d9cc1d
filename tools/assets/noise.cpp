/*
 * Turns text into seeds, draws repeatable random numbers from them, and computes smooth gradient
 * noise in two and three dimensions. Each random draw advances the one 64-bit state of its Rng, so
 * the order of calls decides what each call gets. The noise functions hold no state: they hash the
 * corners of a lattice cell together with the seed, so points can be sampled in any order with the
 * same result. The fractal sums call plain noise once per octave, with a new seed for each.
 */
#include "tools/assets/noise.h"

#include <cmath>

namespace vxa {

std::uint64_t seed_of(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  // Bytes are read as unsigned, so one above 127 is not sign-extended into the upper bits and the
  // seed does not depend on whether char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return Rng(h).next();
}

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, as many as a float holds exactly; the largest draw is 16777215 /
// 16777216, which stays below 1.
float Rng::uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// With n of 1 or less the state does not advance, so later draws stay the same.
int Rng::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

bool Rng::chance(float p) { return uniform() < p; }

namespace {

std::uint32_t hash3(int x, int y, int z, std::uint32_t seed) {
  std::uint32_t h = seed ^ 0x27d4eb2du;
  h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<std::uint32_t>(z) * 0x165667b1u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float grad2(std::uint32_t h, float dx, float dy) {
  // Eight directions spread evenly; enough for smooth clouds.
  static const float gx[8] = {1, -1, 0, 0, 0.7071f, -0.7071f, 0.7071f, -0.7071f};
  static const float gy[8] = {0, 0, 1, -1, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
  return gx[h & 7] * dx + gy[h & 7] * dy;
}

float grad3(std::uint32_t h, float dx, float dy, float dz) {
  switch (h % 12) {
    case 0: return dx + dy;
    case 1: return -dx + dy;
    case 2: return dx - dy;
    case 3: return -dx - dy;
    case 4: return dx + dz;
    case 5: return -dx + dz;
    case 6: return dx - dz;
    case 7: return -dx - dz;
    case 8: return dy + dz;
    case 9: return -dy + dz;
    case 10: return dy - dz;
    default: return -dy - dz;
  }
}

// The remainder takes the sign of v: -1 % 4 is -1, which becomes 3.
int wrap(int v, int period) {
  int m = v % period;
  return m < 0 ? m + period : m;
}

float noise2_impl(float x, float y, int period_y, std::uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float dx = x - fx, dy = y - fy;
  int y0 = iy, y1 = iy + 1;
  // With a period of 4, the cell between rows 3 and 4 takes its far corners from row 0, so the
  // pattern meets itself.
  if (period_y > 0) {
    y0 = wrap(y0, period_y);
    y1 = wrap(y1, period_y);
  }
  float n00 = grad2(hash3(ix, y0, 0, seed), dx, dy);
  float n10 = grad2(hash3(ix + 1, y0, 0, seed), dx - 1, dy);
  float n01 = grad2(hash3(ix, y1, 0, seed), dx, dy - 1);
  float n11 = grad2(hash3(ix + 1, y1, 0, seed), dx - 1, dy - 1);
  float u = fade(dx), v = fade(dy);
  // At a cell's centre each corner adds at most 0.7071, so the factor brings the peak to about 1.
  return 1.4142f * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

}  // namespace

float noise2(float x, float y, std::uint32_t seed) { return noise2_impl(x, y, 0, seed); }

float noise2_wrap(float x, float y, int period_y, std::uint32_t seed) {
  return noise2_impl(x, y, period_y, seed);
}

float noise3(float x, float y, float z, std::uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  float dx = x - fx, dy = y - fy, dz = z - fz;
  float c[2][2][2];
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        c[k][j][i] = grad3(hash3(ix + i, iy + j, iz + k, seed), dx - i, dy - j, dz - k);
  float u = fade(dx), v = fade(dy), w = fade(dz);
  float a = lerp(lerp(c[0][0][0], c[0][0][1], u), lerp(c[0][1][0], c[0][1][1], u), v);
  float b = lerp(lerp(c[1][0][0], c[1][0][1], u), lerp(c[1][1][0], c[1][1][1], u), v);
  return 0.9f * lerp(a, b, w);
}

float fbm2(float x, float y, int octaves, std::uint32_t seed, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise2(x, y, seed + 131u * o);
    norm += amp;
    amp *= gain;
    x *= 2.03f;
    y *= 2.03f;
  }
  // Dividing by the total amplitude keeps the range whatever the octave count: three octaves at
  // gain 0.5 divide by 1.75. At least one octave is needed.
  return sum / norm;
}

float fbm3(float x, float y, float z, int octaves, std::uint32_t seed, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise3(x, y, z, seed + 131u * o);
    norm += amp;
    amp *= gain;
    x *= 2.01f;
    y *= 2.01f;
    z *= 2.01f;
  }
  return sum / norm;
}

float fbm2_wrap(float x, float y, int period_y, int octaves, std::uint32_t seed, float gain) {
  // Exact doubling keeps every octave periodic over the same height.
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise2_wrap(x, y, period_y, seed + 131u * o);
    norm += amp;
    amp *= gain;
    x *= 2.0f;
    y *= 2.0f;
    // Points y and y + 4 become 2y and 2y + 8, so the period must double too.
    period_y *= 2;
  }
  return sum / norm;
}

}  // namespace vxa
