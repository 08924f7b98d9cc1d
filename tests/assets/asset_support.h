// Shared helpers of the asset tests: the generator's table, decoding, and running programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {

struct Listed {
  std::string path;
  std::string kind;  // "png", "jpeg", "jpeg (grey)", "wav", "mp3"
  int width = 0, height = 0;
  double seconds = 0;
};

// Runs a command and returns what it wrote to stdout; the exit status goes to *status.
std::string run(const std::string& command, int* status);
// The generator's table, through `vx_asset_gen --list`.
const std::vector<Listed>& table();
std::filesystem::path asset_root();
std::string read_file(const std::filesystem::path& p);

struct Pixels {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> data;  // as stored in the file: 1 grey, 3 RGB or 4 RGBA
  bool ok() const { return !data.empty(); }
};
Pixels decode_image(const std::filesystem::path& p);

struct Pcm {
  int rate = 0, channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  double seconds() const { return rate && channels ? samples.size() / double(rate * channels) : 0; }
};
// Reads a 16-bit PCM WAV file; empty when the file is not one.
Pcm read_wav(const std::filesystem::path& p);
// Decodes an MP3 file gaplessly (encoder delay and padding removed); empty on failure.
Pcm decode_mp3(const std::filesystem::path& p);

// Asset paths written as string literals in C++ sources under the given folders: whole paths
// ("images/laser.png") and prefixes of paths built at run time ("images/planets/").
std::vector<std::string> literal_asset_paths(const std::vector<std::filesystem::path>& folders);
// The literals that no path of the table matches (a whole path must be listed; a prefix must
// begin at least one listed path).
std::vector<std::string> uncovered(const std::vector<std::string>& literals, const std::vector<Listed>& table);

}  // namespace vxt
