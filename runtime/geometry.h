// Internal: the placement of display objects as 2D affine maps, shared by drawing, hit testing
// and the driver's bounds.
#pragma once

#include "runtime/display.h"

namespace vx::rt {

// Maps (u, v) to (a u + c v + tx, b u + d v + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(double u, double v) const { return {a * u + c * v + tx, b * u + d * v + ty}; }
  Affine then(const Affine& inner) const;  // this after inner: apply(inner.apply(p))
  Affine inverse() const;
  double determinant() const { return a * d - b * c; }
  bool operator==(const Affine&) const = default;
};

// The object's own coordinates to its parent's: translate(x, y), rotate, scale.
Affine local_affine(const Object& obj);
// The object's own coordinates to the stage's.
Affine content_affine(const Object& obj);

// The object's own box in its own coordinates (anchor applied); groups have none.
Bounds own_box(const Object& obj);
// Bounds of a box mapped through m.
Bounds map_box(const Affine& m, const Bounds& box);
bool has_own_box(const Object& obj);  // everything but groups

// Whether a point given in the object's own coordinates lies on it (boxes; lines by distance).
bool point_on(const Object& obj, Point local);

}  // namespace vx::rt
