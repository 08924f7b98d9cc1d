// The display tree: objects, their grouping and removal, creation helpers and queries.
#include "runtime/display.h"

#include <algorithm>

#include "runtime/device.h"
#include "runtime/geometry.h"
#include "runtime/media.h"
#include "runtime/physics.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

// Stays empty until stage() first fills it, and again after reset_display(), which reads the slot
// directly so as not to create a root just to clear it.
Obj& stage_slot() {
  static Obj root;
  return root;
}

bool is_ancestor_or_self(const Object* candidate, const Object* obj) {
  for (const Object* p = obj; p; p = p->parent())
    if (p == candidate) return true;
  return false;
}

// Hands obj back even when insert() refuses it, for instance under a removed parent; it then
// simply has no parent.
Obj place(Obj obj, const Obj& parent) {
  (parent ? parent : stage())->insert(obj);
  return obj;
}

}  // namespace

// ---- Object ------------------------------------------------------------------------------------

Object::Object(Kind kind) : kind_(kind) {
  static std::uint64_t made = 0;
  // Serials start at 1 and are not reused, so frames can be matched by object even after one is
  // destroyed and another takes its address.
  serial_ = ++made;
}

Object::~Object() {
  if (body_) remove_body(*this);
  // Children may have other owners and outlive this object; their raw parent pointer must not be
  // left dangling.
  for (Obj& child : children_) child->parent_ = nullptr;
}

void Object::insert(const Obj& child) { insertAt(numChildren(), child); }

void Object::insertAt(int index, const Obj& child) {
  bool holds_children = kind_ == Kind::group || kind_ == Kind::container;
  // Refused silently: null, a parent that is no group or container, and anything removed on either
  // side.
  if (!child || !holds_children || removed_ || !child->exists()) return;
  if (is_ancestor_or_self(child.get(), this)) return;  // would make a cycle
  Obj keep = child;  // detaching may drop the last owner
  if (keep->parent_ == this) {
    auto& c = children_;
    c.erase(std::find(c.begin(), c.end(), keep));
  } else {
    keep->detach();
  }
  // The removal above may have shortened this list. Moving the first of three to the front passes
  // 3, but two are left, so it lands at 2, the end.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
  keep->parent_ = this;
}

void Object::toFront() {
  if (parent_) parent_->insert(shared_from_this());
}

void Object::toBack() {
  if (parent_) parent_->insertAt(0, shared_from_this());
}

void Object::detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const Obj& o) { return o.get() == this; });
  // Cleared before the erase, which may drop the last owner; nothing of this object is touched
  // afterwards, and callers that go on hold their own reference.
  parent_ = nullptr;
  if (it != siblings.end()) siblings.erase(it);
}

void Object::mark_removed() {
  removed_ = true;
  if (body_) remove_body(*this);
  touch = nullptr;
  userInput = nullptr;
  tag.reset();
  render_cache.reset();
  std::vector<Obj> kids;
  // Children are moved out first, so this object is already childless while each one, kept alive
  // by kids, is removed in turn.
  kids.swap(children_);
  for (Obj& child : kids) {
    child->parent_ = nullptr;
    child->mark_removed();
  }
}

void Object::removeSelf() {
  if (removed_ || this == stage().get()) return;
  Obj keep = shared_from_this();
  detach();
  mark_removed();
}

void Object::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  remeasure();
}

void Object::setFontSize(double size) {
  font_size_ = size;
  remeasure();
}

void Object::setTextStyle(TextStyle style) {
  text_style_ = style;
  remeasure();
}

void Object::setWrapWidth(double w) {
  wrap_width_ = w;
  remeasure();
}

void Object::remeasure() {
  // Raised for every kind, as the renderer compares versions to see what to redraw; only text
  // takes its size from measuring.
  ++version_;
  if (kind_ != Kind::text) return;
  Point size = measure_text(text_, font_size_, text_style_, wrap_width_);
  width = size.x;
  height = size.y;
}

void Object::setImage(const std::string& path) {
  path_ = path;
  ++version_;
  SDL_Surface* s = image_surface(path);
  width = s ? s->w : 0;
  height = s ? s->h : 0;
}

void Object::setMask(const std::string& mask_path) {
  mask_ = mask_path;
  ++version_;
}

void Object::clearMask() { setMask(""); }

void Object::append(double px, double py) {
  // Points are kept relative to x and y: a line from (10, 20) to (30, 50) stores (0, 0) and (20,
  // 30).
  points.push_back({px - x, py - y});
  Bounds b = own_box(*this);
  width = b.width();
  height = b.height();
}

// ---- Creation ----------------------------------------------------------------------------------

Obj stage() {
  Obj& root = stage_slot();
  if (!root) root = std::make_shared<Object>(Kind::group);
  return root;
}

Obj new_group(const Obj& parent) { return place(std::make_shared<Object>(Kind::group), parent); }

