// File formats the game loads: PNG (sprites), JPEG (backgrounds, masks, achievements), WAV
// (effects) and MP3 (music). Every encoder returns the file's bytes and is deterministic: no
// time stamps, the same bytes for the same pixels or samples.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/paint.h"

namespace vxa {

struct Sound {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  double seconds() const { return samples.size() / static_cast<double>(rate * channels); }
};

std::string encode_png(const Image& img);                           // RGBA, straight alpha
std::string encode_jpeg(const Image& img, int quality, bool grey);  // opaque; over black
std::string encode_wav(const Sound& s);                             // 16-bit PCM
std::string encode_mp3(const Sound& s, int kbps);  // CBR, a seamless loop for gapless decoders

}  // namespace vxa
