// The fleet: ships 1..36 in ten design families that grow from drones to dreadnoughts, pirate
// ships 37..41 in a rough asymmetric style of their own, the two bonus flagships, the six
// subuniverse ships, the damage masks, the card icons and the debris parts.
//
// Every ship points up (nose at the top). One design is built per ship and rendered in four
// palettes: plain, the two dark-energy tints, and the festive new-year livery, which also adds
// snow caps and strings of lights.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assets/design.h"
#include "tools/assets/noise.h"
#include "tools/assets/painters.h"
#include "tools/assets/relief.h"

namespace vxa {

namespace {

// festive and damage_mask read the factor back from the relief, so changing it here is enough for
// ships, subuniverse ships and debris alike.
constexpr int kSS = 2;  // supersampling of every ship

// ---- Families of the ladder ------------------------------------------------------------------

struct Build {
  Design& d;
  int rank;   // place in the family, 0 first
  int count;  // ships in the family
  Rng& rng;
};

// Ranks 0 to 2. Design coordinates run from the nose near y = 0 to the tail near y = 1, with x
// measured from the centre line, so a negative y lies ahead of the nose. The body's half width
// grows from 0.27 to 0.33; rank 1 adds side pods with engines and rank 2 adds antennae.
void drone(Build b) {
  Design& d = b.d;
  int r = b.rank;
  float rx = 0.27f + 0.03f * r;
  if (r >= 2) {
    for (int side : {-1, 1}) {
      // The rod is made upright at the origin, then turned and moved to the middle between base
      // and tip. The lean 0.38 is atan(0.08 / 0.2) and 0.11 is about half the distance of 0.215,
      // so moving either end means working out both numbers again.
      Vec2 base = {0.11f * side, 0.16f}, tip = {0.19f * side, -0.04f};
      d.part(transform(box({0, 0}, 0.011f, 0.11f), (base + tip) * 0.5f, 1, -0.38f * side), kDark, 1, 1.f);
      d.part(ellipse(tip, 0.025f, 0.025f, 16), kDark, 2, 1.f);
      d.dot(tip, 0.012f, kEnergyGlow, 1.f, false);
    }
  }
  if (r >= 1) d.pair(capsule({0.34f + 0.02f * r, 0.6f}, 0.06f, 0.2f), kPlate, 1, kRound, 1.f);
  d.pair({{0.2f, 0.6f}, {0.44f + 0.05f * r, 0.9f}, {0.42f + 0.05f * r, 0.97f}, {0.16f, 0.84f}}, kPlate, 0, 3.f);
  engine(d, {0, 0.97f}, 0.08f, false, 2.6f);
  if (r >= 1) engine(d, {0.34f + 0.02f * r, 0.84f}, 0.045f, true, 3.f);
  d.part(ellipse({0, 0.5f}, rx, 0.42f, 96), kHull, 2, kRound, 1.f);
  Path band = mirror_x({{0, 0.58f}, {rx * 0.97f, 0.56f}, {rx * 0.93f, 0.66f}, {0, 0.68f}}, 0);
  d.part(band, kAccent, 4, 2.f);
  d.part(ellipse({0, 0.3f}, 0.14f, 0.14f, 48), kDark, 5, 2.f);
  d.part(ellipse({0, 0.3f}, 0.1f, 0.1f, 48), kGlass, 7, kRound, 1.2f);
  d.dot({0, 0.3f}, 0.035f, kEnergyGlow, 0.9f, false);
  d.dot({0.4f + 0.05f * r, 0.9f}, 0.012f, kEnergyGlow, 1.f, true);
  d.seam({{-rx * 0.6f, 0.8f}, {rx * 0.6f, 0.8f}}, 0.9f, 0.35f);
}

// Ranks 0 to 3. s pushes only the outer wing points outwards, so the roots stay on the body while
// the rear corner goes from 0.41 to 0.56. The stripe, the tip pod and the lights add the same s
// and so travel with the tip.
void scout(Build b) {
  Design& d = b.d;
  int r = b.rank;
  float s = 0.05f * r;
  Path half = {{0, 0}, {0.045f, 0.1f}, {0.085f, 0.32f}, {0.105f, 0.6f}, {0.1f, 0.88f}, {0.07f, 0.98f}};
  if (r >= 3) d.pair(capsule({0.42f + s, 0.84f}, 0.03f, 0.16f), kAccent, 2, kRound, 1.f);
  d.pair({{0.08f, 0.4f}, {0.37f + s, 0.82f}, {0.41f + s, 0.96f}, {0.1f, 0.9f}}, kHull2, 0, kFlat, 0.35f);
  d.pair({{0.13f, 0.53f}, {0.34f + s, 0.82f}, {0.36f + s, 0.87f}, {0.13f, 0.6f}}, kAccent, 2, 1.5f);
  if (r >= 2) d.pair({{0.07f, 0.25f}, {0.17f, 0.33f}, {0.17f, 0.37f}, {0.08f, 0.35f}}, kHull2, 0, 2.f);
  if (r >= 1) {
    engine(d, {0.05f, 0.99f}, 0.045f, true);
  } else {
    engine(d, {0, 0.99f}, 0.06f, false);
  }
  d.hull(half, kHull, 2, kRound, 0.9f);
  d.hull({{0, 0.42f}, {0.04f, 0.46f}, {0.05f, 0.8f}, {0, 0.84f}}, kPlate, 4, 2.f);
  canopy(d, {0, 0.28f}, 0.04f, 0.1f);
  seams_across(d, half, {0.52f, 0.68f});
  if (r >= 3) d.dot({0.42f + s, 0.69f}, 0.012f, kEnergyGlow, 1.f, true);
  d.dot({0.39f + s, 0.94f}, 0.01f, kEnergyGlow, 1.f, true);
}

void fighter(Build b) {
  Design& d = b.d;
  int r = b.rank;
  float s = 0.04f * r;
  Path half = {{0, 0}, {0.04f, 0.1f}, {0.07f, 0.3f}, {0.08f, 0.6f}, {0.07f, 0.88f}, {0.05f, 0.94f}};
  Path wing = {{0.19f, 0.64f}, {0.44f + s, 0.4f}, {0.5f + s, 0.5f}, {0.24f, 0.88f}};
  d.pair(wing, kHull2, 0, kFlat, 0.35f);
  d.pair({{0.39f + s, 0.45f}, {0.44f + s, 0.4f}, {0.5f + s, 0.5f}, {0.45f + s, 0.55f}}, kAccent, 2, 1.5f);
  if (r >= 1) d.pair(capsule({0.33f, 0.63f}, 0.018f, 0.1f), kAccent, 3, kRound, 1.f);
  if (r >= 2) d.pair({{0.06f, 0.76f}, {0.14f, 0.98f}, {0.06f, 0.95f}}, kPlate, 1, 2.f);
  engine(d, {0.17f, 0.98f}, 0.05f, true);
  if (r >= 2) engine(d, {0, 0.96f}, 0.04f, false);
  d.pair(capsule({0.17f, 0.65f}, 0.065f, 0.3f), kPlate, 2, kRound, 1.f);
  d.pair(ellipse({0.17f, 0.39f}, 0.038f, 0.03f, 24), kDark, 4, 1.f);
  d.pair({{0.06f, 0.25f}, {0.15f, 0.19f}, {0.16f, 0.23f}, {0.07f, 0.32f}}, kHull2, 1, 2.f);
  d.hull(half, kHull, 3, kRound, 0.9f);
  d.hull({{0, 0.34f}, {0.035f, 0.4f}, {0.045f, 0.78f}, {0, 0.82f}}, kAccent, 5, 2.f);
  canopy(d, {0, 0.26f}, 0.038f, 0.09f);
  d.seam({{0.12f, 0.52f}, {0.22f, 0.52f}}, 0.9f, 0.35f, true);
  d.seam({{0.12f, 0.78f}, {0.22f, 0.78f}}, 0.9f, 0.35f, true);
  d.dot({0.47f + s, 0.46f}, 0.01f, kEnergyGlow, 1.f, true);
}

// Ranks 0 to 2. px is the centre line of the gun pod, from 0.3 to 0.34; the pod, its stripe, guns,
// engine and windows are all placed from it. The pylon stops at px - 0.02, which is inside the
// pod's half width of 0.07, so no gap opens between them.
void gunship(Build b) {
  Design& d = b.d;
  int r = b.rank;
  Path half = {{0, 0.04f}, {0.08f, 0.07f}, {0.16f, 0.2f}, {0.2f, 0.45f}, {0.2f, 0.8f}, {0.15f, 0.95f}, {0, 0.97f}};
  float px = 0.3f + 0.02f * r;
  // Broad pylons carry the gun pods, so they read as one ship.
  d.pair({{0.15f, 0.42f}, {px - 0.02f, 0.46f}, {px - 0.02f, 0.7f}, {0.15f, 0.78f}}, kPlate, 0, kFlat, 0.3f);
  // The comparison counts as 0 or 1: rank 0 gets one gun at px, higher ranks get two at px - 0.025
  // and px + 0.025.
  for (int k = 0; k < 1 + (r >= 1); ++k) cannon(d, {px + (k - 0.5f * (r >= 1)) * 0.05f, 0.33f}, 0.16f, 0.016f, true);
  engine(d, {px, 0.85f}, 0.045f, true);
  d.pair(box({px, 0.57f}, 0.07f, 0.26f, 0.05f), kHull2, 2, kRound, 0.9f);
  d.pair(box({px, 0.4f}, 0.07f, 0.025f, 0.f), kAccent, 4, 1.5f);
  engine(d, {0, 0.99f}, 0.06f, false);
  engine(d, {0.12f, 0.96f}, 0.05f, true);
  d.hull(half, kHull, 3, kRound, 0.9f);
  d.hull({{0, 0.15f}, {0.1f, 0.22f}, {0.12f, 0.5f}, {0.08f, 0.68f}, {0, 0.7f}}, kPlate, 5, 3.f);
  d.part(mirror_x({{0, 0.76f}, {0.15f, 0.68f}, {0.15f, 0.73f}, {0, 0.82f}}, 0), kAccent, 5, 1.5f);
  d.part(box({0, 0.27f}, 0.06f, 0.022f, 0.01f), kGlass, 7, 2.f);
  window_row(d, 0.165f, 0.36f, 0.78f, 8, 0.007f, true);
  window_row(d, px, 0.5f, 0.72f, 4, 0.007f, true);
  if (r >= 2) turret(d, {0, 0.52f}, 0.06f, 2, false);
  seams_across(d, half, {0.6f, 0.88f});
}

// Ranks 0 to 2. nx places the nacelle and all that sits on it, from 0.27 to 0.3. Rank 1 adds the
// forward strut and inner engines, rank 2 the two turrets.
void frigate(Build b) {
  Design& d = b.d;
  int r = b.rank;
  Path half = {{0, 0}, {0.04f, 0.06f}, {0.08f, 0.2f}, {0.1f, 0.5f}, {0.1f, 0.85f}, {0.08f, 0.98f}};
  float nx = 0.27f + 0.015f * r;
  d.pair({{0.09f, 0.5f}, {nx - 0.02f, 0.58f}, {nx - 0.02f, 0.74f}, {0.09f, 0.76f}}, kPlate, 0, kFlat, 0.3f);
  if (r >= 1) d.pair({{0.09f, 0.24f}, {nx - 0.02f, 0.33f}, {nx - 0.02f, 0.41f}, {0.09f, 0.37f}}, kPlate, 0, kFlat, 0.3f);
  engine(d, {nx, 0.97f}, 0.045f, true);
  d.pair(capsule({nx, 0.6f}, 0.055f, 0.34f + 0.02f * r), kHull2, 2, kRound, 1.f);
  d.pair(box({nx, 0.38f - 0.01f * r}, 0.055f, 0.025f, 0.f), kAccent, 4, 1.5f);
  d.pair(box({nx, 0.45f - 0.01f * r}, 0.055f, 0.01f, 0.f), kAccent, 4, 1.f);
  engine(d, {0, 0.99f}, 0.06f, false);
  if (r >= 1) engine(d, {0.065f, 0.985f}, 0.035f, true);
  d.part(box({0, -0.01f}, 0.008f, 0.05f), kDark, 1, 1.f);
  d.hull(half, kHull, 3, kRound, 0.9f);
  d.part(box({0, 0.62f}, 0.06f, 0.08f, 0.02f), kPlate, 6, 3.f);
  d.part(box({0, 0.57f}, 0.045f, 0.012f, 0.006f), kGlass, 8, 1.5f);
  window_row(d, 0.07f, 0.2f, 0.9f, 10, 0.006f, true);
  window_row(d, nx, 0.5f, 0.85f, 5, 0.006f, true);
  if (r >= 2) {
    turret(d, {0, 0.32f}, 0.045f, 2, false);
    turret(d, {0, 0.84f}, 0.045f, 2, false);
  }
  seams_across(d, half, {0.28f, 0.44f, 0.76f, 0.92f});
}

// Ranks 0 to 3. w is the half width near the stern, 0.3 to 0.36. The engine bank and the upper
// plate are derived from it, so both widen with the hull, and the engines go from 3 to 6.
void destroyer(Build b) {
  Design& d = b.d;
  int r = b.rank;
  float w = 0.3f + 0.02f * r;
  Path half = {{0, 0}, {0.06f, 0.1f}, {0.19f, 0.55f}, {w, 0.86f}, {w - 0.03f, 0.96f}, {0, 0.94f}};
  engine_bank(d, 0.985f, w - 0.08f, 3 + r, 0.045f);
  d.hull(half, kHull, 2, kRound, 0.9f);
  Path plate = {{0, 0.12f}, {0.05f, 0.2f}, {0.15f, 0.57f}, {w - 0.07f, 0.84f}, {0, 0.84f}};
  d.hull(plate, kPlate, 4, 3.f);
  greebles(d, plate, 0.45f, 0.8f, 6 + 3 * r, 0.025f, 5, b.rng);
  d.hull({{0, 0.22f}, {0.03f, 0.28f}, {0.06f, 0.74f}, {0, 0.79f}}, kAccent, 6, 2.f);
  d.part(box({0, 0.66f}, 0.07f, 0.06f, 0.02f), kHull, 8, 3.f);
  d.part(box({0, 0.63f}, 0.05f, 0.012f, 0.006f), kGlass, 10, 1.5f);
  if (r >= 1) turret(d, {0.15f, 0.58f}, 0.04f, 2, true);
  if (r >= 3) turret(d, {0.2f, 0.74f}, 0.04f, 2, true);
  if (r >= 2) turret(d, {0, 0.4f}, 0.04f, 2, false);
  window_row(d, 0.16f, 0.5f, 0.85f, 6, 0.006f, true);
  d.seam({{0.08f, 0.25f}, {w - 0.04f, 0.9f}}, 0.9f, 0.3f, true);
  seams_across(d, half, {0.88f});
}

// Ranks 0 to 3. span is the outer edge of the shoulders, 0.36 to 0.435, and carries the stripe and
// the outer engine with it. Each rank above 0 also adds turrets, the last ones on the shoulders.
void cruiser(Build b) {
  Design& d = b.d;
  int r = b.rank;
  Path half = {{0, 0}, {0.05f, 0.05f}, {0.1f, 0.18f}, {0.13f, 0.34f}, {0.2f, 0.46f}, {0.26f, 0.6f},
               {0.26f, 0.74f}, {0.2f, 0.84f}, {0.18f, 0.96f}, {0, 0.98f}};
  float span = 0.36f + 0.025f * r;
  Path shoulder = {{0.2f, 0.5f}, {span, 0.7f}, {span, 0.82f}, {0.2f, 0.82f}};
  d.pair(shoulder, kHull2, 0, kFlat, 0.35f);
  d.pair({{0.25f, 0.6f}, {span - 0.01f, 0.71f}, {span - 0.01f, 0.75f}, {0.25f, 0.65f}}, kAccent, 2, 1.5f);
  engine(d, {span - 0.05f, 0.86f}, 0.035f, true);
  engine_bank(d, 0.995f, 0.11f, 3 + r / 2, 0.05f);
  d.hull(half, kHull, 3, kRound, 0.9f);
  Path spine = {{0, 0.12f}, {0.05f, 0.2f}, {0.08f, 0.45f}, {0.08f, 0.85f}, {0, 0.9f}};
  d.hull(spine, kPlate, 5, 3.f);
  greebles(d, half, 0.45f, 0.82f, 8 + 3 * r, 0.022f, 4, b.rng);
  d.pair({{0.14f, 0.38f}, {0.23f, 0.52f}, {0.23f, 0.57f}, {0.14f, 0.44f}}, kAccent, 5, 1.5f);
  Path conduit = box({0.095f, 0.6f}, 0.011f, 0.22f, 0.008f);
  d.pair(conduit, kEnergy, 6, 1.f);
  d.glow_area(conduit, kEnergyGlow, 0.5f, true);
  d.part(box({0, 0.74f}, 0.065f, 0.06f, 0.02f), kHull, 8, 3.f);
  d.part(box({0, 0.71f}, 0.045f, 0.012f, 0.006f), kGlass, 10, 1.5f);
  turret(d, {0, 0.32f}, 0.045f, 2, false);
  if (r >= 1) turret(d, {0, 0.52f}, 0.05f, 3, false);
  if (r >= 2) turret(d, {0.2f, 0.64f}, 0.04f, 2, true);
  if (r >= 3) turret(d, {0.3f, 0.76f}, 0.032f, 2, true);
  window_row(d, 0.17f, 0.5f, 0.88f, 7, 0.006f, true);
  seams_across(d, half, {0.4f, 0.9f});
}

// Ranks 0 to 3. s carries the wing tip from 0.48 to 0.57, and the energy strip along the leading
// edge adds the same s to stay on it.
void battlecruiser(Build b) {
  Design& d = b.d;
  int r = b.rank;
  float s = 0.03f * r;
  Path half = {{0, 0}, {0.05f, 0.06f}, {0.12f, 0.3f}, {0.14f, 0.7f}, {0.1f, 0.95f}, {0, 0.97f}};
  Path wing = {{0.12f, 0.34f}, {0.48f + s, 0.78f}, {0.46f + s, 0.88f}, {0.13f, 0.76f}};
  d.pair(wing, kHull2, 0, kFlat, 0.35f);
  Path edge = {{0.14f, 0.38f}, {0.47f + s, 0.78f}, {0.48f + s, 0.8f}, {0.14f, 0.42f}};
  d.pair(edge, kEnergy, 2, 1.f);
  d.glow_area(edge, kEnergyGlow, 0.6f, true);
  if (r >= 1) engine(d, {0.26f, 0.86f}, 0.035f, true);
  d.pair({{0.1f, 0.8f}, {0.21f, 0.99f}, {0.1f, 0.96f}}, kPlate, 1, 2.f);
  engine_bank(d, 0.985f, 0.07f, 2 + (r >= 2), 0.045f);
  d.hull(half, kHull, 3, kRound, 0.9f);
  d.hull({{0, 0.16f}, {0.07f, 0.3f}, {0.09f, 0.72f}, {0, 0.86f}}, kPlate, 5, 3.f);
  Path crystal = {{0, 0.36f}, {0.065f, 0.5f}, {0, 0.68f}, {-0.065f, 0.5f}};
  d.part(crystal, kEnergy, 8, 5.f, 1.5f);
  d.glow_area(crystal, kEnergyGlow, 0.55f);
  if (r >= 1) {
    Path gem = {{0.3f, 0.56f}, {0.33f, 0.62f}, {0.3f, 0.69f}, {0.27f, 0.62f}};
    d.pair(gem, kEnergy, 6, 3.f, 1.5f);
    d.glow_area(gem, kEnergyGlow, 0.5f, true);
  }
  if (r >= 3) turret(d, {0, 0.82f}, 0.04f, 2, false);
  canopy(d, {0, 0.22f}, 0.035f, 0.06f);
  window_row(d, 0.11f, 0.5f, 0.85f, 5, 0.006f, true);
}

void carrier(Build b) {
  Design& d = b.d;
  int r = b.rank;
  Path half = {{0, 0}, {0.1f, 0.03f}, {0.2f, 0.1f}, {0.25f, 0.2f}, {0.25f, 0.9f}, {0.19f, 0.99f}, {0, 0.99f}};
  float ox = 0.35f + 0.01f * r;
  if (r >= 1) {
    for (float y : {0.4f, 0.72f}) d.pair({{0.2f, y - 0.05f}, {ox, y - 0.02f}, {ox, y + 0.05f}, {0.2f, y + 0.06f}}, kPlate, 0, kFlat, 0.3f);
    d.pair(capsule({ox, 0.58f}, 0.06f, 0.38f), kHull2, 1, kRound, 1.f);
    d.pair(box({ox, 0.32f}, 0.06f, 0.02f, 0.f), kAccent, 3, 1.5f);
    engine(d, {ox, 0.985f}, 0.04f, true);
    window_row(d, ox, 0.38f, 0.88f, 8, 0.006f, true);
  }
  engine_bank(d, 1.005f, 0.16f, 4 + r, 0.04f);
  d.hull(half, kHull, 3, kFlat, 0.3f);
  d.pair(box({0.2f, 0.55f}, 0.035f, 0.33f, 0.01f), kPlate, 5, 2.f);
  for (int k = 0; k < 4; ++k) {
    Path bay = box({0.2f, 0.34f + 0.13f * k}, 0.018f, 0.04f, 0.004f);
    d.pair(bay, kDark, 7, 1.f);
    d.glow_area(bay, kWindowGlow, 0.35f, true);
  }
  d.hull({{0, 0.08f}, {0.06f, 0.1f}, {0.075f, 0.14f}, {0.075f, 0.93f}, {0, 0.93f}}, kDark, 5, 2.f, 0.4f);
  // Relief::seam multiplies the shade by 1 - strength * coverage, so the negative strength makes
  // bright dashes on the dark deck: up to 1 + 1.2 = 2.2 times the shade. Eight dashes of 0.04 run
  // from y = 0.16 to 0.865, inside the deck's end at 0.93.
  for (int k = 0; k < 8; ++k) d.seam({{0, 0.16f + k * 0.095f}, {0, 0.2f + k * 0.095f}}, 1.3f, -1.2f);
  window_row(d, 0.065f, 0.14f, 0.9f, 12, 0.006f, true);
  greebles(d, half, 0.15f, 0.3f, 4 + r, 0.02f, 6, b.rng);
  if (r >= 2) {
    d.pair(box({0.19f, 0.72f}, 0.045f, 0.08f, 0.01f), kHull, 8, 3.f);
    d.pair(box({0.19f, 0.68f}, 0.032f, 0.01f, 0.005f), kGlass, 10, 1.f);
  }
  if (r >= 3) turret(d, {0.16f, 0.16f}, 0.035f, 2, true);
}

// Ranks 0 to 3. span sets the blade tip, 0.4 to 0.46, and the energy strip and outer engine follow
// it. The fore and aft plates leave a gap from 0.5 to 0.54 on the centre line, which the accent
// bar at 0.52 crosses.
void dreadnought(Build b) {
  Design& d = b.d;
  int r = b.rank;
  Path half = {{0, 0}, {0.04f, 0.04f}, {0.09f, 0.15f}, {0.13f, 0.32f}, {0.2f, 0.5f}, {0.24f, 0.62f},
               {0.25f, 0.8f}, {0.21f, 0.92f}, {0.16f, 1.f}, {0, 1.f}};
  float span = 0.4f + 0.02f * r;
  Path blade = {{0.2f, 0.52f}, {span, 0.8f}, {span - 0.01f, 0.93f}, {0.22f, 0.86f}};
  d.pair(blade, kHull2, 0, kFlat, 0.35f);
  Path edge = {{0.23f, 0.86f}, {span - 0.01f, 0.91f}, {span - 0.01f, 0.93f}, {0.22f, 0.88f}};
  d.pair(edge, kEnergy, 2, 1.f);
  d.glow_area(edge, kEnergyGlow, 0.5f, true);
  // Forked prow: two mandibles ahead of the bridge.
  d.pair({{0.03f, 0.14f}, {0.06f, -0.05f}, {0.1f, 0.0f}, {0.11f, 0.22f}}, kPlate, 1, 2.f);
  engine(d, {span - 0.06f, 0.95f}, 0.038f, true);
  engine_bank(d, 1.01f, 0.12f, 3, 0.06f, 3.2f);
  d.hull(half, kHull, 3, kRound, 0.9f);
  Path fore = {{0, 0.1f}, {0.06f, 0.16f}, {0.1f, 0.32f}, {0.15f, 0.48f}, {0, 0.5f}};
  Path aft = {{0, 0.54f}, {0.19f, 0.57f}, {0.21f, 0.8f}, {0.16f, 0.93f}, {0, 0.94f}};
  d.hull(fore, kPlate, 5, 3.f);
  d.hull(aft, kPlate, 5, 3.f);
  // Both calls draw from one generator, so swapping them or changing the count of the first would
  // also rearrange the pieces of the second.
  greebles(d, aft, 0.58f, 0.9f, 10 + 3 * r, 0.022f, 6, b.rng);
  greebles(d, fore, 0.2f, 0.46f, 5 + 2 * r, 0.018f, 6, b.rng);
  d.part(box({0, 0.52f}, 0.2f, 0.01f, 0.f), kAccent, 6, 1.f);
  // A coil on the centre line is added once and one off it as a mirrored pair. The test against
  // exactly 0 works because the callers pass a literal 0. The ring, the core and the light all
  // take the same decision, so they stay together.
  auto coil = [&](Vec2 c, float rad) {
    bool m = c.x != 0;
    Path ring = ellipse(c, rad, rad, 40);
    if (m) d.pair(ring, kTrim, 8, kRound, 1.f); else d.part(ring, kTrim, 8, kRound, 1.f);
    Path core = ellipse(c, rad * 0.55f, rad * 0.55f, 32);
    if (m) d.pair(core, kEnergy, 11, kRound, 1.2f); else d.part(core, kEnergy, 11, kRound, 1.2f);
    d.dot(c, rad * 0.45f, kEnergyGlow, 0.9f, m);
  };
  coil({0, 0.38f}, 0.05f);
  if (r >= 1) coil({0.3f, 0.78f}, 0.035f);
  if (r >= 3) coil({0, 0.62f}, 0.045f);
  d.part(box({0, 0.8f}, 0.07f, 0.07f, 0.02f), kHull, 9, 3.f);
  d.part(box({0, 0.78f}, 0.05f, 0.03f, 0.01f), kHull2, 11, 2.f);
  d.part(box({0, 0.755f}, 0.04f, 0.008f, 0.004f), kGlass, 13, 1.f);
  turret(d, {0, 0.24f}, 0.04f, 2, false);
  turret(d, {0.14f, 0.56f}, 0.045f, 3, true);
  if (r >= 2) turret(d, {0.17f, 0.7f}, 0.04f, 2, true);
  if (r >= 1) turret(d, {0.08f, 0.42f}, 0.035f, 2, true);
  window_row(d, 0.12f, 0.34f, 0.48f, 4, 0.005f, true);
  window_row(d, 0.23f, 0.64f, 0.86f, 5, 0.005f, true);
}

// ---- Pirates: asymmetric, patched, spiked ----------------------------------------------------

void pirate(Design& d, int k, Rng& rng) {
  // k = 0..4 for ships 37..41; each is bigger and more heavily armed than the last. The hull is
  // a lopsided shark with sawtooth flanks, cut flat rather than rounded: these are not made in
  // any shipyard.
  float g = 1.f + 0.1f * k;
  // The flanks are multiplied by g, 1.0 to 1.4, while y stays as it is, so later pirates grow
  // broader in the design; their height in pixels comes from ship_height. The right and left
  // flanks are listed separately with different corners, which makes the outline lopsided.
  Path hull = {{0, -0.02f},       {0.06f, 0.1f},     {0.1f * g, 0.3f},  {0.16f * g, 0.44f}, {0.13f * g, 0.5f},
               {0.2f * g, 0.58f}, {0.15f * g, 0.63f}, {0.22f * g, 0.73f}, {0.16f * g, 0.79f}, {0.14f * g, 0.95f},
               {0.05f, 1.f},      {-0.06f, 1.f},     {-0.16f * g, 0.9f}, {-0.21f * g, 0.7f}, {-0.15f * g, 0.64f},
               {-0.19f * g, 0.5f}, {-0.1f * g, 0.3f}, {-0.05f, 0.1f}};
  // A forward claw on the right, a long gun on the left: the silhouette is never mirrored.
  Path claw = {{0.14f * g, 0.52f}, {0.38f * g, 0.3f}, {0.35f * g, 0.42f}, {0.41f * g, 0.4f}, {0.22f * g, 0.7f}};
  d.part(claw, kPlate, 0, 3.f);
  d.part({{0.33f * g, 0.33f}, {0.38f * g, 0.3f}, {0.36f * g, 0.38f}}, kAccent, 1, 1.f);
  cannon(d, {-0.2f * g, 0.56f}, 0.34f + 0.03f * k, 0.022f, false);
  d.part(box({-0.2f * g, 0.6f}, 0.06f, 0.1f, 0.02f), kPlate, 1, 3.f);
  d.pair({{0.08f, 0.82f}, {0.26f * g, 0.98f}, {0.24f * g, 1.04f}, {0.06f, 0.96f}}, kPlate, 0, 3.f);
  engine(d, {0.08f, 1.01f}, 0.07f, false, 2.6f);
  engine(d, {-0.09f, 0.99f}, 0.045f, false, 3.2f);
  if (k >= 2) engine(d, {-0.22f * g, 0.9f}, 0.035f, false, 3.f);
  d.part(hull, kHull, 2, 4.f, 1.f);
  Path keel = {{0, 0.08f}, {0.05f, 0.3f}, {0.06f, 0.8f}, {0, 0.92f}, {-0.07f, 0.8f}, {-0.06f, 0.3f}};
  d.part(keel, kPlate, 4, 3.f);
  // War stripes across the hull.
  for (int s = 0; s < 2 + k / 2; ++s) {
    float y = 0.42f + 0.12f * s;
    d.part({{-0.16f * g, y}, {0.15f * g, y - 0.06f}, {0.15f * g, y - 0.03f}, {-0.16f * g, y + 0.03f}}, kAccent, 5, 1.f);
  }
  // Patches riveted on at odd angles.
  for (int p = 0; p < 3 + k; ++p) {
    // Each patch takes five draws: position, half sizes, then angle. The design is repeatable only
    // while their number and order stay as they are, since the spikes and lights further down
    // continue the same sequence.
    Vec2 c = {rng.range(-0.1f, 0.1f) * g, rng.range(0.35f, 0.85f)};
    float hw = rng.range(0.025f, 0.05f), hh = rng.range(0.02f, 0.04f);
    d.part(transform(box({0, 0}, hw, hh, 0.f), c, 1, rng.range(-0.6f, 0.6f)), p % 2 ? kRust : kPlate, 6, 1.5f);
  }
  // Ram spikes at the prow.
  for (int s = 0; s < 3 + k; ++s) {
    // The divisor is the last index, so the spikes always span -0.06 to 0.06: three stand 0.06
    // apart, seven 0.02. Odd ones reach 0.04 further forward, for example tips at -0.08, -0.12,
    // -0.08 when k is 0.
    float x = -0.06f + 0.12f * s / (2 + k);
    float tip = -0.08f - 0.04f * (s % 2) - 0.01f * k;
    d.part({{x - 0.018f, 0.12f}, {x + rng.range(-0.015f, 0.015f), tip}, {x + 0.018f, 0.12f}}, kTrim, 3, 1.f);
  }
  // A jagged red jaw under the bridge.
  Path jaw;
  // Nine points 0.02 apart, the odd ones 0.04 lower, make four teeth; the two points after the
  // loop close the jaw along a straight top at y = 0.2.
  for (int i = 0; i <= 8; ++i) jaw.push_back({-0.08f + 0.16f * i / 8, 0.24f + ((i % 2) ? 0.04f : 0.f)});
  jaw.push_back({0.08f, 0.2f});
  jaw.push_back({-0.08f, 0.2f});
  d.part(jaw, kAccent, 7, 1.f);
  if (k >= 4) {
    // The warlord's prow reads as a skull: two glowing eye sockets over the jaw.
    d.part(ellipse({-0.04f, 0.15f}, 0.028f, 0.022f, 24), kDark, 8, 1.f);
    d.part(ellipse({0.04f, 0.15f}, 0.028f, 0.022f, 24), kDark, 8, 1.f);
    d.dot({-0.04f, 0.15f}, 0.012f, kEnergyGlow, 1.f, false);
    d.dot({0.04f, 0.15f}, 0.012f, kEnergyGlow, 1.f, false);
  } else {
    d.part(ellipse({0.015f, 0.14f}, 0.03f, 0.04f, 32), kGlass, 8, kRound, 1.f);
  }
  if (k >= 1) turret(d, {0.07f * g, 0.7f}, 0.04f, 1, false);
  if (k >= 3) turret(d, {-0.08f * g, 0.78f}, 0.045f, 3, false);
  d.seam({{-0.1f, 0.64f}, {0.02f, 0.68f}, {0.12f, 0.6f}}, 1.f, 0.4f);
  for (int w = 0; w < 3 + k; ++w) d.dot({rng.range(-0.1f, 0.12f), rng.range(0.45f, 0.9f)}, 0.006f, kWindowGlow, 0.8f, false);
}

// ---- Bonus flagships ------------------------------------------------------------------------

void grand(Design& d, bool second) {
  // A halo behind, feathered wings in layers, a crown at the prow and a bright core.
  d.part(annulus({0, 0.46f}, 0.32f, 0.32f, 0.035f), kTrim, 0, 3.f, 1.2f);
  if (second) {
    Path halo2 = annulus({0, 0.46f}, 0.4f, 0.4f, 0.02f, 0, 120);
    d.part(halo2, kEnergy, 0, 2.f);
    d.glow_area(halo2, kEnergyGlow, 0.4f);
  }
  // Layers are added from the lowest feather up, so each one is laid over the feather below it. In
  // the first flagship the tips shorten from 0.56 to 0.42 going down.
  int layers = second ? 4 : 3;
  for (int k = layers - 1; k >= 0; --k) {
    // Feathers: pointed blades, the upper ones longest; the second flagship's sweep forward.
    float y = 0.3f + 0.13f * k, tip = 0.56f - 0.07f * k + (second ? 0.04f : 0.f);
    // A positive lift drops the tip below the root, a negative one raises it towards the nose. For
    // k = 0 the root is at y = 0.3 and the tip at 0.36 on the first flagship but at 0.2 on the
    // second.
    float lift = second ? -0.1f + 0.03f * k : 0.06f + 0.05f * k;
    Path wing = {{0.08f, y}, {tip * 0.6f, y + lift * 0.4f}, {tip, y + lift}, {tip * 0.7f, y + lift + 0.1f}, {0.09f, y + 0.2f}};
    d.pair(wing, k % 2 ? kHull2 : kHull, 1, kFlat, 0.35f);
    d.pair({{0.12f, y + 0.05f}, {tip * 0.92f, y + lift + 0.01f}, {tip * 0.88f, y + lift + 0.035f}, {0.12f, y + 0.09f}},
           kTrim, 3, 1.5f);
  }
  if (second) {
    for (int s = 0; s < 2; ++s) {
      Path spire = {{0.18f + 0.1f * s, 0.28f}, {0.2f + 0.1f * s, 0.02f + 0.06f * s}, {0.23f + 0.1f * s, 0.3f}};
      d.pair(spire, kEnergy, 4, 2.f, 1.4f);
      d.glow_area(spire, kEnergyGlow, 0.45f, true);
    }
  }
  engine_bank(d, 0.99f, 0.08f, 3, 0.055f, 3.4f);
  Path half = {{0, -0.02f}, {0.05f, 0.05f}, {0.09f, 0.2f}, {0.115f, 0.5f}, {0.1f, 0.8f}, {0.07f, 0.95f}, {0, 0.98f}};
  d.hull(half, kHull, 4, kRound, 0.9f);
  d.hull({{0, 0.08f}, {0.05f, 0.2f}, {0.07f, 0.7f}, {0, 0.9f}}, kTrim, 6, 3.f);
  for (int c = 0; c < 3; ++c)
    d.part({{-0.015f + (c - 1) * 0.05f, 0.06f}, {(c - 1) * 0.06f, -0.06f - 0.03f * (c == 1)}, {0.015f + (c - 1) * 0.05f, 0.06f}},
           kTrim, 7, 1.f);
  Path core = ellipse({0, 0.46f}, 0.055f, 0.055f, 48);
  d.part(core, kEnergy, 9, 5.f, 1.5f);
  d.dot({0, 0.46f}, 0.06f, kEnergyGlow, 1.2f, false);
  canopy(d, {0, 0.22f}, 0.03f, 0.06f);
  window_row(d, 0.08f, 0.55f, 0.85f, 5, 0.006f, true);
}

// ---- The ladder -------------------------------------------------------------------------------

struct Family {
  int first, last;
  void (*build)(Build);
};
// The ranges follow on from 1 to 36 without gaps. A row's position is the family number that
// livery also switches on, so a row inserted in the middle shifts the colours of the later ones,
// and the limit of 10 in family_of and the tests in ship_design must change with the table.
const Family kFamilies[] = {
    {1, 3, drone},       {4, 7, scout},         {8, 10, fighter}, {11, 13, gunship}, {14, 16, frigate},
    {17, 20, destroyer}, {21, 24, cruiser},     {25, 28, battlecruiser}, {29, 32, carrier}, {33, 36, dreadnought},
};

// Rows of the table give 0 to 9, the pirates 10 and index 1001 gives 11. Each other index falls
// through to 12, without a range check. Index 22 lies in 21..24 and yields 6.
int family_of(int index) {
  for (int f = 0; f < 10; ++f)
    if (index >= kFamilies[f].first && index <= kFamilies[f].last) return f;
  if (index >= 37 && index <= 41) return 10;
  return index == 1001 ? 11 : 12;
}

// Builds the design anew from the index alone. The generators are seeded from it, so ship_size and
// plan_ship, which each call this, get the same shape. Ship 22 becomes a cruiser of rank 1 out of
// 4.
Design ship_design(int index) {
  Design d;
  int f = family_of(index);
  if (f < 10) {
    const Family& fam = kFamilies[f];
    Rng rng(seed_of("ship" + std::to_string(index)));
    fam.build({d, index - fam.first, fam.last - fam.first + 1, rng});
  } else if (f == 10) {
    Rng rng(seed_of("pirate" + std::to_string(index)));
    pirate(d, index - 37, rng);
  } else {
    grand(d, f == 12);
  }
  return d;
}

// Target height in final pixels, before supersampling: 239 for ship 1 up to 484 for ship 36, 226
// to 266 for the pirates, 500 for index 1001 and 540 for the rest.
int ship_height(int index) {
  if (index <= 36) return 232 + 7 * index;
  if (index <= 41) return 226 + 10 * (index - 37);
  return index == 1001 ? 500 : 540;
}

// Liveries: what the plain set paints each family with.
struct Livery {
  Color hull, hull2, plate, accent, engine, energy, window;
};

Livery livery(int family) {
  const Color grey{0.82f, 0.85f, 0.9f}, warm_window{1.f, 0.85f, 0.55f};
  switch (family) {
    case 0: return {grey, {0.72f, 0.76f, 0.82f}, {0.55f, 0.6f, 0.68f}, {0.1f, 0.78f, 0.9f}, {0.2f, 0.9f, 1.f}, {0.3f, 1.f, 1.f}, warm_window};
    case 1: return {grey, {0.7f, 0.75f, 0.82f}, {0.5f, 0.56f, 0.64f}, {0.05f, 0.7f, 0.85f}, {0.2f, 0.85f, 1.f}, {0.3f, 1.f, 1.f}, warm_window};
    case 2: return {grey, {0.68f, 0.72f, 0.8f}, {0.45f, 0.5f, 0.6f}, {0.15f, 0.35f, 0.95f}, {0.3f, 0.5f, 1.f}, {0.4f, 0.6f, 1.f}, warm_window};
    case 3: return {{0.8f, 0.78f, 0.7f}, {0.7f, 0.68f, 0.6f}, {0.5f, 0.48f, 0.43f}, {0.98f, 0.8f, 0.1f}, {1.f, 0.8f, 0.3f}, {1.f, 0.9f, 0.3f}, warm_window};
    case 4: return {{0.78f, 0.82f, 0.88f}, {0.66f, 0.7f, 0.77f}, {0.46f, 0.5f, 0.57f}, {0.85f, 0.12f, 0.12f}, {1.f, 0.45f, 0.3f}, {1.f, 0.3f, 0.25f}, warm_window};
    case 5: return {{0.93f, 0.94f, 0.96f}, {0.85f, 0.86f, 0.9f}, {0.62f, 0.64f, 0.7f}, {0.12f, 0.12f, 0.14f}, {0.85f, 0.9f, 1.f}, {1.f, 1.f, 1.f}, {0.8f, 0.9f, 1.f}};
    case 6: return {{0.62f, 0.68f, 0.78f}, {0.55f, 0.6f, 0.7f}, {0.38f, 0.42f, 0.5f}, {0.f, 0.45f, 0.95f}, {1.f, 0.55f, 0.1f}, {1.f, 0.5f, 0.05f}, warm_window};
    case 7: return {{0.9f, 0.92f, 0.96f}, {0.8f, 0.84f, 0.9f}, {0.6f, 0.65f, 0.72f}, {0.35f, 0.8f, 1.f}, {0.6f, 0.9f, 1.f}, {0.7f, 0.95f, 1.f}, {0.8f, 0.95f, 1.f}};
    case 8: return {{0.56f, 0.59f, 0.64f}, {0.48f, 0.5f, 0.55f}, {0.36f, 0.38f, 0.42f}, {0.95f, 0.55f, 0.1f}, {1.f, 0.6f, 0.2f}, {1.f, 0.6f, 0.2f}, {1.f, 0.75f, 0.3f}};
    case 9: return {{0.52f, 0.54f, 0.6f}, {0.44f, 0.45f, 0.52f}, {0.32f, 0.33f, 0.38f}, {0.55f, 0.3f, 0.95f}, {0.7f, 0.55f, 1.f}, {0.75f, 0.6f, 1.f}, {0.85f, 0.75f, 1.f}};
    case 10: return {{0.42f, 0.38f, 0.35f}, {0.36f, 0.33f, 0.3f}, {0.3f, 0.3f, 0.32f}, {0.8f, 0.08f, 0.06f}, {0.4f, 1.f, 0.3f}, {0.5f, 1.f, 0.3f}, {0.6f, 1.f, 0.4f}};
    case 11: return {{0.96f, 0.94f, 0.88f}, {0.9f, 0.86f, 0.76f}, {0.75f, 0.68f, 0.5f}, {0.95f, 0.7f, 0.2f}, {1.f, 0.75f, 0.3f}, {1.f, 0.8f, 0.35f}, {1.f, 0.9f, 0.6f}};
    default: return {{0.9f, 0.92f, 0.97f}, {0.78f, 0.8f, 0.92f}, {0.62f, 0.62f, 0.75f}, {0.62f, 0.45f, 1.f}, {0.75f, 0.6f, 1.f}, {0.85f, 0.7f, 1.f}, {0.9f, 0.85f, 1.f}};
  }
}

enum class Set { plain, dark1, dark2, festive };

// Fills the slots from the livery first and then lets the set overwrite some of them, so a slot a
// set does not name keeps its plain look. Each list gives base colour, highlight strength,
// highlight tightness, emission and grain in that order.
Palette palette(const Livery& l, Set set, bool gold_trim) {
  Palette p;
  Color trim = gold_trim ? Color{0.95f, 0.76f, 0.3f} : Color{0.78f, 0.8f, 0.84f};
  p[kHull] = {l.hull, 0.35f, 28, 0, 0.05f};
  p[kHull2] = {l.hull2, 0.35f, 28, 0, 0.05f};
  p[kPlate] = {l.plate, 0.3f, 20, 0, 0.08f};
  p[kAccent] = {l.accent, 0.4f, 30, 0, 0.03f};
  p[kDark] = {{0.14f, 0.15f, 0.18f}, 0.3f, 16, 0, 0.05f};
  p[kGlass] = {{0.2f, 0.55f, 0.85f}, 0.9f, 60, 0.15f, 0};
  p[kEnergy] = {l.energy, 0.6f, 40, 0.85f, 0};
  p[kTrim] = {trim, 0.8f, 40, 0, 0.03f};
  p[kRust] = {{0.5f, 0.28f, 0.15f}, 0.15f, 10, 0, 0.25f};
  p[kSnow] = {{0.97f, 0.98f, 1.f}, 0.5f, 12, 0.1f, 0.04f};
  p[kSkin] = p[kHull];
  if (set == Set::dark1) {
    Color violet{0.62f, 0.3f, 0.95f};
    // The violet it moves towards is scaled by the part's own brightness, 0.75 for luminance 0.3
    // and 1.0 for 0.8, so light and dark plates stay apart after three quarters of the tint are
    // mixed in.
    for (int m : {kHull, kHull2, kPlate}) p[m].base = mix(p[m].base, Color{0.3f, 0.24f, 0.42f} * (0.6f + 0.5f * luminance(p[m].base)), 0.75f);
    p[kAccent].base = mix(l.accent, violet, 0.7f);
    p[kAccent].emit = 0.25f;
    p[kGlass].base = {0.6f, 0.3f, 0.9f};
    p[kEnergy].base = {0.8f, 0.45f, 1.f};
    p[kTrim].base = {0.7f, 0.6f, 0.85f};
  } else if (set == Set::dark2) {
    for (int m : {kHull, kHull2, kPlate}) p[m].base = mix(p[m].base, Color{0.2f, 0.13f, 0.25f}, 0.8f);
    p[kDark].base = {0.05f, 0.03f, 0.07f};
    p[kAccent] = {{1.f, 0.2f, 0.7f}, 0.5f, 30, 0.7f, 0};
    p[kGlass].base = {1.f, 0.3f, 0.6f};
    p[kEnergy].base = {1.f, 0.35f, 0.8f};
    p[kTrim].base = {0.55f, 0.35f, 0.6f};
    p[kRust].base = {0.3f, 0.1f, 0.25f};
  } else if (set == Set::festive) {
    p[kHull].base = {0.95f, 0.95f, 0.97f};
    p[kHull2].base = {0.8f, 0.1f, 0.12f};
    p[kPlate].base = {0.72f, 0.08f, 0.1f};
    p[kAccent].base = {0.08f, 0.55f, 0.25f};
    p[kTrim].base = {0.95f, 0.78f, 0.3f};
    p[kGlass].base = {0.35f, 0.7f, 0.95f};
    p[kEnergy].base = {1.f, 0.85f, 0.4f};
    p[kRust].base = {0.1f, 0.45f, 0.2f};
  }
  return p;
}

// The order of the slots is engine, window, energy and an extra one, as the default case shows. In
// the festive set places 1 to 3 are red, green and gold, which festive uses for its light string;
// windows and energy lights turn these colours as well.
GlowPalette glows(const Livery& l, Set set) {
  switch (set) {
    case Set::dark1: return {Color{0.7f, 0.4f, 1.f}, Color{0.85f, 0.7f, 1.f}, Color{0.8f, 0.45f, 1.f}, Color{1, 1, 1}};
    case Set::dark2: return {Color{1.f, 0.3f, 0.75f}, Color{1.f, 0.5f, 0.85f}, Color{1.f, 0.3f, 0.8f}, Color{1, 1, 1}};
    case Set::festive: return {Color{1.f, 0.8f, 0.45f}, Color{1.f, 0.25f, 0.2f}, Color{0.3f, 1.f, 0.35f}, Color{1.f, 0.85f, 0.3f}};
    default: return {l.engine, l.window, l.energy, Color{1, 1, 1}};
  }
}

// Festive touches on a built relief: snow on every upward edge and a string of lights along
// the outline of the body.
void festive(Relief& r, std::uint32_t seed) {
  int w = r.width(), h = r.height(), ss = r.ss();
  Mask snow = r.new_mask();
  const auto& mat = r.materials();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      if (!mat[i] || mat[i] == kGlass || mat[i] == kEnergy) continue;
      // The noise varies with x alone, its second coordinate being fixed, so a column has one
      // depth throughout and the lower rim of the snow is wavy. Dividing by ss keeps the waves the
      // same size in the final image.
      float depth = (2.2f + 1.6f * (0.5f + 0.5f * noise2(x * 0.08f / ss, 0.5f, seed))) * ss;
      // A body pixel is snowy when the one depth above it is empty or off the canvas. With a top
      // edge at y = 100 and a depth of 5, rows 100 to 104 look at 95 to 99 and turn white, while
      // row 105 looks at 100 and does not.
      int above = y - static_cast<int>(depth);
      if (above < 0 || !mat[static_cast<size_t>(above) * w + x]) snow.at(x, y) = 1;
    }
  // Comes after the whole scan because add changes the materials the scan reads. No shadow is
  // thrown, and the height restarts from 0 under the snow.
  r.add(snow, kSnow, 0, 1.5f * ss, 0.6f, false);
  std::vector<float> d = distance_inside(r.silhouette());
  Rng rng(seed);
  float spacing = 11.f * ss;
  int slot = 1;
  // Lights where the inner band of the body meets a grid, so they spread evenly along it.
  for (int y = static_cast<int>(spacing / 2); y < h; y += static_cast<int>(spacing))
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      // The band is one final pixel wide, 3.5 to 4.5 inside the edge: 7 to 9 pixels at ss 2, where
      // rows are tested 22 apart. Matching pixels are passed over at random, so lights do not line
      // up from row to row; after a hit x jumps on by the spacing.
      if (d[i] > 3.5f * ss && d[i] < 4.5f * ss && rng.chance(0.5f)) {
        // A wide faint halo and a small bright core share the centre, where they add up to 0.6 +
        // 1.5 = 2.1. That is above the 0.8 at which render starts to bleach, so each bulb has a
        // nearly white heart.
        r.glow_radial({x + 0.5f, y + 0.5f}, 6.f * ss, slot, 0.6f, 2.f);
        r.glow_radial({x + 0.5f, y + 0.5f}, 2.2f * ss, slot, 1.5f, 0.6f);
        slot = slot % 3 + 1;
        x += static_cast<int>(spacing);
      }
    }
}

