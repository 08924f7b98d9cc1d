// The display list: the tree of objects drawn every frame.
//
// Design decisions:
// - Units are content pixels. The stage is W x H (540x960 portrait by default, see device.h),
//   y grows downwards, y = 0 is the top edge, rotation is in degrees clockwise.
// - x, y of an object place its anchor point (anchorX, anchorY; 0.5, 0.5 is the centre, the
//   default) in its parent's coordinates. Groups and containers have no anchor of their own:
//   their origin sits at x, y and their children are placed relative to it.
// - width, height are the object's own size before its scale: an image's natural size (set them
//   to stretch it), a rectangle's or container's size, a text's measured size (read only).
// - Ownership: a group owns its children; the game holds Obj handles, which are shared pointers
//   and so never dangle. Once an object is removed (removeSelf, or its group removed) exists()
//   is false: it is not drawn, gets no touches, its tweens end silently, its physics body goes
//   and its touch listener, tag and children are dropped, which also breaks any cycle of a
//   callback that captured its own object.
// - Images are decoded once per path and kept; a missing file writes one console line and gives
//   an object of size 0 that draws nothing. Paths are relative to the asset root (assets.h).
// - Texts use DejaVu Sans / DejaVu Sans Bold found through fontconfig; the rendered texture of a
//   text is made again only when its text, font or size changes. "\n" breaks lines; wrapWidth
//   above 0 also wraps at word boundaries.
// - Members of Object carry the display-list names the game uses (xScale, isVisible, toFront,
//   toBack, removeSelf); free functions follow the runtime's snake_case.
// - Event thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::rt {

struct TouchEvent;  // touch.h
struct InputEvent;  // ui.h
class Object;
using Obj = std::shared_ptr<Object>;

enum class Kind { group, container, image, text, rect, line, text_field };
enum class TextStyle { regular, bold };
enum class Align { left, center, right };

struct Color {
  double r = 1, g = 1, b = 1, a = 1;  // each 0..1
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Bounds {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  double width() const { return x_max - x_min; }
  double height() const { return y_max - y_min; }
  bool operator==(const Bounds&) const = default;
};

// A touch listener returns true to claim the touch; false passes it on to what lies below.
using TouchListener = std::function<bool(const TouchEvent&)>;
using InputListener = std::function<void(const InputEvent&)>;

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(Kind kind);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // ---- Properties shared by every kind --------------------------------------------------------
  std::string name;               // what the driver's find/tree call it; empty for none
  double x = 0, y = 0;            // anchor point in the parent's coordinates
  double xScale = 1, yScale = 1;  // negative mirrors
  double rotation = 0;            // degrees clockwise about the anchor point
  double alpha = 1;               // 0..1, multiplied down the tree
  bool isVisible = true;          // false: not drawn, no touches
  bool isHitTestable = false;     // true: touches reach it even while invisible or transparent
  bool receivesTouchesWhileInvisible = false;  // true: it and everything in it take touches even
                                               // while invisible or transparent
  double anchorX = 0.5, anchorY = 0.5;  // 0 left/top .. 1 right/bottom; not used by groups
  double width = 0, height = 0;   // own size before scale (texts: measured, read only)
  Color fill;                     // fill of rects, tint of images and text colour; white
  Color stroke;                   // outline of rects, colour of lines; white
  double strokeWidth = 0;         // rect outline / line thickness; lines start at 1
  TouchListener touch;            // touch listener of this object (touch.h)
  std::any tag;                   // the game's own fields of this object (unitType, hp, ...)

  // ---- Tree -----------------------------------------------------------------------------------
  Kind kind() const { return kind_; }
  bool exists() const { return !removed_; }
  Object* parent() const { return parent_; }
  const std::vector<Obj>& children() const { return children_; }
  int numChildren() const { return static_cast<int>(children_.size()); }
  void insert(const Obj& child);             // groups: moves child here, on top
  void insertAt(int index, const Obj& child);  // groups: 0 is the back
  void toFront();                            // to the top of its parent
  void toBack();                             // to the bottom of its parent
  void removeSelf();                         // removes it and everything below it

