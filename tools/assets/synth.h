// Small building blocks for the sounds and the music: oscillators, noise, filters, envelopes
// and the final clean-up (no click at either end, peak kept under a ceiling).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assets/codec.h"
#include "tools/assets/noise.h"

namespace vxa {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

// State-variable filter (Chamberlin form, run twice per sample for stability up high).
class Svf {
 public:
  void set(float cutoff_hz, float q);
  float low(float in);
  float band() const { return band_; }
  float high() const { return high_; }

 private:
  float f_ = 0.1f, damp_ = 1.f, low_ = 0, band_ = 0, high_ = 0;
};

// White noise in -1..1 from a seeded generator.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : rng_(seed) {}
  float next() { return rng_.uniform() * 2 - 1; }

 private:
  Rng rng_;
};

float decay(float t, float tau);             // exp(-t / tau)
float sweep(float t, float f0, float f1, float len);  // exponential glide from f0 to f1
// Scales to the peak and fades both ends to silence, so nothing clicks.
void finish(std::vector<float>& s, int channels, float peak, float fade_in_s, float fade_out_s);

}  // namespace vxa