// Damage: dark holes with ragged grey rims inside the hull; white everywhere else.
Image damage_mask(const Relief& r, Size s, std::uint32_t seed) {
  // The mask is in final pixels, so s must be the size the relief was built for, before
  // supersampling.
  Image out(s.w, s.h);
  out.fill({1, 1, 1});
  Mask body(s.w, s.h);
  const Mask& sil = r.silhouette();
  int ss = r.ss();
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) body.at(x, y) = sil.get(x * ss + ss / 2, y * ss + ss / 2);
  std::vector<float> depth = distance_inside(body);
  Rng rng(seed);
  // A tenth of the shorter side. On a 200 by 300 ship this is 20, so holes have radii of 9 to 18
  // pixels and their centres are sought more than 8 inside the edge.
  float unit = std::min(s.w, s.h) / 10.f;
  for (int hole = 0; hole < 6; ++hole) {
    // Pick a point well inside the body, so every hole bites the hull and not the empty air.
    int x = 0, y = 0;
    // If no try lands deep enough, the last point drawn is used, so a very thin ship still gets
    // six holes.
    for (int tries = 0; tries < 200; ++tries) {
      x = rng.below(s.w);
      y = rng.below(s.h);
      if (depth[static_cast<size_t>(y) * s.w + x] > unit * 0.4f) break;
    }
    float rad = unit * rng.range(0.45f, 0.9f);
    std::uint32_t hs = rng.seed32();
    for (int yy = std::max(0, static_cast<int>(y - 2 * rad)); yy < std::min(s.h, static_cast<int>(y + 2 * rad)); ++yy)
      for (int xx = std::max(0, static_cast<int>(x - 2 * rad)); xx < std::min(s.w, static_cast<int>(x + 2 * rad)); ++xx) {
        float dx = xx - x, dy = yy - y;
        float a = std::atan2(dy, dx);
        // The noise is read along a circle rather than along the angle, so the ragged rim closes
        // without a step where atan2 jumps from pi to -pi.
        float edge = rad * (1 + 0.35f * noise2(std::cos(a) * 2.5f, std::sin(a) * 2.5f, hs));
        float dist = std::hypot(dx, dy) / edge;
        if (dist >= 1.5f) continue;
        // Black up to 0.7 of the rim's distance, then a sharp step to 0.25 and a ramp through 0.5
        // at 0.85 and 0.75 at 1, ending at 1 where dist reaches 1.5. Past that the mask keeps its
        // white.
        float v = dist < 0.7f ? 0.f : dist < 1.f ? 0.25f + 0.5f * (dist - 0.7f) / 0.3f : 0.75f + 0.5f * (dist - 1.f);
        v = std::clamp(v + 0.15f * noise2(xx * 0.3f, yy * 0.3f, hs + 1) * (1.5f - dist), 0.f, 1.f);
        Rgba& p = out.at(xx, yy);
        // Keeps the darker value where holes overlap, so the grey rim of a later hole cannot cover
        // the black of an earlier one.
        float cur = std::min(p.r, std::max(0.f, v));
        p = {cur, cur, cur, 1};
      }
  }
  return out;
}

}  // namespace

