// The physics world: Box2D bodies attached to display objects.
//
// Design decisions:
// - The game speaks content pixels for positions and outlines, and the world's own units for
//   gravity (m/s^2), density (kg/m^2) and forces (N). The world's scale is 30 content pixels
//   per metre, the scale the game was tuned for (docs/physics.md works the numbers through).
// - Gravity starts at (0, 3): 3 m/s^2 downwards, that is 90 px/s^2.
// - One world step per frame of 1/30 s. A force acts during the next step only (Box2D clears
//   forces after every step), so apply_force is a push, not a thrust.
// - A dynamic body moves its object: after each step the object's x, y and rotation follow it.
//   A static body follows its object instead (a ship that a tween flies across the screen).
// - Body positions are those of the object in its parent's coordinates, so bodies meant to
//   collide should sit in groups that share one placement.
// - Removing an object removes its body. Event thread only.
#pragma once

#include <vector>

#include "runtime/display.h"

namespace vx::rt {

inline constexpr double pixels_per_metre = 30.0;

enum class BodyType { static_body, dynamic_body };

struct BodySpec {
  BodyType type = BodyType::dynamic_body;
  std::vector<Point> outline;  // convex polygon, 3..8 points, in pixels as drawn, relative to
                               // the object's x, y; empty: the object's own scaled box
  double density = 1;          // kg/m^2
  double friction = 0.3;
  double bounce = 0;           // restitution 0..1
};

void set_gravity(double gx, double gy);  // m/s^2; (0, 3) at start
bool add_body(const Obj& obj, const BodySpec& spec);  // false: bad outline, nothing added
void remove_body(Object& obj);
bool has_body(const Object& obj);
// Force (N) at a point given in the object's parent's coordinates (pixels).
void apply_force(const Obj& obj, double fx, double fy, double px, double py);
void set_linear_velocity(const Obj& obj, double vx, double vy);  // pixels per second
Point linear_velocity(const Obj& obj);                           // pixels per second
int body_count();

// Loop side: one step of dt_s seconds, then objects follow their bodies.
void step_physics(double dt_s);
void clear_physics();  // drops the world (tests, shutdown); gravity back to (0, 3)

}  // namespace vx::rt
