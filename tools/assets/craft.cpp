// Craft items and their category pictures: raw matter that glows (wisps, neutron matter, a
// tiny black hole, quark triads), the machined parts made from it (cells, cores, vessels,
// contours, the gravitron and cyclotron), the four bombs, the turrets, the Universe Core, the
// null-bomb, dark energy and dark matter.
//
// Each kind of matter keeps its colour through every part made of it: plasma orange, gluon
// blue, quark green, singular violet.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assets/design.h"
#include "tools/assets/noise.h"
#include "tools/assets/painters.h"
#include "tools/assets/relief.h"

namespace vxa {

namespace {

constexpr int kSS = 2;

// The order is fixed: the values index kMatter, and paint_craft makes them by subtracting 13 or 17
// from an item id.
enum Matter { kPlasma, kGluon, kQuark, kSingular };
const Color kMatter[4] = {{1.f, 0.5f, 0.12f}, {0.25f, 0.6f, 1.f}, {0.3f, 1.f, 0.35f}, {0.75f, 0.35f, 1.f}};

// Only glass, energy and accent follow the glow colour; the metals are the same whatever the glow.
// Each call returns a fresh palette, so painters such as flask and bomb can overwrite single
// entries without changing the look of other parts.
Palette machine_palette(Color glow) {
  Palette p;
  p[kHull] = {{0.78f, 0.8f, 0.85f}, 0.6f, 35, 0, 0.04f};
  p[kHull2] = {{0.6f, 0.62f, 0.68f}, 0.5f, 30, 0, 0.05f};
  p[kPlate] = {{0.38f, 0.4f, 0.46f}, 0.4f, 25, 0, 0.06f};
  p[kDark] = {{0.12f, 0.13f, 0.16f}, 0.4f, 20, 0, 0.04f};
  p[kTrim] = {{0.92f, 0.75f, 0.35f}, 0.9f, 40, 0, 0.03f};
  p[kGlass] = {mix(glow, {1, 1, 1}, 0.3f), 1.f, 60, 0.55f, 0};
  p[kEnergy] = {mix(glow, {1, 1, 1}, 0.2f), 0.6f, 40, 0.9f, 0};
  p[kAccent] = {glow * 0.85f, 0.5f, 30, 0.1f, 0.03f};
  return p;
}

// Renders a design drawn in units where the image is 1 across, centred at (0, 0).
Image render_unit(const Design& d, int side, const Palette& p, Color glow, std::uint32_t seed) {
  // Puts the design's origin at the image centre and scales by the side: on a 200 pixel image, x =
  // 0.1 lands at 100 + 20 = 120.
  Relief r = build(d, {{side / 2.f, side / 2.f}, static_cast<float>(side)}, side, side, kSS);
  return r.render(p, {glow, glow, glow, Color{1, 1, 1}}, seed);
}

Path ring_path(Vec2 c, float rx, float ry, float thick, float turn = 0) { return annulus(c, rx, ry, thick, turn); }

// ---- Glowing matter, painted as light ---------------------------------------------------------

template <typename F>
Image light_image(int side, F f) {
  // Calls f once per pixel with u and v running from -0.5 to 0.5, v growing downward. f must add
  // its own light to the image and multiply it by fade.
  Image img(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float u = (x + 0.5f) / side - 0.5f, v = (y + 0.5f) / side - 0.5f;
      // Fade is 1 until a coordinate comes within 1/12 of the border, then drops to 0 at the
      // border itself, so wide glows do not end in a hard square edge.
      float fade = std::clamp((0.5f - std::max(std::abs(u), std::abs(v))) * 12, 0.f, 1.f);
      f(img, x, y, u, v, fade);
    }
  clamp_premultiplied(img);
  return img;
}

Image plasma_wisp() {
  std::uint32_t seed = 101;
  return light_image(kCraft, [&](Image& img, int x, int y, float u, float v, float fade) {
    float r = std::hypot(u, v), a = std::atan2(v, u);
    // Brightness is constant where 3a - 26r is, which draws a three-armed spiral that the noise
    // bends. The whole factor 3 on the angle matters: it makes the sine meet itself where atan2
    // jumps from pi to -pi.
    float swirl = std::sin(a * 3 - r * 26 + fbm2(u * 6, v * 6, 3, seed) * 2);
    // The swirl factor stays between 0.2 and 1.2, so the wide glow never turns negative; the
    // second, narrower term is the hot centre.
    float body = std::exp(-r * r * 14) * (0.7f + 0.5f * swirl) + std::exp(-r * r * 70) * 1.f;
    Color c = mix({1.f, 0.3f, 0.45f}, {1.f, 0.85f, 0.4f}, std::clamp(body, 0.f, 1.f));
    img.light(x, y, c, body * 1.3f * fade);
  });
}

Image neutron_matter() {
  Image img = light_image(kCraft, [&](Image& img, int x, int y, float u, float v, float fade) {
    float r = std::hypot(u, v);
    float orbits = 0;
    for (int k = 0; k < 3; ++k) {
      // Steps of 60 degrees spread three ellipses evenly, because an ellipse looks the same again
      // after half a turn.
      float t = k * 1.0471976f, cs = std::cos(t), sn = std::sin(t);
      float ru = u * cs + v * sn, rv = -u * sn + v * cs;
      // Stretching rv by 3.2 turns a circle test into an ellipse with half-axes of 0.38 and about
      // 0.12; light falls off on both sides of that line.
      orbits += std::exp(-std::pow((std::hypot(ru, rv * 3.2f) - 0.38f) * 60, 2));
    }
    float core = std::exp(-r * r * 60) * 1.6f;
    img.light(x, y, mix({0.35f, 0.6f, 1.f}, {0.95f, 0.98f, 1.f}, std::min(1.f, core)), (core + orbits * 0.5f) * fade);
  });
  return img;
}

Image singularity() {
  return light_image(kCraft, [&](Image& img, int x, int y, float u, float v, float fade) {
    float r = std::hypot(u, v);
    // A tilted disc of hot matter round a black centre, and the ring of bent light about it.
    float disc_r = std::hypot(u, v * 3.4f);
    float disc = std::exp(-std::pow((disc_r - 0.32f) * 9, 2)) * (v > 0 || r > 0.17f ? 1.f : 0.f);
    float lens = std::exp(-std::pow((r - 0.17f) * 45, 2));
    Color c = mix({0.6f, 0.2f, 1.f}, {1.f, 0.75f, 0.4f}, std::clamp(1.2f - disc_r * 2.5f, 0.f, 1.f));
    img.light(x, y, c, (disc * 1.2f + lens * 0.9f) * fade);
    // Drawn after the light so that it covers it. Black is solid up to r = 0.1375 and gone at
    // 0.15, just inside the bright ring at 0.17.
    if (r < 0.15f) img.over(x, y, {0, 0, 0}, std::clamp((0.15f - r) * 80, 0.f, 1.f));
  });
}

Image quark_wisp() {
  const Vec2 at[3] = {{0, -0.27f}, {0.25f, 0.16f}, {-0.25f, 0.16f}};
  const Color col[3] = {{1.f, 0.3f, 0.3f}, {0.3f, 1.f, 0.4f}, {0.35f, 0.55f, 1.f}};
  return light_image(kCraft, [&](Image& img, int x, int y, float u, float v, float fade) {
    for (int k = 0; k < 3; ++k) {
      float d = std::hypot(u - at[k].x, v - at[k].y);
      img.light(x, y, mix(col[k], {1, 1, 1}, std::exp(-d * d * 600)), (std::exp(-d * d * 140) * 1.5f) * fade);
      // Strings of force between the three, wavering.
      Vec2 a = at[k], b = at[(k + 1) % 3];
      Vec2 ab = b - a, ap = Vec2{u, v} - a;
      // Position of the nearest point on the line from a to b: 0 at a, 1 at b. The clamp stops the
      // string at the two quarks instead of letting it run past them.
      float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.f, 1.f);
      Vec2 q = a + ab * t;
      float wob = 0.015f * std::sin(t * 18 + k);
      // Light is strongest at distance |wob| from the line, so each string splits into two strands
      // that meet wherever the sine is zero.
      float dl = std::abs(std::hypot(u - q.x, v - q.y) - std::abs(wob));
      img.light(x, y, mix(col[k], col[(k + 1) % 3], t), std::exp(-dl * dl * 9000) * 0.7f * fade);
    }
  });
}

Image dark_energy() {
  std::uint32_t seed = 149;
  return light_image(kCraft, [&](Image& img, int x, int y, float u, float v, float fade) {
    float r = std::hypot(u, v), a = std::atan2(v, u);
    // The noise is sampled by cosine and sine of the angle, not by the angle itself, so it has no
    // seam where atan2 jumps.
    float flame = fbm2(std::cos(a) * 2 + r * 5, std::sin(a) * 2 - r * 4, 5, seed);
    float body = std::exp(-r * r * 14) * (0.8f + 0.7f * flame);
    // The first factor peaks where its sine crosses zero, twice per period, so the factor 5 on the
    // angle gives ten arms; exp(-r * 5) fades them outwards.
    float tendril = std::exp(-std::pow(std::sin(a * 5 + r * 18 + flame * 3) * 3, 2)) * std::exp(-r * 5) * 0.6f;
    img.light(x, y, mix({0.35f, 0.05f, 0.6f}, {0.9f, 0.5f, 1.f}, std::clamp(body - 0.3f, 0.f, 1.f)), (body + tendril) * fade);
    if (r < 0.09f) img.over(x, y, {0.05f, 0, 0.1f}, std::clamp((0.09f - r) * 40, 0.f, 0.9f));
  });
}

// ---- Machined parts -----------------------------------------------------------------------------

Image cell(Matter m) {
  Design d;
  d.part(box({0, 0}, 0.17f, 0.34f, 0.08f), kHull2, 0, kRound, 0.8f);
  d.part(box({0, -0.27f}, 0.17f, 0.08f, 0.05f), kHull, 2, kRound, 1.f);
  d.part(box({0, 0.27f}, 0.17f, 0.08f, 0.05f), kHull, 2, kRound, 1.f);
  d.part(box({0, -0.37f}, 0.06f, 0.03f, 0.01f), kTrim, 3, 1.f);
  Path window = box({0, 0.f}, 0.11f, 0.16f, 0.04f);
  d.part(window, kGlass, 3, kRound, 1.f);
  d.glow_area(window, kEnergyGlow, 0.6f);
  if (m == kQuark)
    for (int k = 0; k < 3; ++k) d.dot({0.05f * std::cos(k * 2.1f), 0.05f * std::sin(k * 2.1f)}, 0.03f, kEnergyGlow, 1.f, false);
  else
    d.dot({0, 0}, 0.08f, kEnergyGlow, 0.9f, false);
  return render_unit(d, kCraft, machine_palette(kMatter[m]), kMatter[m], 500 + m);
}

Image crystals() {
  Design d;
  const float lean[5] = {-0.5f, -0.2f, 0.05f, 0.3f, 0.55f};
  const float len[5] = {0.28f, 0.4f, 0.46f, 0.36f, 0.25f};
  for (int k = 0; k < 5; ++k) {
    // Each prism stands on y = 0 and points up, so the lean turns it about its foot and the five
    // fan out from nearly one spot.
    Path prism = {{-0.05f, 0.f}, {-0.05f, -len[k] * 0.8f}, {0, -len[k]}, {0.05f, -len[k] * 0.8f}, {0.05f, 0.f}};
    Path p = transform(prism, {0.02f * (k - 2), 0.28f}, 1, lean[k]);
    d.part(p, kEnergy, 1 + (k == 2), 2.f, 1.2f);
    d.glow_area(p, kEnergyGlow, 0.25f);
  }
  d.part(ellipse({0, 0.3f}, 0.22f, 0.07f), kPlate, 0, kRound, 0.6f);
  Color c{0.8f, 1.f, 0.3f};
  return render_unit(d, kCraft, machine_palette(c), c, 506);
}

Image flask() {
  Design d;
  Color c{0.3f, 0.95f, 1.f};
  d.part(box({0, -0.3f}, 0.06f, 0.1f, 0.02f), kHull2, 0, kRound, 0.8f);
  d.part(box({0, -0.39f}, 0.08f, 0.025f, 0.01f), kTrim, 2, 1.f);
  d.part(ellipse({0, 0.08f}, 0.27f, 0.27f), kHull2, 0, kRound, 1.f);
  Path liquid = ellipse({0, 0.1f}, 0.22f, 0.22f);
  d.part(liquid, kEnergy, 2, kRound, 1.1f);
  d.glow_area(liquid, kEnergyGlow, 0.4f);
  d.part(ellipse({-0.08f, 0.0f}, 0.05f, 0.08f, 24, 0.5f), kGlass, 4, kRound, 1.f);
  for (int k = 0; k < 3; ++k) d.dot({-0.06f + 0.06f * k, 0.12f + 0.03f * (k % 2)}, 0.015f, kWindowGlow, 0.8f, false);
  Palette p = machine_palette(c);
  // Replaces the glow-tinted glass, since this painter uses it only for the pale highlight on the
  // liquid.
  p[kGlass].base = {0.9f, 0.97f, 1.f};
  return render_unit(d, kCraft, p, c, 507);
}

Image bomb(Matter m) {
  // Nose up: the game launches bombs from the bottom of the screen to the top.
  Design d;
  for (int side : {-1, 1}) d.part({{0.07f * side, 0.18f}, {0.2f * side, 0.36f}, {0.2f * side, 0.44f}, {0.05f * side, 0.36f}}, kAccent, 0, 2.f);
  d.part(box({0, 0.4f}, 0.02f, 0.07f, 0.005f), kAccent, 0, 1.5f);
  d.part(box({0, 0.3f}, 0.09f, 0.06f, 0.03f), kDark, 1, 2.f);
  Path body = {{0, -0.44f}, {0.08f, -0.38f}, {0.14f, -0.22f}, {0.15f, 0.12f}, {0.11f, 0.28f}, {-0.11f, 0.28f}, {-0.15f, 0.12f}, {-0.14f, -0.22f}, {-0.08f, -0.38f}};
  d.part(body, kHull, 2, kRound, 1.f);
  d.part(box({0, -0.1f}, 0.15f, 0.03f, 0.f), kAccent, 4, 1.f);
  d.part(box({0, 0.12f}, 0.15f, 0.02f, 0.f), kAccent, 4, 1.f);
  Path core = ellipse({0, 0.01f}, 0.06f, 0.07f);
  d.part(core, kEnergy, 5, kRound, 1.2f);
  d.dot({0, 0.01f}, 0.06f, kEnergyGlow, 1.f, false);
  d.nozzle({0, 0.36f}, 0.04f, 0.08f, false);
  Palette p = machine_palette(kMatter[m]);
  p[kHull].base = m == kSingular ? Color{0.3f, 0.26f, 0.36f} : Color{0.72f, 0.75f, 0.8f};
  // The seed comes to 500 plus the item id: the gluon bomb, id 10, gets 509 + 1 = 510. Cores,
  // vessels and contours follow the same sum.
  return render_unit(d, kBombImage, p, kMatter[m], 509 + m);
}

Image core(Matter m) {
  Design d;
  Path orb = ellipse({0, 0}, 0.2f, 0.2f);
  d.part(orb, kEnergy, 0, kRound, 1.2f);
  d.glow_area(orb, kEnergyGlow, 0.35f);
  d.part(ring_path({0, 0}, 0.32f, 0.11f, 0.035f, 0.5f), kTrim, 3, kRound, 1.f);
  d.part(ring_path({0, 0}, 0.32f, 0.11f, 0.035f, -0.5f), kHull, 4, kRound, 1.f);
  for (int k = 0; k < 4; ++k) {
    float a = k * 1.5707963f + 0.785f;
    d.part(ellipse({0.3f * std::cos(a), 0.3f * std::sin(a)}, 0.035f, 0.035f), kPlate, 5, kRound, 1.f);
  }
  return render_unit(d, kCraft, machine_palette(kMatter[m]), kMatter[m], 513 + m);
}

Image vessel(Matter m) {
  Design d;
  d.part(box({0, 0}, 0.2f, 0.3f, 0.05f), kPlate, 0, kRound, 0.8f);
  Path window = box({0, 0}, 0.14f, 0.2f, 0.03f);
  d.part(window, kGlass, 2, kRound, 0.9f);
  d.glow_area(window, kEnergyGlow, 0.5f);
  d.part(box({0, -0.32f}, 0.26f, 0.07f, 0.03f), kHull, 3, kRound, 1.f);
  d.part(box({0, 0.32f}, 0.26f, 0.07f, 0.03f), kHull, 3, kRound, 1.f);
  for (int k = 0; k < 3; ++k) {
    d.part(ellipse({-0.16f + 0.16f * k, -0.32f}, 0.02f, 0.02f, 12), kDark, 5, 1.f);
    d.part(ellipse({-0.16f + 0.16f * k, 0.32f}, 0.02f, 0.02f, 12), kDark, 5, 1.f);
  }
  d.dot({0, 0}, 0.08f, kEnergyGlow, 1.f, false);
  return render_unit(d, kCraft, machine_palette(kMatter[m]), kMatter[m], 517 + m);
}

Image contour(Matter a, Matter b) {
  Design d;
  d.part(ring_path({0, 0}, 0.36f, 0.36f, 0.08f), kHull2, 0, kRound, 1.f);
  d.glow_area(ring_path({0, 0}, 0.33f, 0.33f, 0.02f), kEnergyGlow, 0.7f);
  for (int k = 0; k < 4; ++k) {
    float ang = k * 1.5707963f;
    Vec2 c{0.32f * std::cos(ang), 0.32f * std::sin(ang)};
    d.part(box(c, 0.07f, 0.07f, 0.02f), kPlate, 3, 2.f);
    // Odd k, above and below the centre, carries matter a through kEnergy; even k, left and right,
    // carries matter b through kAccent.
    d.part(ellipse(c, 0.04f, 0.04f), k % 2 ? kEnergy : kAccent, 5, kRound, 1.2f);
    d.dot(c, 0.03f, k % 2 ? kEnergyGlow : kExtraGlow, 1.f, false);
  }
  d.part(ellipse({0, 0}, 0.12f, 0.12f), kPlate, 2, kRound, 1.f);
  d.part(ellipse({0, 0}, 0.06f, 0.06f), kEnergy, 4, kRound, 1.2f);
  Palette p = machine_palette(kMatter[a]);
  p[kAccent] = {kMatter[b], 0.5f, 30, 0.9f, 0};
  // Built here and not through render_unit, because the last glow slot must hold matter b's colour
  // and render_unit fixes it as white.
  Relief r = build(d, {{kCraft / 2.f, kCraft / 2.f}, static_cast<float>(kCraft)}, kCraft, kCraft, kSS);
  return r.render(p, {kMatter[a], kMatter[a], kMatter[a], kMatter[b]}, 521 + a);
}

Image gravitron() {
  Design d;
  Color c{0.65f, 0.4f, 1.f};
  d.part(ring_path({0, 0}, 0.42f, 0.42f, 0.05f), kHull, 0, kRound, 1.f);
  d.part(ring_path({0, 0}, 0.42f, 0.16f, 0.05f, 0.9f), kTrim, 2, kRound, 1.f);
  d.part(ring_path({0, 0}, 0.42f, 0.16f, 0.05f, -0.9f), kTrim, 3, kRound, 1.f);
  Path heart = ellipse({0, 0}, 0.15f, 0.15f);
  d.part(heart, kDark, 4, kRound, 1.3f);
  d.glow_area(ring_path({0, 0}, 0.17f, 0.17f, 0.03f), kEnergyGlow, 0.9f);
  return render_unit(d, kCraft, machine_palette(c), c, 525);
}

Image cyclotron() {
  Design d;
  Color c{0.4f, 0.9f, 1.f};
  d.part(ring_path({0, 0}, 0.4f, 0.4f, 0.1f), kHull2, 0, kRound, 1.f);
  for (int k = 0; k < 8; ++k) {
    float a = k * 0.7853982f;
    // Each block is turned by the same angle that places it, so it keeps its short side along the
    // radius.
    d.part(transform(box({0, 0}, 0.05f, 0.075f, 0.01f), {0.35f * std::cos(a), 0.35f * std::sin(a)}, 1, a), kPlate, 3, 2.f);
  }
  d.glow_area(ring_path({0, 0}, 0.31f, 0.31f, 0.015f), kEnergyGlow, 0.9f);
  d.dot({0.31f, 0.f}, 0.04f, kEnergyGlow, 1.3f, false);
  d.part(ellipse({0, 0}, 0.14f, 0.14f), kHull, 2, kRound, 1.f);
  d.part(ellipse({0, 0}, 0.07f, 0.07f), kGlass, 4, kRound, 1.2f);
  return render_unit(d, kCraft, machine_palette(c), c, 526);
}

Image turret_item(int level) {
  // Seen from above, barrels forward: one barrel, two, then three with an energy coil.
  Design d;
  Color c = level == 1 ? Color{1.f, 0.6f, 0.2f} : level == 2 ? Color{0.3f, 0.7f, 1.f} : Color{0.8f, 0.4f, 1.f};
  Path base;
  for (int k = 0; k < 8; ++k) {
    // The offset of half a step gives the octagon flat sides at the front and back instead of
    // points.
    float a = k * 0.7853982f + 0.3927f;
    base.push_back({0.38f * std::cos(a), 0.1f + 0.3f * std::sin(a)});
  }
  d.part(base, kPlate, 0, 3.f);
  for (int b = 0; b < level; ++b) {
    // Centres the row: one barrel at 0, two at -0.045 and 0.045, three at -0.09, 0 and 0.09.
    float x = (b - (level - 1) / 2.f) * 0.09f;
    d.part(box({x, -0.2f}, 0.028f, 0.2f, 0.01f), kDark, 2, 1.5f);
    d.part(box({x, -0.39f}, 0.036f, 0.025f, 0.008f), kDark, 3, 1.f);
  }
  d.part(ellipse({0, 0.08f}, 0.2f, 0.18f), kHull, 4, kRound, 1.f);
  d.part(box({0, 0.0f}, 0.12f, 0.03f, 0.01f), kAccent, 6, 1.f);
  if (level == 3) {
    d.part(ring_path({0, 0.1f}, 0.1f, 0.1f, 0.03f), kTrim, 7, kRound, 1.f);
    d.dot({0, 0.1f}, 0.05f, kEnergyGlow, 1.f, false);
  }
  return render_unit(d, kCraft, machine_palette(c), c, 530 + level);
}

Image null_bomb() {
  Design d;
  Color c{0.7f, 0.4f, 1.f};
  d.part(ellipse({0, 0}, 0.3f, 0.3f), kDark, 0, kRound, 1.2f);
  d.part(ring_path({0, 0}, 0.4f, 0.12f, 0.012f, -0.3f), kTrim, 2, 1.f);
  d.glow_area(ring_path({0, 0}, 0.33f, 0.33f, 0.04f), kEnergyGlow, 0.8f);
  Palette p = machine_palette(c);
  p[kDark] = {{0.03f, 0.02f, 0.05f}, 1.2f, 50, 0, 0};
  p[kTrim].base = {0.95f, 0.95f, 1.f};
  return render_unit(d, kBombImage, p, c, 547);
}

Image universe_core() {
  // A glass sphere holding a spiral of gold light.
  int s = kBombImage;
  Design d;
  d.part(ellipse({0, 0}, 0.36f, 0.36f), kGlass, 0, kRound, 1.2f);
  Palette p = machine_palette({1.f, 0.8f, 0.4f});
  p[kGlass] = {{0.12f, 0.1f, 0.22f}, 1.2f, 70, 0, 0};
  Image img = render_unit(d, s, p, {1.f, 0.8f, 0.4f}, 548);
  float c = s / 2.f;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Scaled so that r is 1 at the rim of the sphere drawn above; the 0.36 must match that
      // ellipse's radius, or the light no longer fits the glass.
      float u = (x + 0.5f - c) / (s * 0.36f), v = (y + 0.5f - c) / (s * 0.36f);
      float r = std::hypot(u, v);
      if (r > 1.4f) continue;
      float a = std::atan2(v * 1.6f, u);
      // Two arms of a logarithmic spiral: the brightness repeats where 2a minus five times the log
      // of r does. The floor of 0.05 avoids the log of 0 at the centre, and the cube narrows the
      // arms.
      float arms = std::pow(0.5f + 0.5f * std::cos(2 * a - std::log(std::max(r, 0.05f)) * 5), 3.f);
      float inside = r < 1 ? 1.f : 0.f;
      float galaxy = inside * (arms * std::exp(-r * 2.5f) * 1.2f + std::exp(-r * r * 30) * 1.5f);
      float halo = std::exp(-std::pow((r - 1.02f) * 12, 2)) * 0.6f;
      img.light(x, y, mix({1.f, 0.7f, 0.3f}, {1.f, 0.97f, 0.85f}, std::min(1.f, galaxy)), galaxy + halo);
    }
  clamp_premultiplied(img);
  return img;
}

