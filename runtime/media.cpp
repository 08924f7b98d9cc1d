// Decoded images, fonts and text layout. Images are decoded once per path and fonts opened once
// per style and size, so drawing and measuring never touch the disk again.
#include "runtime/media.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>

#include <SDL_image.h>

#include "runtime/assets.h"

namespace vx::rt {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A layout made lately. A text is laid out when it is set, to measure it, and again when its
// picture is drawn; a long wrapped text (the chat) costs a fraction of a millisecond each time.
struct LaidOut {
  std::string text;
  double size = 0;
  TextStyle style = TextStyle::regular;
  double wrap_width = 0;
  TextLayout layout;
};
constexpr size_t layouts_kept = 4;

struct Media {
  std::unordered_map<std::string, SurfacePtr> images;  // null entry: could not be read
  std::map<std::pair<int, int>, TTF_Font*> fonts;      // (style, pixel size)
  std::string font_files[2];                           // regular, bold; found once
  bool fonts_looked_up = false;
  std::array<LaidOut, layouts_kept> layouts;           // made with the fonts above
  size_t next_layout = 0;
};

Media& media() {
  static Media m;
  return m;
}

SurfacePtr decode(const std::string& path) {
  std::string file = asset_path(path);
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) {
    std::fprintf(stderr, "image not found: %s\n", path.c_str());
    return nullptr;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return SurfacePtr(argb);
}

// Scales the mask to the image's size and multiplies its brightness into the image's alpha.
SurfacePtr apply_mask(SDL_Surface* image, SDL_Surface* mask) {
  SurfacePtr out(SDL_DuplicateSurface(image));
  SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out || !scaled) return nullptr;
  SDL_SetSurfaceBlendMode(mask, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(mask, nullptr, scaled.get(), nullptr);
  for (int row = 0; row < image->h; ++row) {
    auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + row * out->pitch);
    auto* mk = reinterpret_cast<Uint32*>(static_cast<Uint8*>(scaled->pixels) + row * scaled->pitch);
    for (int col = 0; col < image->w; ++col) {
      Uint32 m = mk[col];
      Uint32 lum = (((m >> 16) & 0xff) * 77 + ((m >> 8) & 0xff) * 150 + (m & 0xff) * 29) >> 8;
      Uint32 alpha = ((px[col] >> 24) * lum) / 255;
      px[col] = (px[col] & 0x00ffffff) | (alpha << 24);
    }
  }
  return out;
}

void look_up_fonts(Media& m) {
  m.fonts_looked_up = true;
  FontFiles files = find_font_files();
  m.font_files[0] = files.regular;
  m.font_files[1] = files.bold.empty() ? files.regular : files.bold;
}

}  // namespace

SDL_Surface* image_surface(const std::string& path) {
  Media& m = media();
  auto it = m.images.find(path);
  if (it == m.images.end()) it = m.images.emplace(path, decode(path)).first;
  return it->second.get();
}

SDL_Surface* masked_surface(const std::string& path, const std::string& mask_path) {
  std::string key = path + "\n" + mask_path;  // no asset path holds a line break
  Media& m = media();
  auto it = m.images.find(key);
  if (it != m.images.end()) return it->second.get();
  SDL_Surface* image = image_surface(path);
  SDL_Surface* mask = image_surface(mask_path);
  SurfacePtr made = image && mask ? apply_mask(image, mask) : nullptr;
  return m.images.emplace(key, std::move(made)).first->second.get();
}

TTF_Font* font(TextStyle style, double size) {
  Media& m = media();
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  if (!m.fonts_looked_up) look_up_fonts(m);
  int px = std::max(1, static_cast<int>(std::lround(size)));
  int index = style == TextStyle::bold ? 1 : 0;
  auto key = std::make_pair(index, px);
  auto it = m.fonts.find(key);
  if (it != m.fonts.end()) return it->second;
  TTF_Font* f = m.font_files[index].empty() ? nullptr : TTF_OpenFont(m.font_files[index].c_str(), px);
  if (!f && !m.font_files[index].empty())
    std::fprintf(stderr, "font %s cannot be opened: %s\n", m.font_files[index].c_str(), TTF_GetError());
  m.fonts[key] = f;
  return f;
}

namespace {

int text_width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (!s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// The bytes of the first `chars` characters of a UTF-8 text.
size_t utf8_bytes(const std::string& s, int chars) {
  size_t i = 0;
  for (int c = 0; c < chars && i < s.size(); ++c) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

void add_line(TextLayout& out, std::string line, int width) {
  out.lines.push_back(std::move(line));
  out.widths.push_back(width);
}

// A word wider than the width fills lines of its own, broken between two characters where it
// reaches the width (one character a line at the least); what is left of it stays in `word`,
// whose width this returns. So no line is wider than the width, and no text's picture grows
// with one long word.
int break_long_word(TTF_Font* f, std::string& word, double wrap, TextLayout& out) {
  int width = text_width(f, word);
  while (width > wrap) {
    int extent = 0, count = 0;
    TTF_MeasureUTF8(f, word.c_str(), static_cast<int>(wrap), &extent, &count);
    size_t cut = utf8_bytes(word, std::max(count, 1));
    if (cut >= word.size()) break;
    std::string piece = word.substr(0, cut);
    int piece_width = text_width(f, piece);
    add_line(out, std::move(piece), piece_width);
    word.erase(0, cut);
    width = text_width(f, word);
  }
  return width;
}

// Greedy word wrap of one paragraph; every line's width is the one measured when it was made.
void wrap_paragraph(TTF_Font* f, const std::string& para, double wrap, TextLayout& out) {
  std::string line;
  int line_width = 0;
  size_t pos = 0;
  while (pos <= para.size()) {
    size_t space = para.find(' ', pos);
    if (space == std::string::npos) space = para.size();
    std::string word = para.substr(pos, space - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
    int candidate_width = line.empty() ? 0 : text_width(f, candidate);
    if (line.empty() || candidate_width > wrap) {
      if (!line.empty()) add_line(out, line, line_width);
      line_width = break_long_word(f, word, wrap, out);
      line = word;
    } else {
      line = candidate;
      line_width = candidate_width;
    }
    pos = space + 1;
  }
  add_line(out, line, line_width);
}

TextLayout lay_out(const std::string& text, double size, TextStyle style, double wrap_width) {
  TextLayout out;
  TTF_Font* f = font(style, size);
  if (!f) return out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrap_width > 0) wrap_paragraph(f, para, wrap_width, out);
    else add_line(out, para, text_width(f, para));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  out.line_height = TTF_FontLineSkip(f);
  for (int width : out.widths) out.width = std::max(out.width, width);
  out.height = out.line_height * static_cast<int>(out.lines.size());
  return out;
}

}  // namespace

TextLayout layout_text(const std::string& text, double size, TextStyle style, double wrap_width) {
  Media& m = media();
  for (const LaidOut& k : m.layouts)
    if (k.size == size && k.style == style && k.wrap_width == wrap_width && k.text == text)
      return k.layout;
  LaidOut& slot = m.layouts[m.next_layout++ % layouts_kept];
  slot = {text, size, style, wrap_width, lay_out(text, size, style, wrap_width)};
  return slot.layout;
}

void clear_media() {
  Media& m = media();
  m.images.clear();
  m.layouts = {};
  for (auto& [key, f] : m.fonts)
    if (f) TTF_CloseFont(f);
  m.fonts.clear();
  if (TTF_WasInit()) TTF_Quit();
  if (m.fonts_looked_up) release_font_lookup();
  m.fonts_looked_up = false;
}

}  // namespace vx::rt
