// The renderer: lists what is shown and on screen back to front, then draws that list through a
// raster that is either SDL's renderer or the software rasteriser, whole or where it changed.
#include "runtime/render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "runtime/damage.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/geometry.h"
#include "runtime/media.h"
#include "runtime/soft_raster.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

// ---- Pictures: pixels to draw, and their texture on the SDL renderer once made ------------------

struct Context {
  SDL_Renderer* renderer = nullptr;
  std::uint64_t epoch = 1;  // moves on whenever the renderer's textures are all freed
};

Context& context() {
  static Context c;
  return c;
}

struct Picture {
  SDL_Surface* surface = nullptr;
  bool owns_surface = false;
  SDL_Surface* premultiplied = nullptr;  // the software raster's copy, made on first use
  int opaque = -1;                       // every pixel covers what is below: 1, 0, or not known yet
  SDL_Texture* texture = nullptr;
  std::uint64_t epoch = 0;

  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    if (texture && epoch == context().epoch) SDL_DestroyTexture(texture);
    if (owns_surface) SDL_FreeSurface(surface);
    if (premultiplied) SDL_FreeSurface(premultiplied);
  }
};

// Image files (and image and mask pairs) by key; the surfaces belong to media.cpp.
std::unordered_map<std::string, std::unique_ptr<Picture>>& image_pictures() {
  static std::unordered_map<std::string, std::unique_ptr<Picture>> pictures;
  return pictures;
}

Picture* image_picture(const Object& obj) {
  std::string key = obj.mask().empty() ? obj.path() : obj.path() + "\n" + obj.mask();
  auto& pictures = image_pictures();
  auto it = pictures.find(key);
  if (it != pictures.end()) return it->second.get();
  auto pic = std::make_unique<Picture>();
  pic->surface = obj.mask().empty() ? image_surface(obj.path()) : masked_surface(obj.path(), obj.mask());
  return pictures.emplace(key, std::move(pic)).first->second.get();
}

bool opaque(Picture& pic) {
  if (pic.opaque < 0) pic.opaque = fully_opaque(pic.surface);
  return pic.opaque == 1;
}

struct TextPicture {
  Picture picture;
  std::uint64_t version = 0;
  std::string shown;
};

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

// The object's picture of the string it shows, rendered again only when that changes.
Picture& text_picture(Object& obj, const std::string& shown, double wrap) {
  auto* cached = static_cast<TextPicture*>(obj.render_cache.get());
  if (cached && cached->version == obj.render_version() && cached->shown == shown) return cached->picture;
  auto made = std::make_shared<TextPicture>();
  made->version = obj.render_version();
  made->shown = shown;
  TTF_Font* f = font(obj.textStyle(), obj.fontSize());
  TextLayout layout = layout_text(shown, obj.fontSize(), obj.textStyle(), wrap);
  if (f && layout.width > 0) {
    made->picture.surface = render_lines(layout, f, obj.align);
    made->picture.owns_surface = made->picture.surface != nullptr;
  }
  obj.render_cache = made;
  return made->picture;
}

void drop_text_pictures(const Obj& root) {
  root->render_cache.reset();
  for (const Obj& child : root->children()) drop_text_pictures(child);
}

// ---- Rasters -----------------------------------------------------------------------------------