// Uses the same two calls as plan_ship, so the size given out here and that of the painted images
// agree.
Size ship_size(int index) { return size_for(ship_design(index), ship_height(index)); }

namespace {

// Everything a ship's renders share.
struct ShipPlan {
  Design design;
  Size size;
  Frame frame;
  Livery livery;
  bool gold;
  std::uint32_t seed;
};

// The order matters: the size is derived from the design and the frame from both. The seed is one
// per ship and feeds the grain of all palettes, so the mottling sits in the same places in each
// set.
ShipPlan plan_ship(int index) {
  ShipPlan p;
  p.design = ship_design(index);
  p.size = size_for(p.design, ship_height(index));
  p.frame = frame_for(p.design, p.size);
  p.livery = livery(family_of(index));
  p.gold = family_of(index) == 11;
  p.seed = static_cast<std::uint32_t>(seed_of("ship" + std::to_string(index)));
  return p;
}

Image render_set(const ShipPlan& p, const Relief& body, Set set) {
  return body.render(palette(p.livery, set, p.gold || set == Set::festive), glows(p.livery, set), p.seed);
}

}  // namespace

Image ship_image(int index) {
  ShipPlan p = plan_ship(index);
  return render_set(p, build(p.design, p.frame, p.size.w, p.size.h, kSS), Set::plain);
}

