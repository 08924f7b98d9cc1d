// The Box2D world. Objects and bodies point at each other: the object holds its body, the body's
// user data holds the object, and removing either side detaches the pair.
#include "runtime/physics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <box2d/box2d.h>

#include "runtime/geometry.h"

namespace vx::rt {
namespace {

constexpr double default_gx = 0, default_gy = 3;

// Continuous collision is off: the static hulls jump to their objects' places every frame, which
// it cannot sweep anyway, and the game's parts move well under a metre per step against hulls
// metres thick, so it could only cost time (a sixth of a busy sky's hour).
std::unique_ptr<b2World> new_world() {
  auto world = std::make_unique<b2World>(b2Vec2(default_gx, default_gy));
  world->SetContinuousPhysics(false);
  return world;
}

struct World {
  std::unique_ptr<b2World> world = new_world();
};

World& physics() {
  static World w;
  return w;
}

b2Vec2 metres(double px, double py) {
  return b2Vec2(static_cast<float>(px / pixels_per_metre), static_cast<float>(py / pixels_per_metre));
}

b2Body* body_of(const Object& obj) { return static_cast<b2Body*>(obj.physics_body()); }
Object* object_of(b2Body* body) { return reinterpret_cast<Object*>(body->GetUserData().pointer); }

std::vector<Point> default_outline(const Object& obj) {
  Bounds b = own_box(obj);
  double sx = std::abs(obj.xScale), sy = std::abs(obj.yScale);
  return {{b.x_min * sx, b.y_min * sy}, {b.x_max * sx, b.y_min * sy},
          {b.x_max * sx, b.y_max * sy}, {b.x_min * sx, b.y_max * sy}};
}

// Box2D gives up on polygons that are too small, collinear or too many-cornered; refuse them
// here instead of letting it assert.
bool usable_polygon(const std::vector<b2Vec2>& pts) {
  if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
  double area2 = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const b2Vec2& p = pts[i];
    const b2Vec2& q = pts[(i + 1) % pts.size()];
    area2 += p.x * q.y - q.x * p.y;
    if (b2Distance(p, q) < 4 * b2_linearSlop) return false;
  }
  return std::abs(area2) / 2 > 16 * b2_linearSlop * b2_linearSlop;
}

// Radius around the body's origin that holds its outline, in metres. Worked out once when the
// body is made and kept in its one fixture's user data, which nothing else uses.
float outline_reach(const std::vector<b2Vec2>& pts) {
  float r2 = 0;
  for (const b2Vec2& p : pts) r2 = std::max(r2, p.LengthSquared());
  return std::sqrt(r2);
}

float reach_of(b2Body* body) {
  auto bits = static_cast<std::uint32_t>(body->GetFixtureList()->GetUserData().pointer);
  return std::bit_cast<float>(bits);
}

struct Reach {
  b2Vec2 centre;
  float radius;
};

// Discs that hold every place a moving body can reach during a step of dt seconds, with a
// metre to spare for forces applied before it.
std::vector<Reach> moving_reach(b2World& world, float dt) {
  std::vector<Reach> discs;
  float pull = world.GetGravity().Length() * dt;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    float travel = (b->GetLinearVelocity().Length() + pull) * dt;
    discs.push_back({b->GetPosition(), reach_of(b) + travel + 1.0f});
  }
  return discs;
}

bool near_any(const std::vector<Reach>& discs, const b2Vec2& at, float radius) {
  for (const Reach& d : discs) {
    float gap = d.radius + radius;
    if (b2DistanceSquared(d.centre, at) <= gap * gap) return true;
  }
  return false;
}

// A static body follows its object only where a moving body could meet it, either where it
// stands in the world now or where its object has gone. Moving the fleet's hulls through the
// broad phase every frame, far from any debris, was most of the cost of a busy sky.
void place_static_bodies(b2World& world, const std::vector<Reach>& discs) {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_staticBody) continue;
    const Object* obj = object_of(b);
    b2Vec2 target = metres(obj->x, obj->y);
    float radius = reach_of(b);
    if (!near_any(discs, b->GetPosition(), radius) && !near_any(discs, target, radius)) continue;
    b->SetTransform(target, static_cast<float>(obj->rotation * std::numbers::pi / 180));
  }
}

}  // namespace

void set_gravity(double gx, double gy) { physics().world->SetGravity(b2Vec2(gx, gy)); }

bool add_body(const Obj& obj, const BodySpec& spec) {
  if (!exists(obj)) return false;
  std::vector<Point> outline = spec.outline.empty() ? default_outline(*obj) : spec.outline;
  std::vector<b2Vec2> pts;
  for (const Point& p : outline) pts.push_back(metres(p.x, p.y));
  if (!usable_polygon(pts)) return false;
  remove_body(*obj);
  b2BodyDef def;
  def.type = spec.type == BodyType::dynamic_body ? b2_dynamicBody : b2_staticBody;
  def.position = metres(obj->x, obj->y);
  def.angle = static_cast<float>(obj->rotation * std::numbers::pi / 180);
  def.userData.pointer = reinterpret_cast<uintptr_t>(obj.get());
  b2Body* body = physics().world->CreateBody(&def);
  b2PolygonShape shape;
  shape.Set(pts.data(), static_cast<int32>(pts.size()));
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = static_cast<float>(spec.density);
  fixture.friction = static_cast<float>(spec.friction);
  fixture.restitution = static_cast<float>(spec.bounce);
  fixture.userData.pointer = std::bit_cast<std::uint32_t>(outline_reach(pts));
  body->CreateFixture(&fixture);
  obj->set_physics_body(body);
  return true;
}

void remove_body(Object& obj) {
  b2Body* body = body_of(obj);
  if (!body) return;
  obj.set_physics_body(nullptr);
  physics().world->DestroyBody(body);
}

bool has_body(const Object& obj) { return body_of(obj) != nullptr; }

void apply_force(const Obj& obj, double fx, double fy, double px, double py) {
  if (!obj) return;
  if (b2Body* body = body_of(*obj))
    body->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), metres(px, py), true);
}

void set_linear_velocity(const Obj& obj, double vx, double vy) {
  if (!obj) return;
  if (b2Body* body = body_of(*obj)) body->SetLinearVelocity(metres(vx, vy));
}

Point linear_velocity(const Obj& obj) {
  b2Body* body = obj ? body_of(*obj) : nullptr;
  if (!body) return {};
  b2Vec2 v = body->GetLinearVelocity();
  return {v.x * pixels_per_metre, v.y * pixels_per_metre};
}

int body_count() { return physics().world->GetBodyCount(); }

void step_physics(double dt_s) {
  b2World& world = *physics().world;
  std::vector<Reach> discs = moving_reach(world, static_cast<float>(dt_s));
  if (discs.empty()) return;  // with nothing moving, nothing can collide: no step is needed
  place_static_bodies(world, discs);
  world.Step(static_cast<float>(dt_s), 8, 3);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    Object* obj = object_of(b);
    obj->x = b->GetPosition().x * pixels_per_metre;
    obj->y = b->GetPosition().y * pixels_per_metre;
    obj->rotation = b->GetAngle() * 180 / std::numbers::pi;
  }
}

void clear_physics() {
  World& w = physics();
  for (b2Body* b = w.world->GetBodyList(); b; b = b->GetNext()) object_of(b)->set_physics_body(nullptr);
  w.world = new_world();
}

}  // namespace vx::rt