Uint8 byte(double v) { return static_cast<Uint8>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

class Raster {
 public:
  virtual ~Raster() = default;
  virtual void clear(const SDL_Rect& area) = 0;  // to black
  virtual SDL_Rect clip() const = 0;
  virtual void set_clip(const SDL_Rect& clip) = 0;
  // The picture stretched over box (own coordinates) mapped by m.
  virtual void image(Picture& pic, const Affine& m, const Bounds& box, Color tint, double alpha) = 0;
  virtual void fill(const Affine& m, const Bounds& box, Color c, double alpha) = 0;
};

class SdlRaster : public Raster {
 public:
  SdlRaster(SDL_Renderer* r, SDL_Rect screen) : r_(r), clip_(screen) {}

  void clear(const SDL_Rect& area) override {
    set_clip(area);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
  }
  SDL_Rect clip() const override { return clip_; }
  void set_clip(const SDL_Rect& clip) override {
    if (clip == clip_ && clip_set_) return;  // each change is a command of its own
    clip_ = clip;
    clip_set_ = true;
    SDL_RenderSetClipRect(r_, &clip_);
  }

  // One rotated, scaled and maybe mirrored copy.
  void image(Picture& pic, const Affine& m, const Bounds& box, Color tint, double alpha) override {
    SDL_Texture* tex = texture_of(pic);
    double sx = std::hypot(m.a, m.b);
    if (!tex || sx == 0) return;
    double sy = m.determinant() / sx;
    bool flip = sy < 0;
    double asy = std::abs(sy);
    double left = box.x_min * sx;
    double top = flip ? -box.y_max * asy : box.y_min * asy;
    SDL_FRect dst{static_cast<float>(m.tx + left), static_cast<float>(m.ty + top), static_cast<float>(box.width() * sx),
                  static_cast<float>(box.height() * asy)};
    SDL_FPoint centre{static_cast<float>(-left), static_cast<float>(-top)};
    double angle = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    SDL_SetTextureColorMod(tex, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(tex, byte(tint.a * alpha));
    SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, &centre, flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }

  void fill(const Affine& m, const Bounds& b, Color c, double alpha) override {
    SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
    if (col.a == 0) return;
    const Point corners[4] = {{b.x_min, b.y_min}, {b.x_max, b.y_min}, {b.x_max, b.y_max}, {b.x_min, b.y_max}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      Point p = m.apply(corners[i].x, corners[i].y);
      v[i] = SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, col, {0, 0}};
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v, 4, order, 6);
  }

 private:
  SDL_Texture* texture_of(Picture& pic) {
    Context& c = context();
    if (pic.texture && pic.epoch == c.epoch) return pic.texture;
    pic.texture = pic.surface ? SDL_CreateTextureFromSurface(r_, pic.surface) : nullptr;
    pic.epoch = c.epoch;
    if (pic.texture) SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
    return pic.texture;
  }

  SDL_Renderer* r_;
  SDL_Rect clip_;
  bool clip_set_ = false;
};

class SoftRaster : public Raster {
 public:
  explicit SoftRaster(SDL_Surface* target) : target_(target), clip_{0, 0, target->w, target->h} {}

  void clear(const SDL_Rect& area) override { SDL_FillRect(target_, &area, 0xff000000u); }
  SDL_Rect clip() const override { return clip_; }
  void set_clip(const SDL_Rect& clip) override {
    SDL_Rect whole{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip_)) clip_ = {0, 0, 0, 0};
  }
  void image(Picture& pic, const Affine& m, const Bounds& box, Color tint, double alpha) override {
    if (opaque(pic)) {  // full alpha everywhere: premultiplied already
      soft_image(target_, clip_, pic.surface, true, m, box, tint, alpha);
      return;
    }
    if (!pic.premultiplied && pic.surface) pic.premultiplied = premultiplied_copy(pic.surface);
    soft_image(target_, clip_, pic.premultiplied, false, m, box, tint, alpha);
  }
  void fill(const Affine& m, const Bounds& box, Color c, double alpha) override {
    soft_fill(target_, clip_, m, box, c, alpha);
  }

 private:
  SDL_Surface* target_;
  SDL_Rect clip_;
};

// ---- Shapes ------------------------------------------------------------------------------------

Affine shifted(Affine m, double dx, double dy) {
  m.tx += dx;
  m.ty += dy;
  return m;
}

void draw_segment(Raster& r, const Affine& m, Point a, Point b, double width, Color c, double alpha) {
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len == 0 || width <= 0) return;
  // The segment's own frame: x along it, y across it.
  Affine along = m.then(Affine{dx / len, dy / len, -dy / len, dx / len, a.x, a.y});
  r.fill(along, {0, -width / 2, len, width / 2}, c, alpha);
}

// The outline is centred on the box's edges.
void draw_outline(Raster& r, const Affine& m, const Bounds& b, double w, Color c, double alpha) {
  double h = w / 2;
  r.fill(m, {b.x_min - h, b.y_min - h, b.x_max + h, b.y_min + h}, c, alpha);
  r.fill(m, {b.x_min - h, b.y_max - h, b.x_max + h, b.y_max + h}, c, alpha);
  r.fill(m, {b.x_min - h, b.y_min + h, b.x_min + h, b.y_max - h}, c, alpha);
  r.fill(m, {b.x_max - h, b.y_min + h, b.x_max + h, b.y_max - h}, c, alpha);
}