std::vector<Product> paint_ship(int index) {
  ShipPlan p = plan_ship(index);
  Relief body = build(p.design, p.frame, p.size.w, p.size.h, kSS);
  // festive writes snow and lights into the relief itself, so it needs a second build; applied to
  // body it would show in the plain and dark sets too.
  Relief fest = build(p.design, p.frame, p.size.w, p.size.h, kSS);
  festive(fest, p.seed);
  // The order is fixed: plain, two dark sets, festive, damage mask, icon. Only the images are
  // filled in here.
  std::vector<Product> out(6);
  out[0].image = render_set(p, body, Set::plain);
  out[1].image = render_set(p, body, Set::dark1);
  out[2].image = render_set(p, body, Set::dark2);
  out[3].image = render_set(p, fest, Set::festive);
  out[4].image = damage_mask(body, p.size, p.seed + 7);
  out[5].image = fit(out[0].image, kShipIcon, kShipIcon, 0.03f);
  return out;
}

// ---- Subuniverse ships: dark matter, crystal shards and ring stations -------------------------

namespace {

// n = 1 and 2 are drones and return early; from 3 on the design is a station whose level is n - 2,
// so 3 to 6 give one to four rings.
Design deship_design(int n) {
  Design d;
  if (n <= 2) {
    // Drones: a shard of dark crystal with satellites held in its field.
    float big = n == 1 ? 1.f : 1.25f;
    // The full outline serves only for the faint glow over the body; the solid hull is built from
    // the right half listed below. A change of shape has to be made in both.
    Path shard = {{0, 0}, {0.12f * big, 0.3f}, {0.09f * big, 0.78f}, {0, 1.f}, {-0.09f * big, 0.78f}, {-0.12f * big, 0.3f}};
    int sats = n == 1 ? 2 : 4;
    for (int k = 0; k < sats; ++k) {
      float y = 0.35f + 0.25f * (k / 2), x = (0.28f + 0.06f * (k / 2)) * big;
      Path s = {{x, y - 0.1f}, {x + 0.05f, y}, {x, y + 0.12f}, {x - 0.05f, y}};
      if (k % 2 == 0) d.pair(s, kHull2, 0, 3.f, 1.3f);
      d.glow_area(s, kEnergyGlow, 0.35f, k % 2 == 0);
    }
    d.hull({{0, 0}, {0.12f * big, 0.3f}, {0.09f * big, 0.78f}, {0, 1.f}}, kHull, 2, 6.f, 1.4f);
    d.part({{0, 0.25f}, {0.05f, 0.45f}, {0, 0.7f}, {-0.05f, 0.45f}}, kEnergy, 5, 3.f, 1.5f);
    d.glow_area(shard, kEnergyGlow, 0.12f);
    d.dot({0, 0.47f}, 0.05f, kEnergyGlow, 1.f, false);
    d.seam({{0, 0.05f}, {0, 0.22f}}, 1.f, 0.5f);
    d.seam({{0, 0.74f}, {0, 0.95f}}, 1.f, 0.5f);
    d.nozzle({0, 1.f}, 0.04f, 0.14f, false);
    return d;
  }
  // Stations: rings around a core; each level adds a ring and more spines.
  int level = n - 2;  // 1..4
  // From the outermost ring inwards. Ring radii go 0.26, 0.36, 0.46, 0.56 and each ring is 0.035
  // wide, so a gap of 0.065 stays open between neighbours.
  for (int ring = level; ring >= 1; --ring) {
    float ro = 0.16f + 0.1f * ring, ri = ro - 0.035f;
    d.part(annulus({0, 0.5f}, ro, ro, ro - ri, 0, 120), ring % 2 ? kHull : kHull2, 1, 3.f, 1.2f);
    int spokes = 3 + ring;
    for (int s = 0; s < spokes; ++s) {
      // Angle 0 points up, because the position is built from sin and -cos. Ring 1 has four nodes
      // and starts half a step on, at 45 degrees; subtracting 0.0175, half the ring's width, puts
      // them on the middle of the ring.
      float a = 6.2831853f * (s + 0.5f * ring) / spokes;
      Vec2 c = {std::sin(a) * (ro - 0.0175f), 0.5f - std::cos(a) * (ro - 0.0175f)};
      d.part(ellipse(c, 0.022f, 0.022f, 16), kEnergy, 4, 1.5f);
      d.dot(c, 0.018f, kEnergyGlow, 0.9f, false);
    }
  }
  int spines = 4 + 2 * level;
  for (int s = 0; s < spines; ++s) {
    float a = 6.2831853f * s / spines;
    // Equals the outermost ring's radius plus 0.06, so the tips stand out beyond it: 0.32 against
    // 0.26 at level 1.
    float len = 0.16f + 0.1f * level + 0.06f;
    Vec2 dir = {std::sin(a), -std::cos(a)};
    Vec2 nrm = {-dir.y, dir.x};
    Vec2 c = {0, 0.5f};
    Path spine = {c + nrm * 0.02f, c + dir * len, c - nrm * 0.02f};
    d.part(spine, kPlate, 0, 2.f);
  }
  d.part(ellipse({0, 0.5f}, 0.13f, 0.13f, 80), kHull, 5, 6.f, 1.4f);
  d.part(ellipse({0, 0.5f}, 0.07f, 0.07f, 60), kEnergy, 8, 4.f, 1.5f);
  d.dot({0, 0.5f}, 0.08f, kEnergyGlow, 1.2f, false);
  return d;
}

int deship_height(int n) { return n <= 2 ? 300 + 30 * n : 330 + 35 * (n - 2); }

// Slots not listed keep Material's default grey, so a new slot used in deship_design needs an
// entry here.
Palette void_palette() {
  Palette p;
  p[kHull] = {{0.16f, 0.1f, 0.26f}, 0.7f, 40, 0.1f, 0.1f};
  p[kHull2] = {{0.24f, 0.12f, 0.36f}, 0.7f, 40, 0.1f, 0.1f};
  p[kPlate] = {{0.1f, 0.07f, 0.16f}, 0.5f, 30, 0, 0.1f};
  p[kEnergy] = {{0.85f, 0.5f, 1.f}, 0.7f, 40, 0.9f, 0};
  p[kDark] = {{0.05f, 0.03f, 0.08f}, 0.3f, 16, 0, 0};
  return p;
}

}  // namespace

