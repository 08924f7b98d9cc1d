/*
 * Turns each object's position, rotation and scale into a 2D map, and measures boxes and hits with
 * such maps. A child's map is chained through its parents up to the stage. Boxes start in the
 * object's own coordinates and are carried outwards by a map, while the hit test expects a point
 * already brought into those coordinates.
 */
#include "runtime/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx::rt {

// A matrix product: the inner translation passes through this map's linear part before this
// translation is added, so the operands cannot be swapped.
Affine Affine::then(const Affine& in) const {
  return {a * in.a + c * in.b,       b * in.a + d * in.b,       a * in.c + c * in.d,
          b * in.c + d * in.d,       a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

Affine Affine::inverse() const {
  double det = determinant();
  // A map flattened by a zero scale has no inverse; this result sends every point to the origin
  // instead of dividing by zero.
  if (det == 0) return {0, 0, 0, 0, 0, 0};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // Undoes the translation after the linear part: scale 2 with tx 10 gives ia 0.5 and a new tx of
  // -5, so 10 maps back to 0.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine local_affine(const Object& obj) {
  double rad = obj.rotation * std::numbers::pi / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  return {cs * obj.xScale, sn * obj.xScale, -sn * obj.yScale, cs * obj.yScale, obj.x, obj.y};
}

Affine content_affine(const Object& obj) {
  Affine m = local_affine(obj);
  // Each parent is applied outside everything gathered so far.
  for (const Object* p = obj.parent(); p; p = p->parent()) m = local_affine(*p).then(m);
  return m;
}

bool has_own_box(const Object& obj) { return obj.kind() != Kind::group; }

Bounds own_box(const Object& obj) {
  switch (obj.kind()) {
    case Kind::group:
      return {};
    case Kind::container:
      // Centred on the origin, whatever the anchor.
      return {-obj.width / 2, -obj.height / 2, obj.width / 2, obj.height / 2};
    case Kind::line: {
      if (obj.points.empty()) return {};
      Bounds b{obj.points[0].x, obj.points[0].y, obj.points[0].x, obj.points[0].y};
      for (const Point& p : obj.points) {
        b.x_min = std::min(b.x_min, p.x);
        b.y_min = std::min(b.y_min, p.y);
        b.x_max = std::max(b.x_max, p.x);
        b.y_max = std::max(b.y_max, p.y);
      }
      double half = obj.strokeWidth / 2;
      return {b.x_min - half, b.y_min - half, b.x_max + half, b.y_max + half};
    }
    default: {
      double left = -obj.anchorX * obj.width, top = -obj.anchorY * obj.height;
      return {left, top, left + obj.width, top + obj.height};
    }
  }
}

// All four corners are needed, since rotation or a negative scale can make any of them the
// extreme.
Bounds map_box(const Affine& m, const Bounds& box) {
  Point corners[4] = {m.apply(box.x_min, box.y_min), m.apply(box.x_max, box.y_min),
                      m.apply(box.x_min, box.y_max), m.apply(box.x_max, box.y_max)};
  Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    out.x_min = std::min(out.x_min, p.x);
    out.y_min = std::min(out.y_min, p.y);
    out.x_max = std::max(out.x_max, p.x);
    out.y_max = std::max(out.y_max, p.y);
  }
  return out;
}

namespace {

double distance_to_segment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // Clamping keeps the nearest point between the ends; a segment of zero length measures to a.
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

bool point_on(const Object& obj, Point local) {
  if (obj.kind() == Kind::line) {
    // Thin lines stay touchable: a finger is wider than one pixel.
    double reach = std::max(obj.strokeWidth / 2, 4.0);
    for (size_t i = 1; i < obj.points.size(); ++i)
      if (distance_to_segment(local, obj.points[i - 1], obj.points[i]) <= reach) return true;
    return false;
  }
  if (!has_own_box(obj)) return false;
  Bounds b = own_box(obj);
  return local.x >= b.x_min && local.x <= b.x_max && local.y >= b.y_min && local.y <= b.y_max;
}

}  // namespace vx::rt