Image dark_matter() {
  Design d;
  Color c{0.7f, 0.3f, 1.f};
  Path shard = {{0, -0.42f}, {0.16f, -0.1f}, {0.12f, 0.3f}, {0, 0.42f}, {-0.14f, 0.26f}, {-0.17f, -0.12f}};
  d.part(shard, kDark, 0, 3.f, 1.f);
  // This facet and the next share outer corners with the shard and meet at (0.02, 0.02), where the
  // seam also passes, so moving one of these corners means moving it in each path that uses it.
  d.part({{0, -0.42f}, {0.16f, -0.1f}, {0.02f, 0.02f}}, kPlate, 2, 2.f);
  d.part({{-0.17f, -0.12f}, {0, -0.42f}, {0.02f, 0.02f}, {-0.05f, 0.1f}}, kHull2, 2, 2.f);
  d.glow_area(shard, kEnergyGlow, 0.18f);
  d.seam({{0, -0.42f}, {0.02f, 0.02f}, {0, 0.42f}}, 2.f, -1.5f);
  Palette p = machine_palette(c);
  p[kDark] = {{0.08f, 0.05f, 0.12f}, 1.f, 45, 0, 0};
  p[kPlate] = {{0.16f, 0.1f, 0.24f}, 1.f, 45, 0, 0};
  p[kHull2] = {{0.12f, 0.07f, 0.18f}, 1.f, 45, 0, 0};
  Image img = render_unit(d, kCraft, p, c, 552);
  // The edges of dark matter shine violet.
  Mask edge = alpha_of(img);
  Mask ring = dilate(edge, 3);
  // Leaves only the band that dilation added round the silhouette: inside, 1 - 1 is 0, while an
  // empty pixel just outside keeps 1 - 0. Blurring afterwards softens that band.
  for (size_t i = 0; i < ring.v.size(); ++i) ring.v[i] = std::max(0.f, ring.v[i] - edge.v[i]);
  blur(ring, 2);
  glow(img, ring, c, 1.4f);
  clamp_premultiplied(img);
  return img;
}

}  // namespace

