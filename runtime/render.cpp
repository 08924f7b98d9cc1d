// The renderer: walks the display list back to front and draws what is shown and on screen.
#include "runtime/render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/geometry.h"
#include "runtime/media.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

// ---- Texture caches ----------------------------------------------------------------------------

struct Context {
  SDL_Renderer* renderer = nullptr;
  std::uint64_t epoch = 1;  // changes whenever the renderer's textures are all freed
  std::unordered_map<std::string, SDL_Texture*> images;
};

Context& context() {
  static Context c;
  return c;
}

struct TextTexture {
  SDL_Texture* texture = nullptr;
  std::uint64_t epoch = 0;
  std::uint64_t version = 0;
  std::string shown;
  int w = 0, h = 0;
  ~TextTexture() {
    if (texture && epoch == context().epoch) SDL_DestroyTexture(texture);
  }
};

void drop_text_textures(const Obj& root) {
  root->render_cache.reset();
  for (const Obj& child : root->children()) drop_text_textures(child);
}

void use_renderer(SDL_Renderer* r) {
  Context& c = context();
  if (c.renderer == r) return;
  release_renderer();
  c.renderer = r;
}

SDL_Texture* image_texture(const Object& obj) {
  Context& c = context();
  std::string key = obj.mask().empty() ? obj.path() : obj.path() + "\n" + obj.mask();
  auto it = c.images.find(key);
  if (it != c.images.end()) return it->second;
  SDL_Surface* s = obj.mask().empty() ? image_surface(obj.path()) : masked_surface(obj.path(), obj.mask());
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(c.renderer, s) : nullptr;
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  c.images[key] = t;
  return t;
}

SDL_Surface* render_lines(const TextLayout& layout, TTF_Font* f, Align align) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(layout.width, 1), std::max(layout.height, 1), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    if (layout.lines[i].empty()) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(f, layout.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!line) continue;
    int free_space = layout.width - layout.widths[i];
    int x = align == Align::left ? 0 : align == Align::right ? free_space : free_space / 2;
    SDL_Rect at{x, static_cast<int>(i) * layout.line_height, line->w, line->h};
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line, nullptr, out, &at);
    SDL_FreeSurface(line);
  }
  return out;
}

// The object's text texture for the string shown, made again only when that changes.
TextTexture* text_texture(Object& obj, const std::string& shown, double wrap) {
  Context& c = context();
  auto* cached = static_cast<TextTexture*>(obj.render_cache.get());
  if (cached && cached->epoch == c.epoch && cached->version == obj.render_version() && cached->shown == shown)
    return cached;
  auto made = std::make_shared<TextTexture>();
  made->epoch = c.epoch;
  made->version = obj.render_version();
  made->shown = shown;
  TTF_Font* f = font(obj.textStyle(), obj.fontSize());
  TextLayout layout = layout_text(shown, obj.fontSize(), obj.textStyle(), wrap);
  if (f && layout.width > 0) {
    if (SDL_Surface* s = render_lines(layout, f, obj.align)) {
      made->texture = SDL_CreateTextureFromSurface(c.renderer, s);
      made->w = s->w;
      made->h = s->h;
      SDL_FreeSurface(s);
      if (made->texture) SDL_SetTextureBlendMode(made->texture, SDL_BLENDMODE_BLEND);
    }
  }
  obj.render_cache = made;
  return made.get();
}

// ---- Primitives --------------------------------------------------------------------------------

struct Frame {
  SDL_Renderer* r;
  Bounds screen;
};

