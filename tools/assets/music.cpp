// Three space-ambient tracks: slow pads over a drone, with a soft pulse in the second and
// glassy bells in the third. Every track is rendered on a circle of time: notes that ring past
// the end come back in at the start, and every filter and the reverb run round the loop twice,
// so the last sample flows into the first and the music loops without a gap.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/assets/painters.h"
#include "tools/assets/synth.h"

namespace vxa {

namespace {

struct Track {
  double seconds;
  std::vector<std::array<int, 4>> chords;  // MIDI notes; the loop holds them in order
  float brightness;                        // 0 dark .. 1 bright pads
  float pulse;                             // strength of the soft beat, 0 for none
  float bells;                             // bells per chord
  std::uint64_t seed;
};

const Track& track(int n) {
  static const Track tracks[3] = {
      {72,
       {{50, 57, 62, 65}, {46, 53, 58, 62}, {41, 53, 57, 60}, {48, 55, 60, 64},
        {43, 55, 58, 62}, {46, 53, 57, 62}, {45, 52, 57, 61}, {50, 57, 60, 65}},
       0.35f, 0.f, 0.6f, 11},
      {84,
       {{40, 52, 55, 59}, {36, 52, 55, 60}, {43, 50, 55, 59}, {38, 50, 54, 57},
        {40, 52, 55, 62}, {36, 48, 55, 59}, {43, 55, 59, 62}, {38, 54, 57, 61}},
       0.2f, 1.f, 0.3f, 22},
      {96,
       {{41, 57, 64, 69}, {43, 59, 62, 67}, {40, 55, 62, 67}, {45, 57, 60, 64},
        {41, 57, 60, 67}, {43, 55, 62, 71}, {40, 52, 59, 67}, {45, 57, 64, 71}},
       0.55f, 0.f, 2.2f, 33},
  };
  return tracks[n - 1];
}

float midi_hz(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// A warm saw: few partials, softly rolled off; brightness adds the upper ones.
std::vector<float> wavetable(float brightness) {
  const int n = 2048;
  std::vector<float> w(n);
  int partials = 4 + static_cast<int>(brightness * 6);
  for (int i = 0; i < n; ++i) {
    float v = 0;
    for (int k = 1; k <= partials; ++k) v += std::sin(kTwoPi * k * i / n) / std::pow(static_cast<float>(k), 1.6f);
    w[i] = v * 0.6f;
  }
  return w;
}

class Loop {
 public:
  explicit Loop(size_t frames) : l_(frames), r_(frames) {}
  size_t frames() const { return l_.size(); }
  void add(long frame, float l, float r) {
    size_t i = static_cast<size_t>((frame % static_cast<long>(l_.size()) + l_.size()) % l_.size());
    l_[i] += l;
    r_[i] += r;
  }
  std::vector<float>& left() { return l_; }
  std::vector<float>& right() { return r_; }

 private:
  std::vector<float> l_, r_;
};

void pads(Loop& out, const Track& tr, const std::vector<float>& table) {
  size_t L = out.frames();
  double chord_len = static_cast<double>(L) / tr.chords.size();
  const float fade = 3.5f * kRate;  // chords melt into each other
  const float detune[3] = {-0.07f, 0.f, 0.06f}, pan[3] = {-0.6f, 0.f, 0.6f};
  for (size_t c = 0; c < tr.chords.size(); ++c) {
    long start = static_cast<long>(c * chord_len - fade / 2), len = static_cast<long>(chord_len + fade);
    for (int note : tr.chords[c]) {
      for (int v = 0; v < 3; ++v) {
        float step = midi_hz(note + detune[v]) * table.size() / kRate;
        float phase = static_cast<float>((note * 37 + v * 101) % table.size());
        float gl = 0.5f - 0.5f * pan[v], gr = 0.5f + 0.5f * pan[v];
        for (long i = 0; i < len; ++i) {
          float env = std::min({1.f, i / fade, (len - i) / fade});
          env = env * env * (3 - 2 * env);
          phase += step;
          if (phase >= table.size()) phase -= table.size();
          size_t p0 = static_cast<size_t>(phase);
          float frac = phase - p0;
          float s = table[p0] * (1 - frac) + table[(p0 + 1) % table.size()] * frac;
          float a = s * env * 0.09f * (note < 48 ? 1.2f : 1.f);
          out.add(start + i, a * gl, a * gr);
        }
      }
    }
    // The drone: the chord's lowest note an octave down, nearly pure.
    float hz = midi_hz(tr.chords[c][0] - 12);
    for (long i = 0; i < len; ++i) {
      float env = std::min({1.f, i / fade, (len - i) / fade});
      float t = static_cast<float>(i) / kRate;
      float a = (std::sin(kTwoPi * hz * t) + 0.25f * std::sin(kTwoPi * 2 * hz * t)) * env * 0.16f;
      out.add(start + i, a, a);
    }
  }
}

void bells(Loop& out, const Track& tr, Rng& rng) {
  size_t L = out.frames();
  double chord_len = static_cast<double>(L) / tr.chords.size();
  for (size_t c = 0; c < tr.chords.size(); ++c) {
    int count = static_cast<int>(tr.bells) + (rng.uniform() < tr.bells - std::floor(tr.bells) ? 1 : 0);
    for (int b = 0; b < count; ++b) {
      long at = static_cast<long>(c * chord_len + rng.range(0.1f, 0.9f) * chord_len);
      float hz = midi_hz(tr.chords[c][1 + rng.below(3)] + 12 * (1 + rng.below(2)));
      float pan = rng.range(-0.7f, 0.7f);
      long len = static_cast<long>(4.f * kRate);
      // FM bell: a bright strike that mellows as the modulation dies away.
      for (long i = 0; i < len; ++i) {
        float t = static_cast<float>(i) / kRate;
        float index = 2.2f * std::exp(-t * 2.5f);
        float s = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * 3.5f * t));
        float a = s * std::exp(-t * 1.2f) * std::min(1.f, t / 0.003f) * 0.07f;
        out.add(at + i, a * (0.5f - 0.5f * pan), a * (0.5f + 0.5f * pan));
      }
    }
  }
}

void pulse(Loop& out, const Track& tr) {
  // One soft thump a second; the loop's length is a whole number of seconds.
  long beats = static_cast<long>(tr.seconds);
  for (long b = 0; b < beats; ++b) {
    long at = b * kRate;
    float strength = tr.pulse * (b % 4 == 0 ? 1.f : 0.6f);
    float phase = 0;
    for (long i = 0; i < kRate / 2; ++i) {
      float t = static_cast<float>(i) / kRate;
      phase += kTwoPi * sweep(t, 70, 42, 0.25f) / kRate;
      float a = std::sin(phase) * std::exp(-t * 9) * std::min(1.f, t / 0.005f) * 0.22f * strength;
      out.add(at + i, a, a);
    }
  }
}

// Runs an effect twice round the loop and keeps the second lap: its state at the start of the
// second lap is the state the end of the loop left, so the seam carries no jump.
template <typename F>
void circular(std::vector<float>& v, F step) {
  std::vector<float> in = v;
  for (int lap = 0; lap < 2; ++lap)
    for (size_t i = 0; i < in.size(); ++i) {
      float y = step(in[i]);
      if (lap == 1) v[i] = y;
    }
}

void wind(Loop& out, const Track& tr, std::uint64_t seed) {
  size_t L = out.frames();
  Noise noise(seed);
  std::vector<float> n(L);
  for (float& x : n) x = noise.next();
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<float> v = n;
    if (ch == 1) std::rotate(v.begin(), v.begin() + L / 3, v.end());
    Svf f;
    size_t i = 0;
    // The wind's colour sweeps slowly, a whole number of times round the loop.
    circular(v, [&](float x) {
      float ph = kTwoPi * 3.f * static_cast<float>(i % L) / L;
      f.set(500 + 350 * std::sin(ph + ch), 4.f);
      f.low(x);
      ++i;
      return f.band() * 0.05f * (0.6f + 0.4f * std::sin(ph * 2));
    });
    std::vector<float>& dst = ch == 0 ? out.left() : out.right();
    for (size_t k = 0; k < L; ++k) dst[k] += v[k] * (0.5f + tr.brightness);
  }
}