// Must agree with the size each painter renders at: the four bombs, the null-bomb and the Universe
// Core use kBombImage, the rest kCraft. Change both together.
int craft_size(int id) { return (id >= 9 && id <= 12) || id == 47 || id == 48 ? kBombImage : kCraft; }

Image paint_craft(int id) {
  switch (id) {
    case 1: return plasma_wisp();
    case 2: return neutron_matter();
    case 3: return singularity();
    case 4: return quark_wisp();
    case 5: return cell(kPlasma);
    case 6: return crystals();
    case 7: return flask();
    case 8: return cell(kQuark);
    case 9: return bomb(kPlasma);
    case 10: return bomb(kGluon);
    case 11: return bomb(kQuark);
    case 12: return bomb(kSingular);
    // Relies on four consecutive ids in the order of Matter: 13 is plasma and 16 is singular.
    case 13: case 14: case 15: case 16: return core(static_cast<Matter>(id - 13));
    case 17: case 18: case 19: case 20: return vessel(static_cast<Matter>(id - 17));
    // Each contour's second matter is the first of the next, and the fourth closes the circle.
    case 21: return contour(kPlasma, kGluon);
    case 22: return contour(kGluon, kQuark);
    case 23: return contour(kQuark, kSingular);
    case 24: return contour(kSingular, kPlasma);
    case 25: return gravitron();
    case 26: return cyclotron();
    case 33: return turret_item(1);
    case 34: return turret_item(2);
    case 35: return turret_item(3);
    case 47: return null_bomb();
    case 48: return universe_core();
    case 49: return dark_energy();
    // Any id without a case ends here too, so a new item needs its own case or it is drawn as dark
    // matter.
    default: return dark_matter();  // 52
  }
}