Uint8 byte(double v) { return static_cast<Uint8>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

bool off_screen(const Frame& f, const Bounds& b) {
  return b.x_max < f.screen.x_min || b.x_min > f.screen.x_max || b.y_max < f.screen.y_min || b.y_min > f.screen.y_max;
}

// A texture over box (own coordinates) through m, as one rotated, scaled and maybe mirrored copy.
void draw_texture(const Frame& f, SDL_Texture* tex, const Affine& m, const Bounds& box, Color tint, double alpha,
                  Point offset = {}) {
  double sx = std::hypot(m.a, m.b);
  if (sx == 0) return;
  double sy = m.determinant() / sx;
  bool flip = sy < 0;
  double asy = std::abs(sy);
  double left = box.x_min * sx;
  double top = flip ? -box.y_max * asy : box.y_min * asy;
  SDL_FRect dst{static_cast<float>(m.tx + left + offset.x), static_cast<float>(m.ty + top + offset.y),
                static_cast<float>(box.width() * sx), static_cast<float>(box.height() * asy)};
  SDL_FPoint centre{static_cast<float>(-left), static_cast<float>(-top)};
  double angle = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
  SDL_SetTextureColorMod(tex, byte(tint.r), byte(tint.g), byte(tint.b));
  SDL_SetTextureAlphaMod(tex, byte(tint.a * alpha));
  SDL_RenderCopyExF(f.r, tex, nullptr, &dst, angle, &centre, flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// A filled quadrilateral given by its corners in own coordinates.
void draw_quad(const Frame& f, const Affine& m, const Point (&corners)[4], Color c, double alpha) {
  SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
  if (col.a == 0) return;
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Point p = m.apply(corners[i].x, corners[i].y);
    v[i] = SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, col, {0, 0}};
  }
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(f.r, nullptr, v, 4, order, 6);
}

void draw_box(const Frame& f, const Affine& m, const Bounds& b, Color c, double alpha) {
  Point corners[4] = {{b.x_min, b.y_min}, {b.x_max, b.y_min}, {b.x_max, b.y_max}, {b.x_min, b.y_max}};
  draw_quad(f, m, corners, c, alpha);
}

void draw_segment(const Frame& f, const Affine& m, Point a, Point b, double width, Color c, double alpha) {
  double len = std::hypot(b.x - a.x, b.y - a.y);
  if (len == 0) return;
  double nx = -(b.y - a.y) / len * width / 2, ny = (b.x - a.x) / len * width / 2;
  Point corners[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  draw_quad(f, m, corners, c, alpha);
}

// The outline is centred on the box's edges.
void draw_outline(const Frame& f, const Affine& m, const Bounds& b, double w, Color c, double alpha) {
  double h = w / 2;
  draw_box(f, m, {b.x_min - h, b.y_min - h, b.x_max + h, b.y_min + h}, c, alpha);
  draw_box(f, m, {b.x_min - h, b.y_max - h, b.x_max + h, b.y_max + h}, c, alpha);
  draw_box(f, m, {b.x_min - h, b.y_min + h, b.x_min + h, b.y_max - h}, c, alpha);
  draw_box(f, m, {b.x_max - h, b.y_min + h, b.x_max + h, b.y_max - h}, c, alpha);
}

// ---- Objects -----------------------------------------------------------------------------------

void draw_text(const Frame& f, Object& obj, const Affine& m, double alpha) {
  TextTexture* t = text_texture(obj, obj.text(), obj.wrapWidth());
  if (!t->texture) return;
  Bounds box = own_box(obj);
  if (obj.embossed) {
    draw_texture(f, t->texture, m, box, {1, 1, 1, 0.55}, alpha, {1, 1});
    draw_texture(f, t->texture, m, box, {0, 0, 0, 0.55}, alpha, {-1, -1});
  }
  draw_texture(f, t->texture, m, box, obj.fill, alpha);
}

std::string dots(const std::string& text) {
  std::string out;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) out += "\xE2\x80\xA2";  // one bullet per character
  return out;
}

void draw_text_field(const Frame& f, Object& obj, const Affine& m, double alpha) {
  Bounds box = own_box(obj);
  if (obj.hasBackground) draw_box(f, m, box, {1, 1, 1, 1}, alpha);
  bool empty = obj.text().empty();
  std::string shown = empty ? obj.placeholder : obj.isSecure ? dots(obj.text()) : obj.text();
  double pad = obj.fontSize() * 0.3;
  double text_right = box.x_min + pad;
  if (TextTexture* t = text_texture(obj, shown, 0); t->texture) {
    double w = std::min<double>(t->w, box.width() - 2 * pad);
    Bounds at{box.x_min + pad, -t->h / 2.0, box.x_min + pad + t->w, t->h / 2.0};
    Color tint = empty ? Color{0.55, 0.55, 0.55, 1} : obj.fill;
    draw_texture(f, t->texture, m, at, tint, alpha);
    if (!empty) text_right += w;
  }
  if (keyboard_focus().get() == &obj) {
    double half = obj.fontSize() * 0.6;
    draw_segment(f, m, {text_right + 1, -half}, {text_right + 1, half}, 2, obj.fill, alpha);
  }
}

void draw_object(const Frame& f, const Obj& obj, const Affine& parent, double parent_alpha);

void draw_children(const Frame& f, const Object& obj, const Affine& m, double alpha) {
  for (const Obj& child : obj.children()) draw_object(f, child, m, alpha);
}

void draw_container(const Frame& f, const Object& obj, const Affine& m, double alpha) {
  Bounds b = map_box(m, own_box(obj));
  SDL_Rect old;
  SDL_bool had_clip = SDL_RenderIsClipEnabled(f.r);
  SDL_RenderGetClipRect(f.r, &old);
  SDL_Rect clip{static_cast<int>(std::floor(b.x_min)), static_cast<int>(std::floor(b.y_min)),
                static_cast<int>(std::ceil(b.width())), static_cast<int>(std::ceil(b.height()))};
  if (had_clip && !SDL_IntersectRect(&old, &clip, &clip)) return;
  SDL_RenderSetClipRect(f.r, &clip);
  draw_children(f, obj, m, alpha);
  SDL_RenderSetClipRect(f.r, had_clip ? &old : nullptr);
}

void draw_object(const Frame& f, const Obj& obj, const Affine& parent, double parent_alpha) {
  double alpha = parent_alpha * obj->alpha;
  if (!obj->isVisible || alpha <= 0) return;
  Affine m = parent.then(local_affine(*obj));
  if (has_own_box(*obj) && obj->kind() != Kind::container && off_screen(f, map_box(m, own_box(*obj)))) return;
  switch (obj->kind()) {
    case Kind::group: draw_children(f, *obj, m, alpha); break;
    case Kind::container: draw_container(f, *obj, m, alpha); break;
    case Kind::image:
      if (SDL_Texture* t = image_texture(*obj)) draw_texture(f, t, m, own_box(*obj), obj->fill, alpha);
      break;
    case Kind::rect:
      draw_box(f, m, own_box(*obj), obj->fill, alpha);
      if (obj->strokeWidth > 0) draw_outline(f, m, own_box(*obj), obj->strokeWidth, obj->stroke, alpha);
      break;
    case Kind::line:
      for (size_t i = 1; i < obj->points.size(); ++i)
        draw_segment(f, m, obj->points[i - 1], obj->points[i], obj->strokeWidth, obj->stroke, alpha);
      break;
    case Kind::text: draw_text(f, *obj, m, alpha); break;
    case Kind::text_field: draw_text_field(f, *obj, m, alpha); break;
  }
}

// ---- Off-screen canvas -------------------------------------------------------------------------

struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

Canvas& canvas() {
  static Canvas c;
  return c;
}

}  // namespace