void draw_text(Raster& r, Object& obj, const Affine& m, double alpha) {
  Picture& pic = text_picture(obj, obj.text(), obj.wrapWidth());
  if (!pic.surface) return;
  Bounds box = own_box(obj);
  if (obj.embossed) {  // a light edge below right and a dark one above left
    r.image(pic, shifted(m, 1, 1), box, {1, 1, 1, 0.55}, alpha);
    r.image(pic, shifted(m, -1, -1), box, {0, 0, 0, 0.55}, alpha);
  }
  r.image(pic, m, box, obj.fill, alpha);
}

std::string dots(const std::string& text) {
  std::string out;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) out += "\xE2\x80\xA2";  // one bullet per character
  return out;
}

// The pixels a box on the screen stands on, as clips are made.
SDL_Rect pixel_box(const Bounds& b) {
  return {static_cast<int>(std::floor(b.x_min)), static_cast<int>(std::floor(b.y_min)),
          static_cast<int>(std::ceil(b.width())), static_cast<int>(std::ceil(b.height()))};
}

// Runs draw with the raster clipped to the object's box on the screen as well.
template <typename Draw>
void clipped_to(Raster& r, const Object& obj, const Affine& m, Draw draw) {
  SDL_Rect outer = r.clip();
  SDL_Rect box = pixel_box(map_box(m, own_box(obj)));
  SDL_Rect inner;
  if (!SDL_IntersectRect(&outer, &box, &inner)) return;
  r.set_clip(inner);
  draw();
  r.set_clip(outer);
}

// A short label drawn by the runtime itself, kept with the images (its key cannot be a path).
Picture& label_picture(const std::string& text, double size) {
  auto& pictures = image_pictures();
  std::string key(1, '\n');  // built by appending: GCC 12 warns falsely on "literal" + string
  key += std::to_string(size);
  key += '\n';
  key += text;
  auto it = pictures.find(key);
  if (it != pictures.end()) return *it->second;
  auto pic = std::make_unique<Picture>();
  TTF_Font* f = font(TextStyle::bold, size);
  TextLayout layout = layout_text(text, size, TextStyle::bold, 0);
  if (f && layout.width > 0) {
    pic->surface = render_lines(layout, f, Align::center);
    pic->owns_surface = pic->surface != nullptr;
  }
  return *pictures.emplace(key, std::move(pic)).first->second;
}

void draw_return_key(Raster& r, const Object& field, const Affine& m, double alpha) {
  Bounds key = return_key_box(field);
  if (key.width() <= 0) return;
  r.fill(m, key, {0.22, 0.45, 0.85, 1}, alpha);
  Picture& pic = label_picture(field.returnKey, return_key_font_size(field));
  if (!pic.surface) return;
  double cx = (key.x_min + key.x_max) / 2, cy = (key.y_min + key.y_max) / 2;
  double w = pic.surface->w, h = pic.surface->h;
  r.image(pic, m, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, {1, 1, 1, 1}, alpha);
}

// A long text is cut at the field's edges.
void draw_text_field(Raster& r, Object& obj, const Affine& m, double alpha) {
  Bounds box = own_box(obj);
  if (obj.hasBackground) r.fill(m, box, {1, 1, 1, 1}, alpha);
  bool empty = obj.text().empty();
  std::string shown = empty ? obj.placeholder : obj.isSecure ? dots(obj.text()) : obj.text();
  double pad = obj.fontSize() * 0.3;
  double text_right = box.x_min + pad;
  Picture& pic = text_picture(obj, shown, 0);
  if (pic.surface) {
    double w = pic.surface->w, h = pic.surface->h;
    Bounds at{box.x_min + pad, -h / 2, box.x_min + pad + w, h / 2};
    clipped_to(r, obj, m, [&] { r.image(pic, m, at, empty ? Color{0.55, 0.55, 0.55, 1} : obj.fill, alpha); });
    if (!empty) text_right += std::min(w, box.width() - 2 * pad);
  }
  if (keyboard_focus().get() == &obj) {
    double half = obj.fontSize() * 0.6;
    draw_segment(r, m, {text_right + 1, -half}, {text_right + 1, half}, 2, obj.fill, alpha);
    draw_return_key(r, obj, m, alpha);
  }
}