// Each id listed here needs an entry in craft_name, and a case in paint_craft unless it is dark
// matter. The list is built on the first call and the reference stays valid for the rest of the
// run.
const std::vector<int>& craft_ids() {
  static const std::vector<int> ids = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 33, 34, 35, 47, 48, 49, 52};
  return ids;
}

std::string craft_name(int id) {
  static const std::map<int, std::string> names = {
      {1, "plasma wisp"},      {2, "neutron matter"},    {3, "micro-singularity"}, {4, "quark wisp"},
      {5, "plasma cell"},      {6, "superactive matter"}, {7, "absolute liquid"},  {8, "quark cell"},
      {9, "plasma bomb"},      {10, "gluon bomb"},       {11, "quark bomb"},        {12, "singular bomb"},
      {13, "plasma core"},     {14, "gluon core"},       {15, "quark core"},        {16, "singular core"},
      {17, "plasma vessel"},   {18, "gluon vessel"},     {19, "quark vessel"},      {20, "singular vessel"},
      {21, "phase contour"},   {22, "collector contour"}, {23, "diverting contour"}, {24, "braking contour"},
      {25, "gravitron"},       {26, "cyclotron"},        {33, "turret, level 1"},   {34, "turret, level 2"},
      {35, "turret, level 3"}, {47, "null-bomb"},        {48, "Universe Core"},     {49, "dark energy"},
      {52, "dark matter"}};
  // at() throws std::out_of_range for an id without a name, where paint_craft would still return a
  // picture.
  return names.at(id);
}

