// Shared by the tests that give the game a small asset directory of their own: files written
// with their folders, and plain pictures the image loader reads.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace vx::test {

inline void write_file(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A plain 24-bit BMP of one grey; the image loader knows it by its content, whatever the file
// is called.
inline void write_bmp(const std::string& path, int width, int height) {
  int row = (width * 3 + 3) / 4 * 4;
  int size = 54 + row * height;
  auto u32 = [](std::string& out, int v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  std::string bmp = "BM";
  u32(bmp, size);
  u32(bmp, 0);
  u32(bmp, 54);
  u32(bmp, 40);
  u32(bmp, width);
  u32(bmp, height);
  bmp += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
  for (int i = 0; i < 6; ++i) u32(bmp, 0);
  bmp += std::string(static_cast<size_t>(row) * height, '\x60');
  write_file(path, bmp);
}

}  // namespace vx::test