// ---- The frame's list: what is drawn, in order ----------------------------------------------------

// Everything a text field shows besides its text and font (which move its version).
std::string field_look(const Object& field) {
  std::string look;
  look += keyboard_focus().get() == &field ? 'k' : '-';
  look += field.isSecure ? 's' : '-';
  look += field.hasBackground ? 'b' : '-';
  look += field.returnKey;
  look += '\n';
  look += field.placeholder;
  return look;
}

// The own-coordinate box of all an object may paint: outlines straddle the edges, a text
// field's cursor and return key stick out of it.
Bounds paint_box(const Object& obj) {
  Bounds b = own_box(obj);
  double out = obj.kind() == Kind::rect ? obj.strokeWidth / 2 : 0;
  if (obj.kind() == Kind::text_field) {
    out = obj.fontSize();
    Bounds key = return_key_box(obj);
    if (key.width() > 0) b = {std::min(b.x_min, key.x_min), std::min(b.y_min, key.y_min),
                              std::max(b.x_max, key.x_max), std::max(b.y_max, key.y_max)};
  }
  return {b.x_min - out, b.y_min - out, b.x_max + out, b.y_max + out};
}

// Adds the object to the list when it would touch a pixel inside clip. One pixel more on each
// side holds an embossed text's relief and the rounding of edges.
void list_drawn(Object& obj, const Affine& m, double alpha, const SDL_Rect& clip, std::vector<Drawn>& out) {
  Bounds on_screen = map_box(m, paint_box(obj));
  if (!(on_screen.width() > 0 && on_screen.height() > 0)) return;  // nothing, or not a number
  SDL_Rect reach{static_cast<int>(std::floor(on_screen.x_min)) - 1, static_cast<int>(std::floor(on_screen.y_min)) - 1,
                 0, 0};
  reach.w = static_cast<int>(std::ceil(on_screen.x_max)) + 1 - reach.x;
  reach.h = static_cast<int>(std::ceil(on_screen.y_max)) + 1 - reach.y;
  SDL_Rect area;
  if (!SDL_IntersectRect(&reach, &clip, &area)) return;
  Drawn& d = out.emplace_back();
  d.obj = &obj;
  d.area = area;
  DrawnState& st = d.state;
  st.serial = obj.serial();
  st.version = obj.render_version();
  st.kind = obj.kind();
  st.m = m;
  st.alpha = alpha;
  st.box = own_box(obj);
  st.fill = obj.fill;
  st.stroke = obj.stroke;
  st.stroke_width = obj.strokeWidth;
  st.clip = clip;
  st.align = obj.align;
  st.embossed = obj.embossed;
  if (obj.kind() == Kind::line) st.points = obj.points;
  if (obj.kind() == Kind::text_field) st.field = field_look(obj);
}

// Back to front; what is hidden, transparent or clipped away entirely is left out. A container
// clips what is inside it to its box.
void list_frame(const Obj& obj, const Affine& parent, double parent_alpha, const SDL_Rect& clip,
                std::vector<Drawn>& out) {
  double alpha = parent_alpha * obj->alpha;
  if (!obj->isVisible || alpha <= 0) return;
  Affine m = parent.then(local_affine(*obj));
  if (obj->kind() == Kind::group || obj->kind() == Kind::container) {
    SDL_Rect inner = clip;
    if (obj->kind() == Kind::container) {
      SDL_Rect box = pixel_box(map_box(m, own_box(*obj)));
      if (!SDL_IntersectRect(&clip, &box, &inner)) return;
    }
    for (const Obj& child : obj->children()) list_frame(child, m, alpha, inner, out);
    return;
  }
  list_drawn(*obj, m, alpha, clip, out);
}

SDL_Rect screen_rect() {
  return {0, 0, static_cast<int>(std::ceil(screen_width())), static_cast<int>(std::ceil(screen_height()))};
}

// The stage, then the alert layer over it.
std::vector<Drawn>& frame_list() {
  static std::vector<Drawn> list;  // kept for its capacity
  sync_alert_layer();
  list.clear();
  SDL_Rect screen = screen_rect();
  list_frame(stage(), Affine{}, 1, screen, list);
  list_frame(alert_layer(), Affine{}, 1, screen, list);
  return list;
}

