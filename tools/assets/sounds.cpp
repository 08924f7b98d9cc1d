// Sound effects: seven shots that grow in weight from a light chirp to a crack of lightning,
// and four explosions from a pop to a long rumble. Mono, peaks at -1.5 dBFS, faded at both ends.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assets/painters.h"
#include "tools/assets/synth.h"

namespace vxa {

namespace {

constexpr float kPeak = 0.84f;  // -1.5 dBFS

Sound render(double seconds, const std::function<float(float, Noise&, Svf&, Svf&)>& f, std::uint64_t seed) {
  Sound s;
  s.rate = kRate;
  s.channels = 1;
  size_t n = static_cast<size_t>(seconds * kRate);
  s.samples.resize(n);
  Noise noise(seed);
  Svf a, b;
  for (size_t i = 0; i < n; ++i) s.samples[i] = f(static_cast<float>(i) / kRate, noise, a, b);
  finish(s.samples, 1, kPeak, 0.002f, 0.03f);
  return s;
}

// A swept tone, its phase carried from sample to sample so the glide stays smooth.
struct Tone {
  float phase = 0;
  float sine(float hz) {
    phase += kTwoPi * hz / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    return std::sin(phase);
  }
  float saw(float hz) {
    sine(hz);
    return phase / 3.14159265f - 1;
  }
};

}  // namespace

double shot_seconds(int n) { return 0.16 + 0.08 * (n - 1); }
double blast_seconds(int n) { return 0.7 + 0.35 * (n - 1); }

Sound make_shot(int n) {
  float len = static_cast<float>(shot_seconds(n));
  Tone t1, t2, sub;
  return render(len, [&, n, len](float t, Noise& noise, Svf& f, Svf& g) {
    float weight = (n - 1) / 6.f;  // 0 light .. 1 heaviest
    float hz = sweep(t, 1900 - 1400 * weight, 420 - 360 * weight, len * 0.8f);
    float env = decay(t, len * (0.22f + 0.1f * weight));
    float tone = t1.sine(hz) * (1 - weight * 0.6f) + t2.saw(hz * 0.5f) * 0.45f * weight;
    f.set(600 + 5000 * decay(t, len * 0.25f), 0.8f);
    float body = f.low(tone) * env;
    float burst = 0;
    if (n >= 3) {
      g.set(2500 - 1800 * weight, 1.2f);
      burst = g.low(noise.next()) * decay(t, 0.02f + 0.05f * weight) * (0.3f + 0.5f * weight);
    }
    float boom = n >= 5 ? sub.sine(sweep(t, 120, 38, len)) * decay(t, len * 0.35f) * (weight - 0.5f) * 2 : 0.f;
    float crackle = 0;
    if (n == 7) {
      // Lightning: sparse sharp impulses under the boom.
      float v = noise.next();
      crackle = (std::abs(v) > 0.985f ? v : 0.f) * 6 * decay(t, len * 0.5f);
    }
    return body + burst + boom + crackle;
  }, 700 + n);
}

Sound make_blast(int n) {
  float len = static_cast<float>(blast_seconds(n));
  Tone thump;
  return render(len, [&, n, len](float t, Noise& noise, Svf& f, Svf& g) {
    float size = (n - 1) / 3.f;
    // Roar: noise whose colour darkens as the fire burns out.
    f.set(300 + 3500 * decay(t, len * (0.15f + 0.1f * size)), 0.7f);
    float roar = f.low(noise.next()) * decay(t, len * 0.32f);
    float body = thump.sine(sweep(t, 90 - 30 * size, 30, len * 0.3f)) * decay(t, 0.05f + len * 0.08f) * (0.9f + 0.3f * size);
    g.set(4000, 1.5f);
    float v = noise.next();
    float crack = g.low(std::abs(v) > 0.97f - 0.02f * size ? v : 0.f) * decay(t, len * 0.45f) * 1.5f;
    float attack = std::min(1.f, t / 0.004f);
    return (roar * 2.f + body + crack) * attack;
  }, 800 + n);
}

}  // namespace vxa
