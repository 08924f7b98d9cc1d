// Internal: decoded images and fonts, kept for the whole run, and the layout of text lines.
// Shared by measuring (both backends) and drawing.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "runtime/display.h"

namespace vx::rt {

// The decoded image at an asset path (ARGB8888), decoded once; nullptr when it cannot be read
// (one console line per path).
SDL_Surface* image_surface(const std::string& path);
// The image with the mask's luminance multiplied into its alpha, made once per pair.
SDL_Surface* masked_surface(const std::string& path, const std::string& mask_path);

// The regular and bold font files (DejaVu Sans): found through fontconfig (fonts.cpp), or the
// copies packed into the browser build (web/fonts.cpp). Empty when there is none.
struct FontFiles {
  std::string regular, bold;
};
FontFiles find_font_files();
void release_font_lookup();  // after the last font is closed

// The font of that style and pixel size; nullptr only when no font at all can be found.
TTF_Font* font(TextStyle style, double size);

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int line_height = 0;
  int width = 0, height = 0;
};
TextLayout layout_text(const std::string& text, double size, TextStyle style, double wrap_width);

// Drops every decoded image and open font (tests, shutdown).
void clear_media();

}  // namespace vx::rt