void draw_drawn(Raster& r, const Drawn& d) {
  Object& obj = *d.obj;
  const Affine& m = d.state.m;
  double alpha = d.state.alpha;
  switch (obj.kind()) {
    case Kind::image:
      if (Picture* pic = image_picture(obj); pic->surface) r.image(*pic, m, own_box(obj), obj.fill, alpha);
      break;
    case Kind::rect:
      r.fill(m, own_box(obj), obj.fill, alpha);
      if (obj.strokeWidth > 0) draw_outline(r, m, own_box(obj), obj.strokeWidth, obj.stroke, alpha);
      break;
    case Kind::line:
      for (size_t i = 1; i < obj.points.size(); ++i)
        draw_segment(r, m, obj.points[i - 1], obj.points[i], obj.strokeWidth, obj.stroke, alpha);
      break;
    case Kind::text: draw_text(r, obj, m, alpha); break;
    case Kind::text_field: draw_text_field(r, obj, m, alpha); break;
    case Kind::group: case Kind::container: break;  // never listed
  }
}

// The pixels an opaque picture, unturned and drawn as it is, paints whatever was below: inside
// its box by one pixel, where rounding cannot leave a pixel out. Empty for anything else.
SDL_Rect painted_over(const Drawn& d) {
  const DrawnState& st = d.state;
  bool plain = st.kind == Kind::image && st.alpha == 1 && st.fill == Color{} && st.m.b == 0 && st.m.c == 0;
  if (!plain) return {0, 0, 0, 0};
  Picture* pic = image_picture(*d.obj);
  if (!pic->surface || !opaque(*pic)) return {0, 0, 0, 0};
  Bounds b = map_box(st.m, st.box);
  SDL_Rect inner{static_cast<int>(std::ceil(b.x_min)) + 1, static_cast<int>(std::ceil(b.y_min)) + 1, 0, 0};
  inner.w = static_cast<int>(std::floor(b.x_max)) - 1 - inner.x;
  inner.h = static_cast<int>(std::floor(b.y_max)) - 1 - inner.y;
  SDL_Rect painted;
  return SDL_IntersectRect(&inner, &st.clip, &painted) ? painted : SDL_Rect{0, 0, 0, 0};
}

// The parts of a that are not in c (at most four).
void subtract(const SDL_Rect& a, const SDL_Rect& c, std::vector<SDL_Rect>& out) {
  SDL_Rect i;
  if (!SDL_IntersectRect(&a, &c, &i)) {
    out.push_back(a);
    return;
  }
  auto keep = [&](SDL_Rect r) {
    if (r.w > 0 && r.h > 0) out.push_back(r);
  };
  keep({a.x, a.y, a.w, i.y - a.y});                          // above
  keep({a.x, i.y + i.h, a.w, a.y + a.h - (i.y + i.h)});      // below
  keep({a.x, i.y, i.x - a.x, i.h});                          // left
  keep({i.x + i.w, i.y, a.x + a.w - (i.x + i.w), i.h});      // right
}

// Clears the area to black, but for what the frame's first objects paint over anyway (a
// background image): the clear would be a second write of the whole screen.
void clear_under(Raster& r, const std::vector<Drawn>& list, const SDL_Rect& area) {
  std::vector<SDL_Rect> bare{area}, rest;
  for (const Drawn& d : list) {
    SDL_Rect painted = painted_over(d);
    if (painted.w <= 0 || painted.h <= 0) break;
    rest.clear();
    for (const SDL_Rect& piece : bare) subtract(piece, painted, rest);
    bare.swap(rest);
  }
  for (const SDL_Rect& piece : bare) r.clear(piece);
}

// Clears each of the disjoint areas and draws into it the part of every listed object there.
void draw_list(Raster& r, const std::vector<Drawn>& list, const std::vector<SDL_Rect>& areas) {
  for (const SDL_Rect& area : areas) clear_under(r, list, area);
  for (const Drawn& d : list)
    for (const SDL_Rect& area : areas) {
      SDL_Rect clip;
      if (!SDL_HasIntersection(&d.area, &area) || !SDL_IntersectRect(&d.state.clip, &area, &clip)) continue;
      r.set_clip(clip);
      draw_drawn(r, d);
    }
}