void reverb(Loop& out) {
  // Four feedback delays with damping, mixed across both channels.
  const size_t lens[4] = {2791, 3329, 3907, 4493};
  std::array<std::vector<float>, 4> lines;
  for (int k = 0; k < 4; ++k) lines[k].assign(lens[k], 0.f);
  std::array<size_t, 4> pos{};
  std::array<float, 4> damp{};
  size_t L = out.frames();
  std::vector<float> wl(L), wr(L);
  std::vector<float>& l = out.left();
  std::vector<float>& r = out.right();
  for (int lap = 0; lap < 2; ++lap)
    for (size_t i = 0; i < L; ++i) {
      float o[4];
      for (int k = 0; k < 4; ++k) o[k] = lines[k][pos[k]];
      float in = (l[i] + r[i]) * 0.5f;
      // A Householder mix keeps the network's energy; damping darkens the tail.
      float sum = (o[0] + o[1] + o[2] + o[3]) * 0.5f;
      for (int k = 0; k < 4; ++k) {
        float fb = (o[k] - sum) * 0.82f;
        damp[k] += 0.35f * (fb - damp[k]);
        lines[k][pos[k]] = in + damp[k];
        pos[k] = (pos[k] + 1) % lens[k];
      }
      if (lap == 1) {
        wl[i] = o[0] + o[2];
        wr[i] = o[1] + o[3];
      }
    }
  for (size_t i = 0; i < L; ++i) {
    l[i] += wl[i] * 0.3f;
    r[i] += wr[i] * 0.3f;
  }
}

}  // namespace

double music_seconds(int n) { return track(n).seconds; }

Sound make_music(int n) {
  const Track& tr = track(n);
  size_t frames = static_cast<size_t>(tr.seconds * kRate);
  Loop loop(frames);
  Rng rng(tr.seed);
  pads(loop, tr, wavetable(tr.brightness));
  if (tr.bells > 0) bells(loop, tr, rng);
  if (tr.pulse > 0) pulse(loop, tr);
  wind(loop, tr, tr.seed + 1);
  reverb(loop);
  Sound s;
  s.rate = kRate;
  s.channels = 2;
  s.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    s.samples[i * 2] = loop.left()[i];
    s.samples[i * 2 + 1] = loop.right()[i];
  }
  // The peak stays well under full scale: the encoder's ripple must not push it past -1 dBFS.
  finish(s.samples, 2, 0.7f, 0, 0);
  return s;
}

}  // namespace vxa