Obj new_container(double width, double height, const Obj& parent) {
  auto obj = std::make_shared<Object>(Kind::container);
  obj->width = width;
  obj->height = height;
  return place(obj, parent);
}

Obj new_image(const std::string& path, const Obj& parent) {
  auto obj = std::make_shared<Object>(Kind::image);
  obj->setImage(path);
  return place(obj, parent);
}

Obj new_rect(double x, double y, double width, double height, const Obj& parent) {
  auto obj = std::make_shared<Object>(Kind::rect);
  obj->x = x;
  obj->y = y;
  obj->width = width;
  obj->height = height;
  return place(obj, parent);
}

Obj new_line(double x1, double y1, double x2, double y2, const Obj& parent) {
  auto obj = std::make_shared<Object>(Kind::line);
  obj->x = x1;
  obj->y = y1;
  obj->strokeWidth = 1;
  obj->points = {{0, 0}};
  obj->append(x2, y2);
  return place(obj, parent);
}

Obj new_text(const TextOptions& o) {
  auto obj = std::make_shared<Object>(Kind::text);
  obj->x = o.x;
  obj->y = o.y;
  obj->align = o.align;
  obj->embossed = o.embossed;
  obj->setFontSize(o.fontSize);
  obj->setTextStyle(o.style);
  obj->setWrapWidth(o.wrapWidth);
  obj->setText(o.text);
  return place(obj, o.parent);
}

// ---- Queries -----------------------------------------------------------------------------------

bool exists(const Obj& obj) { return obj && obj->exists(); }

namespace {

Obj find_in(const Obj& root, const std::string& name) {
  const auto& kids = root->children();
  // Children are tried last to first and before root itself, so the front-most, deepest match
  // wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (Obj hit = find_in(*it, name)) return hit;
  }
  return root->name == name ? root : nullptr;
}

void grow(Bounds& into, const Bounds& b, bool& any) {
  // The first box replaces the default one, which would otherwise pull the union towards its own
  // corners.
  if (!any) {
    into = b;
    any = true;
    return;
  }
  into.x_min = std::min(into.x_min, b.x_min);
  into.y_min = std::min(into.y_min, b.y_min);
  into.x_max = std::max(into.x_max, b.x_max);
  into.y_max = std::max(into.y_max, b.y_max);
}

void collect_bounds(const Object& obj, const Affine& m, Bounds& out, bool& any) {
  if (has_own_box(obj)) grow(out, map_box(m, own_box(obj)), any);
  if (obj.kind() == Kind::container) return;  // its children are clipped to its box
  // m maps obj's coordinates to the content; combining it with the child's transform gives the
  // child's own map.
  for (const Obj& child : obj.children()) collect_bounds(*child, m.then(local_affine(*child)), out, any);
}

}  // namespace

Obj find_named(const std::string& name) {
  // An empty name would match an object without one.
  if (name.empty()) return nullptr;
  if (Obj on_top = find_in(alert_layer(), name)) return on_top;
  return find_in(stage(), name);
}

Bounds content_bounds(const Object& obj) {
  Affine m = content_affine(obj);
  Bounds out;
  bool any = false;
  collect_bounds(obj, m, out, any);
  // Nothing in the tree has a box, so the result is a zero-size box at the object's origin.
  if (!any) {
    Point origin = m.apply(0, 0);
    return {origin.x, origin.y, origin.x, origin.y};
  }
  return out;
}

Point local_to_content(const Object& obj, double lx, double ly) { return content_affine(obj).apply(lx, ly); }

Point content_to_local(const Object& obj, double cx, double cy) {
  return content_affine(obj).inverse().apply(cx, cy);
}

double content_alpha(const Object& obj) {
  double a = obj.alpha;
  // Alphas multiply up the tree: 0.5 inside a group at 0.5 gives 0.25.
  for (const Object* p = obj.parent(); p; p = p->parent()) a *= p->alpha;
  return a;
}

// Walks to the root: one hidden or removed ancestor is enough to fail, and a detached tree fails
// at the end because its top is neither layer. Alpha plays no part.
bool shown(const Object& obj) {
  const Object* top = &obj;
  for (const Object* p = &obj; p; p = p->parent()) {
    if (!p->isVisible || !p->exists()) return false;
    top = p;
  }
  return top == stage().get() || top == alert_layer().get();
}

Point measure_text(const std::string& text, double font_size, TextStyle style, double wrap_width) {
  TextLayout layout = layout_text(text, font_size, style, wrap_width);
  return {static_cast<double>(layout.width), static_cast<double>(layout.height)};
}

void reset_display() {
  Obj& root = stage_slot();
  if (root) {
    // A copy, since each removeSelf() erases from the root's own list.
    std::vector<Obj> kids = root->children();
    for (Obj& child : kids) child->removeSelf();
  }
  root.reset();
}

}  // namespace vx::rt
