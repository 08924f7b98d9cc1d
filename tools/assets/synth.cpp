/*
 * Shapes synthesized sound with a filter that keeps state between samples, stateless decay and
 * glide curves, and a closing pass over the whole buffer.
 */
#include "tools/assets/synth.h"

#include <algorithm>

namespace vxa {

void Svf::set(float cutoff_hz, float q) {
  // The doubled rate in the divisor matches the two passes low() makes per sample; change them
  // together.
  f_ = 2 * std::sin(3.14159265f * std::min(cutoff_hz, kRate * 0.2f) / (2.f * kRate));
  damp_ = 1 / std::max(q, 0.5f);
}

float Svf::low(float in) {
  for (int k = 0; k < 2; ++k) {
    low_ += f_ * band_;
    high_ = in - low_ - damp_ * band_;
    band_ += f_ * high_;
  }
  return low_;
}

float decay(float t, float tau) { return std::exp(-t / tau); }

// Glides by equal ratios: 400 to 100 passes 200 halfway, then holds f1 after len.
float sweep(float t, float f0, float f1, float len) { return f0 * std::pow(f1 / f0, std::min(t / len, 1.f)); }

void finish(std::vector<float>& s, int channels, float peak, float fade_in_s, float fade_out_s) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  float gain = top > 0 ? peak / top : 1.f;
  size_t frames = s.size() / channels;
  size_t in = static_cast<size_t>(fade_in_s * kRate), out = static_cast<size_t>(fade_out_s * kRate);
  for (size_t i = 0; i < frames; ++i) {
    float g = gain;
    if (i < in) g *= static_cast<float>(i) / in;
    // The last frame lands on exactly zero; in short buffers both fades multiply.
    if (i + out >= frames) g *= static_cast<float>(frames - 1 - i) / out;
    for (int c = 0; c < channels; ++c) s[i * channels + c] *= g;
  }
}

}  // namespace vxa
