// The contact sheet: every image of the table on one grid with its path written under it, on a
// dark space-like ground so sprites are judged as the player sees them.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/paint.h"

namespace vxa {

struct SheetEntry {
  std::string path;
  Image thumb;  // already fitted into its cell
};

Image contact_sheet(const std::vector<SheetEntry>& entries);

// Text drawn with DejaVu Sans (found through fontconfig); nothing is drawn when it is missing.
class Font {
 public:
  explicit Font(const char* family = "DejaVu Sans");
  bool loaded() const { return !data_.empty(); }
  // Left edge at x, baseline at y.
  void draw(Image& img, float x, float y, const std::string& text, float px, Color c) const;
  float measure(const std::string& text, float px) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
};

}  // namespace vxa
