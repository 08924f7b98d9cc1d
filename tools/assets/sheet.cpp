/*
 * Draws a grid of thumbnails, each framed and labelled with its path, on a dark ground. The font
 * is looked up through fontconfig, read into memory and rasterised glyph by glyph with
 * stb_truetype. Measuring and drawing share the same decoding of the text. Without a loaded font
 * the one returns 0 and the other leaves the image alone, so the sheet still gets its thumbnails.
 */
#include "tools/assets/sheet.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace vxa {

namespace {

// Returns an empty path when nothing matches. The file name belongs to the match, so it is copied
// before the match is destroyed.
std::string font_file(const char* family) {
  std::string path;
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(cfg, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  FcConfigDestroy(cfg);
  return path;
}

// Code points of a UTF-8 text; the sheet only writes paths, but a stray byte must not crash.
std::vector<int> code_points(const std::string& s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. A stray continuation byte such as 0x85 falls through to 4,
    // and the inner loop stops at the end of the text.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    // Two bytes keep 5 bits of the lead: C3 A9 gives 3, then 3 * 64 + 41 = 233.
    int cp = n == 1 ? c : c & (0x3f >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

Font::Font(const char* family) {
  std::string file = font_file(family);
  if (file.empty()) return;
  std::ifstream f(file, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  // stb_truetype keeps a pointer into data_, so those bytes must stay in place while info_ is in
  // use.
  info_.resize(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
    data_.clear();
}

float Font::measure(const std::string& text, float px) const {
  if (!loaded()) return 0;
  const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
  float scale = stbtt_ScaleForPixelHeight(info, px);
  float w = 0;
  for (int cp : code_points(text)) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, cp, &adv, &lsb);
    w += adv * scale;
  }
  return w;
}

void Font::draw(Image& img, float x, float y, const std::string& text, float px, Color c) const {
  if (!loaded()) return;
  const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
  float scale = stbtt_ScaleForPixelHeight(info, px);
  std::vector<int> cps = code_points(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(info, cps[i], &adv, &lsb);
    // The fraction of x goes to the rasteriser and the whole part to ox, so letters are spaced
    // finer than a pixel.
    float shift = x - std::floor(x);
    stbtt_GetCodepointBitmapBoxSubpixel(info, cps[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
      stbtt_MakeCodepointBitmapSubpixel(info, bmp.data(), w, h, w, scale, scale, shift, 0, cps[i]);
      int ox = static_cast<int>(std::floor(x)) + x0, oy = static_cast<int>(std::lround(y)) + y0;
      for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) img.over(ox + xx, oy + yy, c, bmp[static_cast<size_t>(yy) * w + xx] / 255.f);
    }
    x += adv * scale;
    if (i + 1 < cps.size()) x += scale * stbtt_GetCodepointKernAdvance(info, cps[i], cps[i + 1]);
  }
}

Image contact_sheet(const std::vector<SheetEntry>& entries) {
  constexpr int kCols = 14, kCellW = 190, kCellH = 182, kPad = 8;
  // Rounds up: 15 entries give 28 / 14 = 2 rows. No entries still give a sheet one row high.
  int rows = static_cast<int>((entries.size() + kCols - 1) / kCols);
  Image sheet(kCols * kCellW, std::max(1, rows) * kCellH);
  sheet.fill(rgb8(9, 12, 24));
  Font font;
  for (size_t i = 0; i < entries.size(); ++i) {
    int cx = static_cast<int>(i % kCols) * kCellW, cy = static_cast<int>(i / kCols) * kCellH;
    // A faint frame shows how much of its canvas each sprite fills.
    const Image& t = entries[i].thumb;
    int ox = cx + (kCellW - t.width) / 2, oy = cy + kPad / 2;
    for (int x = 0; x < t.width; ++x) {
      sheet.over(ox + x, oy, {0.2f, 0.25f, 0.4f}, 1);
      sheet.over(ox + x, oy + t.height - 1, {0.2f, 0.25f, 0.4f}, 1);
    }
    for (int y = 0; y < t.height; ++y) {
      sheet.over(ox, oy + y, {0.2f, 0.25f, 0.4f}, 1);
      sheet.over(ox + t.width - 1, oy + y, {0.2f, 0.25f, 0.4f}, 1);
    }
    draw(sheet, t, ox, oy);
    std::string label = entries[i].path.rfind("images/", 0) == 0 ? entries[i].path.substr(7) : entries[i].path;
    // Shrinks in half-pixel steps until the label fits 184 pixels, but never below 8, so a very
    // long path may run over. Without a font the width is 0 and the loop ends at once.
    float px = 12;
    while (px > 8 && font.measure(label, px) > kCellW - 6) px -= 0.5f;
    float w = font.measure(label, px);
    font.draw(sheet, cx + (kCellW - w) / 2, cy + kCellH - 10, label, px, {0.85f, 0.9f, 1.f});
  }
  return sheet;
}

}  // namespace vxa