Size deship_size(int n) { return size_for(deship_design(n), deship_height(n)); }

Image paint_deship(int n) {
  Design d = deship_design(n);
  Size s = size_for(d, deship_height(n));
  Relief r = build(d, frame_for(d, s), s.w, s.h, kSS);
  GlowPalette g = {Color{0.75f, 0.4f, 1.f}, Color{0.8f, 0.6f, 1.f}, Color{0.8f, 0.4f, 1.f}, Color{1, 1, 1}};
  return r.render(void_palette(), g, static_cast<std::uint32_t>(seed_of("deship" + std::to_string(n))));
}

// ---- Debris: torn plates of hull by tier, or festive baubles and gifts ------------------------

namespace {

// Unlike the ships, the piece is laid out around the origin. Additions are cumulative: tier 3 adds
// a dark disc, 5 a block with a lit window, 7 an energy core, and the number of scattered lights
// equals the tier.
void torn_plate(Design& d, int tier, Rng& rng) {
  // Roughly a kite pointing down, like the body the physics gives it, with a ragged rim; the
  // higher the tier, the bigger and more built-up the piece.
  float size = 0.72f + 0.03f * tier;
  Path p;
  const Vec2 kite[4] = {{0, -0.45f}, {0.38f, -0.12f}, {0, 0.5f}, {-0.38f, -0.12f}};
  for (int side = 0; side < 4; ++side) {
    Vec2 a = kite[side], b = kite[(side + 1) % 4];
    for (int k = 0; k < 7; ++k) {
      Vec2 q = a + (b - a) * (k / 7.f);
      // Alternating signs push even points outwards and odd ones inwards by 4 to 16 percent of
      // their distance from the centre. At tier 1 the right corner, 0.38 * 0.75 = 0.285, lands
      // between 0.296 and 0.331.
      float jag = (k % 2 ? -1.f : 1.f) * rng.range(0.04f, 0.16f);
      p.push_back(q * size * (1 + jag));
    }
  }
  d.part(p, kHull, 0, 3.f);
  d.part(transform(box({0, 0}, 0.16f, 0.1f, 0.01f), {rng.range(-0.04f, 0.04f), -0.08f}, size, rng.range(-0.3f, 0.3f)),
         kPlate, 3, 2.f);
  d.part(transform(box({0, 0}, 0.3f, 0.035f, 0.f), {0, 0.1f}, size, 0.25f), kAccent, 4, 1.f);
  if (tier >= 3) d.part(ellipse({0.12f * size, -0.22f * size}, 0.05f * size, 0.05f * size, 20), kDark, 5, 1.f);
  if (tier >= 5) {
    d.part(transform(box({0, 0}, 0.08f, 0.05f, 0.01f), {-0.1f * size, 0.2f * size}, 1, -0.4f), kHull2, 5, 1.5f);
    d.dot({-0.1f * size, 0.2f * size}, 0.015f, kWindowGlow, 1.f, false);
  }
  if (tier >= 7) {
    Path core = ellipse({0.06f * size, 0.05f * size}, 0.05f * size, 0.05f * size, 24);
    d.part(core, kEnergy, 6, kRound, 1.2f);
    d.glow_area(core, kEnergyGlow, 0.6f);
  }
  d.seam({{-0.25f * size, -0.05f * size}, {0.25f * size, 0.02f * size}}, 0.9f, 0.4f);
  // The torn edge still glows from the blast.
  Path hot = {{-0.16f * size, 0.28f * size}, {0, 0.5f * size}, {0.16f * size, 0.28f * size}, {0, 0.4f * size}};
  d.glow_area(hot, kEngineGlow, 0.9f);
  for (int s = 0; s < tier; ++s)
    d.dot({rng.range(-0.15f, 0.15f) * size, rng.range(-0.2f, 0.3f) * size}, 0.01f, kWindowGlow, 0.7f, false);
}

// Draws nothing at random, so a tier has one fixed shape. Tiers 1 and 4 and tiers 2 and 6 share a
// shape and differ in colour, and the boxes also in size; any tier outside 1 to 7 becomes the snow
// crystal.
void bauble(Design& d, int tier) {
  switch (tier) {
    case 1:
    case 4: {  // a glass ball with its cap
      d.part(box({0, -0.38f}, 0.07f, 0.06f, 0.02f), kTrim, 3, 2.f);
      d.part(ellipse({0, 0.05f}, 0.36f, 0.36f, 80), tier == 1 ? kHull2 : kTrim, 0, 8.f, 1.4f);
      d.part(mirror_x({{0, -0.02f}, {0.35f, -0.04f}, {0.35f, 0.06f}, {0, 0.08f}}, 0), kHull, 2, 2.f);
      break;
    }
    case 2:
    case 6: {  // a gift box with a bow
      float s = tier == 2 ? 0.32f : 0.38f;
      d.part(box({0, 0.08f}, s, s * 0.9f, 0.02f), tier == 2 ? kHull2 : kAccent, 0, 4.f);
      d.part(box({0, 0.08f}, 0.05f, s * 0.9f, 0.f), kTrim, 2, 2.f);
      d.part(box({0, 0.08f}, s, 0.05f, 0.f), kTrim, 2, 2.f);
      d.pair(ellipse({0.1f, -s * 0.9f + 0.02f}, 0.1f, 0.06f, 32, 0.4f), kTrim, 4, 2.f);
      break;
    }
    case 3: {  // a candy cane
      d.part(box({-0.04f, 0.1f}, 0.06f, 0.36f, 0.05f), kHull, 0, 3.f);
      d.part({{-0.1f, -0.25f}, {-0.04f, -0.42f}, {0.14f, -0.44f}, {0.28f, -0.3f}, {0.28f, -0.12f}, {0.18f, -0.12f},
              {0.18f, -0.28f}, {0.1f, -0.33f}, {0.02f, -0.28f}, {0.02f, -0.22f}},
             kHull, 0, 3.f);
      for (int k = 0; k < 5; ++k)
        d.part(transform(box({0, 0}, 0.07f, 0.02f, 0.f), {-0.04f, -0.15f + 0.12f * k}, 1, -0.5f), kHull2, 2, 1.f);
      break;
    }
    case 5: {  // a golden star
      d.part(star_shape({0, 0.03f}, 0.44f, 0.19f, 5), kTrim, 0, 7.f, 1.3f);
      d.dot({0, 0.03f}, 0.05f, kExtraGlow, 0.8f, false);
      break;
    }
    case 7: {  // a bell
      Path bell = {{0, -0.4f}, {0.12f, -0.34f}, {0.18f, -0.1f}, {0.22f, 0.16f}, {0.34f, 0.3f}, {0.34f, 0.36f},
                   {-0.34f, 0.36f}, {-0.34f, 0.3f}, {-0.22f, 0.16f}, {-0.18f, -0.1f}, {-0.12f, -0.34f}};
      d.part(ellipse({0, 0.4f}, 0.07f, 0.07f, 24), kTrim, 0, 2.f);
      d.part(bell, kTrim, 1, 6.f);
      d.part(box({0, 0.3f}, 0.34f, 0.03f, 0.01f), kHull2, 3, 1.f);
      break;
    }
    default: {  // a snow crystal
      for (int arm = 0; arm < 6; ++arm) {
        // Sixty degrees in radians per arm, with arm 0 pointing up. n is dir turned by a quarter,
        // so adding and subtracting it gives the two sides of an arm and its twigs.
        float a = arm * 1.0471976f;
        Vec2 dir = {std::sin(a), -std::cos(a)}, n = {-dir.y, dir.x};
        d.part({n * 0.03f, dir * 0.45f + n * 0.02f, dir * 0.45f - n * 0.02f, n * -0.03f}, kSnow, 0, 2.f);
        for (float at : {0.2f, 0.32f}) {
          Vec2 c = dir * at;
          d.part({c + n * 0.01f, c + dir * 0.1f + n * 0.1f, c + dir * 0.08f + n * 0.1f, c - n * 0.01f}, kSnow, 1, 1.f);
          d.part({c - n * 0.01f, c + dir * 0.1f - n * 0.1f, c + dir * 0.08f - n * 0.1f, c + n * 0.01f}, kSnow, 1, 1.f);
        }
      }
      d.part(ellipse({0, 0}, 0.08f, 0.08f, 6), kSnow, 2, 2.f);
      break;
    }
  }
}

}  // namespace

