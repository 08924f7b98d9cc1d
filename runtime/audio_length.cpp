// Playing length of WAV and MP3 files, read from their headers (the recorder backend ends music
// after it). Only the header fields are decoded; no audio data is.
#include "runtime/audio.h"

#include "runtime/files.h"

#include <cstdint>
#include <string_view>

namespace vx::rt {
namespace {

using Bytes = std::string_view;

std::uint32_t le32(Bytes b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

std::uint32_t be32(Bytes b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24 |
         static_cast<std::uint8_t>(b[at + 1]) << 16 | static_cast<std::uint8_t>(b[at + 2]) << 8 |
         static_cast<std::uint8_t>(b[at + 3]);
}

// ---- WAV: RIFF chunks; the length is the data chunk's size over the byte rate of "fmt ". ----

std::optional<double> wav_length_ms(Bytes b) {
  std::uint32_t byte_rate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    Bytes id = b.substr(at, 4);
    std::uint64_t size = le32(b, at + 4);
    size_t body = at + 8;
    if (id == "fmt " && size >= 12 && body + 12 <= b.size()) byte_rate = le32(b, body + 8);
    if (id == "data") {
      if (byte_rate == 0) return std::nullopt;
      std::uint64_t present = std::min<std::uint64_t>(size, b.size() - body);
      return static_cast<double>(present) * 1000.0 / byte_rate;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return std::nullopt;
}

// ---- MP3: frame headers, or the frame count of a Xing/Info tag in the first frame. ----

struct Frame {
  size_t bytes = 0;            // whole frame, header included
  int samples = 0;             // samples per channel in the frame
  int sample_rate = 0;         // Hz
  size_t side_info_end = 0;    // where a Xing/Info tag would start, from the frame's start
};

// kbit/s by bitrate index, for MPEG-1 layers I, II, III and MPEG-2/2.5 layer I, layers II/III.
constexpr int bitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
constexpr int mpeg1_rates[3] = {44100, 48000, 32000};

std::optional<Frame> parse_frame(Bytes b, size_t at) {
  if (at + 4 > b.size()) return std::nullopt;
  std::uint32_t h = be32(b, at);
  if ((h >> 21) != 0x7FF) return std::nullopt;
  int version = (h >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
  int layer = 4 - static_cast<int>((h >> 17) & 3);
  int bitrate_index = (h >> 12) & 15;
  int rate_index = (h >> 10) & 3;
  if (version == 1 || layer == 4 || rate_index == 3) return std::nullopt;
  bool mpeg1 = version == 3;
  int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
  int bitrate = bitrates[table][bitrate_index] * 1000;
  if (bitrate == 0) return std::nullopt;  // free format or invalid: no length from headers
  Frame f;
  f.sample_rate = mpeg1_rates[rate_index] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
  int padding = (h >> 9) & 1;
  bool mono = ((h >> 6) & 3) == 3;
  if (layer == 1) {
    f.samples = 384;
    f.bytes = static_cast<size_t>((12 * bitrate / f.sample_rate + padding) * 4);
  } else {
    f.samples = (layer == 3 && !mpeg1) ? 576 : 1152;
    f.bytes = static_cast<size_t>(f.samples / 8 * bitrate / f.sample_rate + padding);
  }
  f.side_info_end = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  return f;
}

size_t id3v2_size(Bytes b) {
  if (b.size() < 10 || b.substr(0, 3) != "ID3") return 0;
  size_t size = 0;
  for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<std::uint8_t>(b[i]) & 0x7F);
  size += 10;                   // the tag's own header
  if (b[5] & 0x10) size += 10;  // footer
  return size;
}

std::optional<std::uint32_t> xing_frames(Bytes b, size_t at, const Frame& f) {
  size_t tag = at + f.side_info_end;
  if (tag + 12 > b.size()) return std::nullopt;
  Bytes id = b.substr(tag, 4);
  if (id != "Xing" && id != "Info") return std::nullopt;
  if (!(be32(b, tag + 4) & 1)) return std::nullopt;
  return be32(b, tag + 8);
}

std::optional<double> mp3_length_ms(Bytes b) {
  size_t at = id3v2_size(b);
  std::optional<Frame> first = parse_frame(b, at);
  if (!first) return std::nullopt;
  if (std::optional<std::uint32_t> frames = xing_frames(b, at, *first)) {
    return *frames * 1000.0 * first->samples / first->sample_rate;
  }
  double ms = 0;
  for (std::optional<Frame> f = first; f && at + f->bytes <= b.size(); f = parse_frame(b, at)) {
    ms += f->samples * 1000.0 / f->sample_rate;
    at += f->bytes;
  }
  return ms;
}

}  // namespace

std::optional<double> audio_file_length_ms(const std::string& file) {
  std::optional<std::string> content = read_file(file);
  if (!content) return std::nullopt;
  Bytes b = *content;
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") return wav_length_ms(b);
  return mp3_length_ms(b);
}

}  // namespace vx::rt