// c indexes field and items directly, so it must be 0 to 7.
Image paint_craft_group(int c) {
  // A badge in the category's colour with its items on it and its level in chevrons.
  static const Color field[8] = {{0.12f, 0.04f, 0.2f}, {0.15f, 0.35f, 0.5f}, {0.6f, 0.3f, 0.08f}, {0.5f, 0.35f, 0.1f},
                                 {0.15f, 0.3f, 0.65f}, {0.2f, 0.45f, 0.7f}, {0.45f, 0.1f, 0.5f}, {0.5f, 0.2f, 0.65f}};
  static const std::vector<int> items[8] = {{49}, {1, 2, 3, 4}, {9}, {33}, {10, 11}, {34}, {9, 10, 12}, {35}};
  int s = kCraftGroup;
  Design d;
  d.part(ellipse({0, 0}, 0.46f, 0.46f), kAccent, 0, kRound, 0.35f);
  d.part(ring_path({0, 0}, 0.46f, 0.46f, 0.035f), kTrim, 2, kRound, 1.f);
  Palette p = machine_palette(field[c]);
  p[kAccent] = {field[c], 0.35f, 20, 0, 0.1f};
  p[kTrim].base = {0.82f, 0.86f, 0.93f};
  Image img = render_unit(d, s, p, field[c], 600 + c);
  const std::vector<int>& list = items[c];
  int n = static_cast<int>(list.size());
  for (int k = 0; k < n; ++k) {
    // The more items, the smaller each one: a 160 pixel badge gives cells of 120, 90, 80 or 60
    // pixels.
    int cell_size = n == 1 ? s * 3 / 4 : n == 2 ? s * 9 / 16 : n == 3 ? s / 2 : s * 3 / 8;
    Image it = fit(paint_craft(list[k]), cell_size, cell_size);
    int x, y;
    if (n == 4) {
      // Four items fill a centred 2 by 2 grid: at 160 pixels the columns start at 20 and 80.
      x = s / 2 - cell_size + (k % 2) * cell_size;
      y = s / 2 - cell_size + (k / 2) * cell_size;
    } else {
      float spread = n == 1 ? 0.f : s * 0.22f;
      // Items in a row are spaced closer than their cells are wide, so the cells overlap and later
      // items are drawn over earlier ones: three on a 160 pixel badge start at 4, 40 and 75, each
      // 80 wide.
      x = static_cast<int>(s / 2 - cell_size / 2 + (k - (n - 1) / 2.f) * spread);
      // Raised a twentieth of the side to leave more room for the chevrons below.
      y = (s - cell_size) / 2 - s / 20;
    }
    draw(img, it, x, y);
  }
  // After the first two categories the level rises every second one: 2 and 3 give 1, 4 and 5 give
  // 2, 6 and 7 give 3.
  int level = c >= 2 ? (c - 2) / 2 + 1 : 0;
  Mask chev(s, s);
  for (int k = 0; k < level; ++k) {
    float cx = s / 2 + (k - (level - 1) / 2.f) * s * 0.09f;
    // y grows downward, so the middle point at 0.84 hangs below the ends and each mark is a V.
    stroke(chev, {{cx - s * 0.03f, s * 0.8f}, {cx, s * 0.84f}, {cx + s * 0.03f, s * 0.8f}}, s * 0.022f);
  }
  paint(img, chev, {1.f, 0.9f, 0.5f});
  return img;
}

}  // namespace vxa