// Torn plates and baubles share the canvas, frame and render path and differ in design, palette
// and glows.
Image paint_debris(int tier, bool fest) {
  Rng rng(seed_of((fest ? "ny-part" : "part") + std::to_string(tier)));
  Design d;
  if (fest)
    bauble(d, tier);
  else
    torn_plate(d, tier, rng);
  // The origin of the design falls on the middle of the canvas, and one design unit takes 0.92 of
  // its side.
  Frame f{{kDebris / 2.f, kDebris / 2.f}, kDebris * 0.92f};
  Relief r = build(d, f, kDebris, kDebris, kSS);
  // Spreads the tiers over the liveries of the ten ladder families: tiers 1 to 8 give 0, 1, 2, 3,
  // 5, 6, 7, 8. The limits keep other tiers within 0 to 9.
  int fam = std::min(9, std::max(0, (tier - 1) * 10 / 8));
  Livery l = livery(fam);
  Palette p = palette(l, fest ? Set::festive : Set::plain, fest);
  if (!fest) {
    // Torn metal is scorched: darker and sooty where the blast reached it.
    p[kHull].base = p[kHull].base * 0.7f;
    p[kHull].grain = 0.3f;
    p[kPlate].grain = 0.3f;
  }
  // Torn plates keep the livery's window and energy colours and only trade its engine colour for
  // orange, which torn_plate uses for its hot edge.
  GlowPalette g = fest ? glows(l, Set::festive) : GlowPalette{Color{1.f, 0.5f, 0.15f}, l.window, l.energy, Color{1, 1, 1}};
  return r.render(p, g, static_cast<std::uint32_t>(seed_of("debris" + std::to_string(tier))));
}

}  // namespace vxa