void render_frame(SDL_Renderer* r) {
  use_renderer(r);
  sync_alert_layer();
  Frame f{r, {0, 0, screen_width(), screen_height()}};
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  draw_object(f, stage(), Affine{}, 1);
  draw_object(f, alert_layer(), Affine{}, 1);
}

void release_renderer() {
  Context& c = context();
  if (!c.renderer) return;
  drop_text_textures(stage());
  drop_text_textures(alert_layer());
  for (auto& [key, t] : c.images)
    if (t) SDL_DestroyTexture(t);
  c.images.clear();
  c.renderer = nullptr;
  ++c.epoch;
}

void close_software_renderer() {
  Canvas& cv = canvas();
  if (cv.renderer) {
    if (context().renderer == cv.renderer) release_renderer();
    SDL_DestroyRenderer(cv.renderer);
  }
  if (cv.surface) SDL_FreeSurface(cv.surface);
  cv = Canvas{};
}

SDL_Renderer* software_renderer() {
  Canvas& cv = canvas();
  int w = static_cast<int>(std::lround(screen_width())), h = static_cast<int>(std::lround(screen_height()));
  if (cv.surface && cv.surface->w == w && cv.surface->h == h) return cv.renderer;
  close_software_renderer();
  cv.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (cv.surface) cv.renderer = SDL_CreateSoftwareRenderer(cv.surface);
  return cv.renderer;
}

SDL_Surface* software_surface() {
  software_renderer();
  return canvas().surface;
}

std::string save_screenshot(const std::string& file) {
  SDL_Renderer* r = software_renderer();
  if (!r) return std::string("no off-screen renderer: ") + SDL_GetError();
  render_frame(r);
  SDL_RenderFlush(r);
  if (IMG_SavePNG(canvas().surface, file.c_str()) != 0) return "cannot write " + file + ": " + IMG_GetError();
  return "";
}

}  // namespace vx::rt