  // ---- Texts ----------------------------------------------------------------------------------
  const std::string& text() const { return text_; }
  void setText(const std::string& text);       // re-measures
  double fontSize() const { return font_size_; }
  void setFontSize(double size);               // re-measures
  TextStyle textStyle() const { return text_style_; }
  void setTextStyle(TextStyle style);          // re-measures
  Align align = Align::center;                 // line alignment inside the text's box
  bool embossed = false;                       // light and dark relief behind the text
  double wrapWidth() const { return wrap_width_; }  // > 0: lines wrap at this width
  void setWrapWidth(double w);                 // re-measures

  // ---- Images ---------------------------------------------------------------------------------
  const std::string& path() const { return path_; }  // the image's file, as given
  // Mask: a greyscale image stretched over this image; white shows it, black hides it.
  void setMask(const std::string& mask_path);
  void clearMask();
  const std::string& mask() const { return mask_; }

  // ---- Lines ----------------------------------------------------------------------------------
  // Points relative to x, y (the first point is 0, 0).
  std::vector<Point> points;
  void append(double px, double py);  // adds a point in the parent's coordinates

  // ---- Text fields (ui.h) -----------------------------------------------------------------------
  std::string placeholder;       // shown while the text is empty
  bool isSecure = false;         // masked entry: drawn as dots
  std::string returnKey = "done";  // label of the return key
  bool hasBackground = true;     // white box behind the text
  InputListener userInput;       // began / editing / submitted / ended

  // ---- Runtime side -----------------------------------------------------------------------------
  void setImage(const std::string& path);  // used by new_image
  std::uint64_t render_version() const { return version_; }  // changes with text/font/mask
  std::uint64_t serial() const { return serial_; }  // unique in the run, never reused
  void set_physics_body(void* body) { body_ = body; }
  void* physics_body() const { return body_; }
  std::shared_ptr<void> render_cache;  // the renderer's texture of this text, owned here

 private:
  void remeasure();
  void detach();
  void mark_removed();

  Kind kind_;
  bool removed_ = false;
  Object* parent_ = nullptr;
  std::vector<Obj> children_;
  std::string text_;
  double font_size_ = 16;
  TextStyle text_style_ = TextStyle::regular;
  double wrap_width_ = 0;
  std::string path_;
  std::string mask_;
  std::uint64_t version_ = 0;
  std::uint64_t serial_;
  void* body_ = nullptr;
};

// ---- Creation (parent nullptr: the stage, on top of everything) -------------------------------
Obj stage();                                          // the root group, W x H
Obj new_group(const Obj& parent = nullptr);
// Clips its children to a width x height box centred on its origin.
Obj new_container(double width, double height, const Obj& parent = nullptr);
Obj new_image(const std::string& path, const Obj& parent = nullptr);
Obj new_rect(double x, double y, double width, double height, const Obj& parent = nullptr);
Obj new_line(double x1, double y1, double x2, double y2, const Obj& parent = nullptr);

struct TextOptions {
  std::string text;
  double x = 0, y = 0;
  double fontSize = 16;
  TextStyle style = TextStyle::regular;
  Align align = Align::center;
  double wrapWidth = 0;  // 0: lines break only at "\n"
  bool embossed = false;
  Obj parent;
};
Obj new_text(const TextOptions& options);

// ---- Queries ----------------------------------------------------------------------------------
bool exists(const Obj& obj);                      // false for nullptr and removed objects
Obj find_named(const std::string& name);          // topmost of that name (alert card first), or nullptr
Bounds content_bounds(const Object& obj);         // axis-aligned box on the stage
Point local_to_content(const Object& obj, double lx, double ly);
Point content_to_local(const Object& obj, double cx, double cy);
double content_alpha(const Object& obj);          // alpha times every ancestor's alpha
bool shown(const Object& obj);                    // it and every ancestor visible and on the stage

// ---- Text measurement (cheap; used by layout and by the driver) -------------------------------
Point measure_text(const std::string& text, double font_size, TextStyle style, double wrap_width);

// Drops the whole tree and the caches (tests, shutdown).
void reset_display();

}  // namespace vx::rt
