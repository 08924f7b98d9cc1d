// Seeded randomness for the asset generator: a small RNG and gradient noise.
//
// Every asset draws its random choices from its own Rng, seeded from its path, so the output
// does not depend on the order in which threads happen to pick up the work. Nothing here reads
// the clock or any global state.
#pragma once

#include <cstdint>
#include <string_view>

namespace vxa {

// FNV-1a of a text, mixed further; the seed of an asset is seed_of(its path).
std::uint64_t seed_of(std::string_view text);

// splitmix64: tiny, fast, and the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  float uniform();                  // [0, 1)
  float range(float lo, float hi);  // [lo, hi)
  int below(int n);                 // 0 .. n-1 (n >= 1)
  bool chance(float p);
  std::uint32_t seed32() { return static_cast<std::uint32_t>(next() >> 32); }

 private:
  std::uint64_t state_;
};

// Gradient noise in about [-1, 1].
float noise2(float x, float y, std::uint32_t seed);
float noise3(float x, float y, float z, std::uint32_t seed);
// Periodic in y with an integer period of lattice cells, for backgrounds that tile vertically.
float noise2_wrap(float x, float y, int period_y, std::uint32_t seed);

// Fractal sums of octaves, each at twice the frequency and gain times the amplitude.
float fbm2(float x, float y, int octaves, std::uint32_t seed, float gain = 0.5f);
float fbm3(float x, float y, float z, int octaves, std::uint32_t seed, float gain = 0.5f);
float fbm2_wrap(float x, float y, int period_y, int octaves, std::uint32_t seed, float gain = 0.5f);

}  // namespace vxa