SDL_Surface*& canvas() {
  static SDL_Surface* surface = nullptr;
  return surface;
}

// The last frame drawn through damage, and on what.
struct Tracked {
  Damage damage;
  const void* target = nullptr;  // the surface or renderer it was drawn on
};

Tracked& tracked() {
  static Tracked t;
  return t;
}

// Where list must be drawn on target for it to show this frame.
std::vector<SDL_Rect> changes_on(const void* target, const std::vector<Drawn>& list) {
  Tracked& t = tracked();
  if (t.target != target) t.damage.forget();
  t.target = target;
  return t.damage.changes(list, screen_rect());
}

void remember_frame(std::vector<Drawn>& list) { tracked().damage.remember(list, screen_rect()); }

// A whole frame drawn past the damage leaves its target showing something else.
void drawn_whole(const void* target) {
  if (tracked().target == target) forget_drawn_frame();
}

bool drawable(const SDL_Surface* target) {
  return target && (target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                    target->format->format == SDL_PIXELFORMAT_RGB888);  // the same bytes, alpha unread
}

void use_renderer(SDL_Renderer* renderer) {
  Context& c = context();
  if (c.renderer == renderer) return;
  release_renderer();
  c.renderer = renderer;
}

}  // namespace

bool render_frame_if_changed(SDL_Renderer* renderer) {
  use_renderer(renderer);
  std::vector<Drawn>& list = frame_list();
  bool changed = !changes_on(renderer, list).empty();
  if (changed) {
    SdlRaster raster(renderer, screen_rect());
    draw_list(raster, list, {screen_rect()});
  }
  remember_frame(list);
  return changed;
}

void render_frame_to(SDL_Surface* target) {
  if (!drawable(target)) return;
  SoftRaster raster(target);
  draw_list(raster, frame_list(), {screen_rect()});
  drawn_whole(target);
}

std::vector<SDL_Rect> render_changes_to(SDL_Surface* target) {
  if (!drawable(target)) return {};
  std::vector<Drawn>& list = frame_list();
  std::vector<SDL_Rect> areas = changes_on(target, list);
  SoftRaster raster(target);
  draw_list(raster, list, areas);
  remember_frame(list);
  SDL_Rect whole{0, 0, target->w, target->h};
  std::vector<SDL_Rect> on_target;
  for (const SDL_Rect& area : areas)
    if (SDL_Rect r; SDL_IntersectRect(&area, &whole, &r)) on_target.push_back(r);
  return on_target;
}

void forget_drawn_frame() {
  tracked().damage.forget();
  tracked().target = nullptr;
}

void release_renderer() {
  Context& c = context();
  if (!c.renderer) return;
  drawn_whole(c.renderer);
  // Freed while the renderer still lives; pictures of the next renderer start afresh.
  for (auto& [key, pic] : image_pictures())
    if (pic->texture && pic->epoch == c.epoch) {
      SDL_DestroyTexture(pic->texture);
      pic->texture = nullptr;
    }
  drop_text_pictures(stage());
  drop_text_pictures(alert_layer());
  c.renderer = nullptr;
  ++c.epoch;
}

SDL_Surface* software_surface() {
  SDL_Surface*& s = canvas();
  int w = static_cast<int>(std::lround(screen_width())), h = static_cast<int>(std::lround(screen_height()));
  if (s && s->w == w && s->h == h) return s;
  close_software_surface();
  s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  return s;
}

void close_software_surface() {
  SDL_Surface*& s = canvas();
  drawn_whole(s);  // another surface may come at the same address
  if (s) SDL_FreeSurface(s);
  s = nullptr;
}

void clear_render_caches() {
  release_renderer();
  image_pictures().clear();
  drop_text_pictures(stage());
  drop_text_pictures(alert_layer());
  close_software_surface();
}

std::string save_screenshot(const std::string& file) {
  SDL_Surface* s = software_surface();
  if (!s) return std::string("no off-screen surface: ") + SDL_GetError();
  render_frame_to(s);
  if (IMG_SavePNG(s, file.c_str()) != 0) return "cannot write " + file + ": " + IMG_GetError();
  return "";
}

}  // namespace vx::rt
