// The two enemy factions. Aliens are living things: soft skin, glossy shells, glowing eyes,
// tentacles and claws, in four species and three ages (young, adult, black elder), plus their
// mothership. Separatists are rebel warships: angular gunmetal hulls with orange rebel stripes
// and a broken-ring emblem, eight kinds and a fortress boss with a wrecked second form.
//
// Like the fleet they point up; the game turns them to face down.
#include <algorithm>
#include <cmath>

#include "tools/assets/design.h"
#include "tools/assets/noise.h"
#include "tools/assets/painters.h"
#include "tools/assets/relief.h"

namespace vxa {

namespace {

// Draws both enemy factions with their shields, weapons and a star pickup. Most painters share one
// path: a body function adds parts, seams and lights to an empty Design, a palette function gives
// each material its colour, and the Design is built into a Relief and rendered. Bodies are laid
// out with x = 0 on the centre line and y growing from about 0 at the nose to 1 at the tail; a
// higher z lies on top. Shields and lightning skip the Design and write light straight into an
// Image. Random details come from generators seeded by fixed names, so a picture repeats from run
// to run.
constexpr int kSS = 2;

// A tapering, waving limb from root along dir: one closed outline.
Path tentacle(Vec2 root, Vec2 dir, float len, float r0, float wave, float phase, int steps = 24) {
  float dl = std::hypot(dir.x, dir.y);
  Vec2 u{dir.x / dl, dir.y / dl}, n{-u.y, u.x};
  Path left, right;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    // The factor t holds the sway at 0 at the root whatever the phase, so the limb stays attached
    // to its body while the tip swings widest.
    float sway = wave * std::sin(t * 5.f + phase) * t;
    Vec2 c = root + u * (len * t) + n * sway;
    // The radius shrinks to 15% of r0 plus a small floor that keeps the tip from closing to a
    // point: r0 = 0.04 gives 0.042 at the root and 0.008 at the tip.
    float r = r0 * (1 - 0.85f * t) + 0.002f;
    left.push_back(c + n * r);
    right.push_back(c - n * r);
  }
  // The second side is appended backwards, so the outline runs down one side and returns up the
  // other. In forward order it would cross itself.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

// Stacks a dark socket at z 8, a domed glass ball at z 10 and a glow dot, all scaled from r.
// Callers placing an eye on the centre line pass mirror = false, as the dot takes the flag
// unchanged.
void eye(Design& d, Vec2 c, float r, bool mirror) {
  auto put = [&](const Path& p, int mat, float z, float bevel, float dome) {
    // A part centred on x = 0 is its own mirror image, so pairing it would stack two copies in one
    // place.
    if (mirror && c.x != 0)
      d.pair(p, mat, z, bevel, dome);
    else
      d.part(p, mat, z, bevel, dome);
  };
  put(ellipse(c, r * 1.35f, r * 1.2f, 32), kDark, 8, 1.5f, 1.f);
  put(ellipse(c, r, r * 0.85f, 32), kGlass, 10, kRound, 1.3f);
  d.dot(c, r * 0.7f, kEnergyGlow, 1.1f, mirror);
}

// ---- Aliens ----------------------------------------------------------------------------------

enum class Age { young, adult, elder };

// Species 1 to 3 have their own case and any other number becomes the crab. Age alters the shape
// through the spikes and, in some species, the number of lights or arms; colour is left to
// alien_palette.
void alien_body(Design& d, int species, Age age) {
  bool elder = age == Age::elder, young = age == Age::young;
  // Serves as a switch and as a length. Manta, beetle and squid grow spikes when it is above 0, so
  // the young have none; beetle and crab also scale with it, the beetle's spike tips lying at x =
  // 0.29 for an adult and 0.31 for an elder.
  float spikes = elder ? 1.f : young ? 0.f : 0.5f;
  switch (species) {
    case 1: {  // manta: a wide gliding membrane
      for (int side : {-1, 1}) {
        Path wing = {{0.05f * side, 0.3f}, {0.5f * side, 0.55f}, {0.46f * side, 0.66f}, {0.3f * side, 0.7f}, {0.08f * side, 0.78f}};
        d.part(wing, kSkin, 0, kFlat, 0.4f);
        // The four ribs fan out: their inner ends step back from y 0.40 to 0.55 while their outer
        // ends draw in from x 0.42 to 0.24, which follows the narrowing of the wing towards the
        // tail.
        for (int k = 0; k < 4; ++k) d.seam({{0.1f * side, 0.4f + 0.05f * k}, {(0.42f - 0.06f * k) * side, 0.58f + 0.02f * k}}, 1.2f, 0.3f);
      }
      d.part(tentacle({0, 0.78f}, {0, 1}, 0.24f, 0.035f, 0.03f, 0.f), kSkin, 0, kRound, 0.8f);
      d.blob({ellipse({0, 0.5f}, 0.13f, 0.34f), ellipse({0, 0.24f}, 0.1f, 0.12f)}, kSkin, 2, kRound, 1.f);
      for (int k = 0; k < 4; ++k) d.part(ellipse({0, 0.38f + 0.09f * k}, 0.09f - 0.01f * k, 0.04f), kPlate, 4, kRound, 0.8f);
      eye(d, {0.055f, 0.2f}, 0.028f, true);
      for (int k = 0; k < (young ? 2 : 4); ++k) d.dot({0.2f + 0.06f * k, 0.54f + 0.02f * k}, 0.012f, kEnergyGlow, 0.9f, true);
      if (spikes > 0) for (int k = 0; k < 3; ++k) d.pair({{0.3f + 0.07f * k, 0.62f - 0.02f * k}, {0.34f + 0.07f * k, 0.74f}, {0.36f + 0.07f * k, 0.6f}}, kPlate, 1, 1.f);
      break;
    }
    case 2: {  // beetle: a round shell in two halves, mandibles ahead
      for (int leg = 0; leg < 3; ++leg) {
        float y = 0.42f + 0.14f * leg;
        // With leg - 1 running -1, 0, 1 the front leg leans forward, the middle one points
        // straight out and the hind one leans back. The phase differs per leg so they do not bend
        // in step.
        d.pair(tentacle({0.2f, y}, {1.f, 0.35f * (leg - 1)}, 0.2f, 0.022f, 0.03f, 1.f + leg, 10), kDark, 0, 1.5f, 1.f);
      }
      d.pair(tentacle({0.05f, 0.18f}, {0.3f, -1.f}, 0.18f, 0.03f, 0.04f, 2.f, 12), kPlate, 1, kRound, 1.f);
      d.blob({ellipse({0, 0.2f}, 0.1f, 0.09f)}, kSkin, 2, kRound, 1.f);
      // Before the tilt, each half is centred 0.105 from the axis and is 0.115 wide to a side, so
      // the two overlap slightly and leave no gap; the seam drawn next marks the join.
      for (int side : {-1, 1})
        d.part(ellipse({0.105f * side, 0.56f}, 0.115f, 0.32f, 64, 0.06f * side), kPlate, 3, kRound, 1.f);
      d.seam({{0, 0.27f}, {0, 0.88f}}, 1.5f, 0.6f);
      for (int k = 0; k < (young ? 2 : 3); ++k) d.dot({0.1f, 0.45f + 0.14f * k}, 0.018f, kEnergyGlow, 0.9f, true);
      eye(d, {0.045f, 0.17f}, 0.026f, true);
      if (spikes > 0) for (int k = 0; k < 4; ++k) d.pair({{0.18f, 0.4f + 0.1f * k}, {0.27f + 0.04f * spikes, 0.42f + 0.1f * k}, {0.19f, 0.46f + 0.1f * k}}, kDark, 4, 1.f);
      break;
    }
    case 3: {  // squid: a mantle ahead, tentacles streaming behind
      int arms = young ? 4 : 6;
      for (int a = 0; a < arms; ++a) {
        // Spreads the arms evenly from -0.12 to 0.12; four arms stand at -0.12, -0.04, 0.04 and
        // 0.12. The divisor arms - 1 means there must be at least two.
        float x = -0.12f + 0.24f * a / (arms - 1);
        // The direction reuses x, so outer arms splay outwards while inner ones trail nearly
        // straight. The a % 2 term alternates lengths of 0.40 and 0.44, which keeps the tips from
        // ending in one line.
        d.part(tentacle({x, 0.55f}, {x * 0.8f, 1}, 0.4f + 0.04f * (a % 2), 0.035f, 0.05f, a * 1.3f), kSkin, 0, kRound, 0.8f);
      }
      d.pair({{0.1f, 0.18f}, {0.24f, 0.34f}, {0.12f, 0.42f}}, kSkin, 1, kFlat, 0.4f);
      d.blob({ellipse({0, 0.32f}, 0.13f, 0.3f)}, kSkin, 2, kRound, 1.f);
      for (int k = 0; k < 3; ++k) d.part(ellipse({0, 0.16f + 0.1f * k}, 0.05f, 0.035f), kPlate, 4, kRound, 0.8f);
      eye(d, {0.075f, 0.5f}, 0.035f, true);
      // One light per arm, at the same x spacing as the arm roots. The loop already covers both
      // sides, hence no mirroring.
      for (int k = 0; k < arms; ++k) d.dot({-0.12f + 0.24f * k / (arms - 1), 0.78f}, 0.01f, kEnergyGlow, 0.9f, false);
      if (spikes > 0) for (int k = 0; k < 3; ++k) d.pair({{0.09f + 0.02f * k, 0.1f + 0.1f * k}, {0.2f + 0.02f * k, 0.12f + 0.1f * k}, {0.11f + 0.02f * k, 0.16f + 0.1f * k}}, kDark, 5, 1.f);
      break;
    }
    default: {  // crab: a broad shell and two great claws reaching forward
      for (int leg = 0; leg < 3; ++leg)
        d.pair(tentacle({0.22f, 0.55f + 0.09f * leg}, {1.f, 0.5f + 0.3f * leg}, 0.2f, 0.02f, 0.02f, leg * 1.f, 10), kDark, 0, 1.5f, 1.f);
      for (int side : {-1, 1}) {
        // A wave of 0 gives a straight arm, and the negative y direction makes it reach forward,
        // to the claw drawn at y = 0.2.
        d.part(tentacle({0.16f * side, 0.45f}, {0.4f * side, -1.f}, 0.24f, 0.04f, 0.0f, 0.f, 12), kSkin, 1, kRound, 0.9f);
        d.blob({ellipse({0.24f * side, 0.2f}, 0.09f, 0.12f, 48, 0.3f * side)}, kPlate, 2, kRound, 1.f);
        d.part({{0.2f * side, 0.12f}, {0.17f * side, -0.04f}, {0.26f * side, 0.1f}}, kPlate, 3, 1.5f);
        d.part({{0.27f * side, 0.12f}, {0.33f * side, -0.02f}, {0.32f * side, 0.16f}}, kPlate, 3, 1.5f);
      }
      Path shell;
      for (int k = 0; k < 14; ++k) {
        float a = 6.2831853f * k / 14;
        // Even corners stick out and odd ones sit at 0.2, which makes the shell's knobbed edge:
        // 0.24 for the young, 0.255 for adults, 0.27 for elders. The corner count has to stay
        // even, or two corners of the same kind would meet where the outline closes.
        float r = (k % 2 ? 0.2f : 0.24f + 0.03f * spikes);
        shell.push_back({std::cos(a) * r, 0.58f + std::sin(a) * r * 0.85f});
      }
      d.part(shell, kPlate, 3, kRound, 1.f);
      d.part(ellipse({0, 0.58f}, 0.12f, 0.1f), kSkin, 5, kRound, 1.f);
      eye(d, {0.06f, 0.38f}, 0.025f, true);
      d.dot({0, 0.58f}, 0.04f, kEnergyGlow, 0.8f, false);
      break;
    }
  }
}

// Layers the boss from the back: tentacles at z 0, membranes at 1, their spikes at 2, the shell at
// 3, then bands, maw and eyes above it. The generator is used just for the scattered lights at the
// end.
void alien_mothership(Design& d, Rng& rng) {
  for (int a = 0; a < 8; ++a) {
    float x = -0.3f + 0.6f * a / 7;
    // The a % 3 term cycles the lengths through 0.38, 0.44 and 0.50, and a direction taken from x
    // fans the tentacles outwards from the middle.
    d.part(tentacle({x, 0.6f}, {x * 1.2f, 1}, 0.38f + 0.06f * (a % 3), 0.04f, 0.06f, a * 0.9f), kSkin, 0, kRound, 0.8f);
  }
  for (int side : {-1, 1}) {
    d.part({{0.2f * side, 0.25f}, {0.55f * side, 0.35f}, {0.5f * side, 0.5f}, {0.3f * side, 0.62f}, {0.15f * side, 0.6f}}, kSkin, 1, kFlat, 0.45f);
    for (int k = 0; k < 4; ++k)
      d.part({{(0.3f + 0.06f * k) * side, 0.36f + 0.02f * k}, {(0.33f + 0.07f * k) * side, 0.2f + 0.03f * k}, {(0.36f + 0.06f * k) * side, 0.38f + 0.02f * k}}, kDark, 2, 1.5f);
  }
  d.blob({ellipse({0, 0.42f}, 0.3f, 0.26f), ellipse({0, 0.2f}, 0.18f, 0.16f)}, kPlate, 3, kRound, 1.f);
  for (int k = 0; k < 5; ++k) d.part(ellipse({0, 0.3f + 0.07f * k}, 0.22f - 0.025f * k, 0.03f), kSkin, 5, kRound, 0.6f);
  // A glowing maw and a crown of eyes.
  d.part(ellipse({0, 0.1f}, 0.08f, 0.05f), kDark, 6, 2.f);
  d.glow_area(ellipse({0, 0.1f}, 0.06f, 0.035f), kEnergyGlow, 1.f);
  // Three mirrored pairs shrink from 0.03 to 0.022 as they move outwards and back; with the larger
  // single eye on the axis that makes seven.
  for (int e = 0; e < 3; ++e) eye(d, {0.07f + 0.08f * e, 0.2f + 0.05f * e}, 0.03f - 0.004f * e, true);
  eye(d, {0, 0.24f}, 0.04f, false);
  // Values inside braces are evaluated left to right, so x is drawn from the generator before y
  // and the pattern of lights is the same with every compiler.
  for (int k = 0; k < 12; ++k) d.dot({rng.range(-0.25f, 0.25f), rng.range(0.35f, 0.6f)}, 0.012f, kEnergyGlow, 0.8f, false);
}

// The boss flag outranks age for skin and shell, but the eye colour and the shell's second value
// test for elder first. A boss therefore has to come with a younger age to get its yellow eyes;
// paint_alien_boss passes adult.
Palette alien_palette(Age age, bool boss) {
  Palette p;
  Color skin, shell;
  if (boss) {
    skin = {0.5f, 0.14f, 0.35f}, shell = {0.3f, 0.08f, 0.25f};
  } else if (age == Age::young) {
    skin = {0.32f, 0.68f, 0.48f}, shell = {0.2f, 0.48f, 0.45f};
  } else if (age == Age::adult) {
    skin = {0.55f, 0.3f, 0.62f}, shell = {0.36f, 0.18f, 0.48f};
  } else {
    skin = {0.24f, 0.2f, 0.25f}, shell = {0.15f, 0.12f, 0.17f};
  }
  p[kSkin] = {skin, 0.25f, 14, 0, 0.22f};
  p[kPlate] = {shell, age == Age::elder ? 1.2f : 0.9f, 45, 0, 0.08f};
  // Taken from the skin at 35% brightness, so legs, sockets and spikes follow the age's colour
  // without an entry of their own.
  p[kDark] = {skin * 0.35f, 0.4f, 20, 0, 0.1f};
  Color eye = age == Age::elder ? Color{1.f, 0.2f, 0.1f} : boss ? Color{1.f, 0.85f, 0.2f} : Color{0.6f, 1.f, 0.25f};
  p[kGlass] = {eye, 0.9f, 60, 0.7f, 0};
  p[kEnergy] = {eye, 0.5f, 30, 0.9f, 0};
  return p;
}

GlowPalette alien_glows(Age age, bool boss) {
  Color g = age == Age::elder ? Color{1.f, 0.2f, 0.1f} : boss ? Color{1.f, 0.7f, 0.2f} : Color{0.5f, 1.f, 0.3f};
  // The four glow slots hold one colour, so an alien's lights match whichever slot a part names.
  return {g, g, g, g};
}

// The name supplies the render seed. Aliens pass their species without the age, so the three ages
// of a species share one seed.
Image render_design(const Design& d, Size s, const Palette& p, const GlowPalette& g, const std::string& name) {
  Relief r = build(d, frame_for(d, s), s.w, s.h, kSS);
  return r.render(p, g, static_cast<std::uint32_t>(seed_of(name)));
}

// Fits a design into a square image, centred.
Image render_square(const Design& d, int side, const Palette& p, const GlowPalette& g, const std::string& name) {
  // Tries the full height first. If the width fits as well, the picture fills the square from top
  // to bottom and needs centring sideways only.
  Size fitted = size_for(d, side);
  if (fitted.w <= side) {
    Image img = render_design(d, fitted, p, g, name);
    Image out(side, side);
    draw(out, img, (side - img.width) / 2, 0);
    return out;
  }
  // Wider than tall: fit by width.
  float h = side * static_cast<float>(side) / fitted.w;
  Size s = size_for(d, std::max(8, static_cast<int>(h)));
  // The width is cut to the side in case size_for rounds it past the square, and the floor of 8
  // above keeps an extremely wide design from shrinking to no height.
  Image img = render_design(d, {std::min(s.w, side), s.h}, p, g, name);
  Image out(side, side);
  draw(out, img, (side - img.width) / 2, (side - img.height) / 2);
  return out;
}

}  // namespace

// age_index follows the enum order: 0 young, 1 adult, 2 elder. Age picks the image size as well as
// shape and colour.
Image paint_alien(int species, int age_index) {
  Age age = static_cast<Age>(age_index);
  Design d;
  alien_body(d, species, age);
  int side = age == Age::young ? kAlienSmall : age == Age::adult ? kAlien : kAlienBlack;
  return render_square(d, side, alien_palette(age, false), alien_glows(age, false), "alien" + std::to_string(species));
}

Image paint_alien_boss() {
  Rng rng(seed_of("alien boss"));
  Design d;
  alien_mothership(d, rng);
  return render_square(d, kBoss, alien_palette(Age::adult, true), alien_glows(Age::adult, true), "alien boss");
}

namespace {

// A translucent energy bubble with a bright rim and a faint honeycomb.
Image bubble(int side, Color c, std::uint32_t seed) {
  Image img(side, side);
  float ctr = side / 2.f, R = side * 0.47f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float dx = x + 0.5f - ctr, dy = y + 0.5f - ctr;
      float r = std::hypot(dx, dy) / R;
      // The edge fade below reaches 0 at exactly r = 1.04, so pixels further out would receive
      // nothing.
      if (r > 1.04f) continue;
      // A narrow bright line peaks at r = 0.985 and falls to about 0.37 by r = 0.96. The sixth
      // power adds a soft glow that is almost nothing at half radius and grows towards the edge; r
      // is capped at 1 there so it does not keep rising in the fringe.
      float rim = std::exp(-std::pow((r - 0.985f) * 40, 2)) + std::pow(std::min(r, 1.f), 6) * 0.5f;
      // Honeycomb from the three line families of a hex grid, bent onto the sphere.
      float z = std::sqrt(std::max(0.f, 1 - r * r));
      // The divisor falls from 1 at the centre to 0.4 at the edge, so the pattern's coordinates
      // run faster there and the cells look foreshortened, as on a ball.
      float u = dx / R / (0.4f + 0.6f * z) * 9, v = dy / R / (0.4f + 0.6f * z) * 9;
      float best = 1;
      for (int k = 0; k < 3; ++k) {
        float a = k * 1.0471976f;
        float q = u * std::cos(a) + v * std::sin(a);
        // q is a whole number on a line of this family, so the distance to the nearest integer is
        // 0 on the line and at most 0.5 between two. The smallest of the three directions, 60
        // degrees apart, decides the brightness.
        best = std::min(best, std::abs(q - std::round(q)));
      }
      float hex = std::exp(-best * best * 300) * 0.35f * (0.5f + 0.5f * noise2(u * 0.5f, v * 0.5f, seed));
      float shine = std::exp(-(std::pow(dx / R + 0.4f, 2) + std::pow(dy / R + 0.45f, 2)) * 18) * 0.5f;
      float v_all = (rim * 0.9f + hex + shine) * (r < 1 ? 1.f : std::max(0.f, 1 - (r - 1) / 0.04f));
      img.light(x, y, mix(c, {1, 1, 1}, std::min(1.f, shine * 1.5f)), v_all * 0.8f);
      // The comparison counts as 1 or 0: a thin tint covers the inside of the bubble, and the
      // fringe gets light alone.
      img.over(x, y, c, 0.06f * (r < 1));
    }
  clamp_premultiplied(img);
  return img;
}

}  // namespace

Image paint_alien_shield() { return bubble(kShield, {0.35f, 1.f, 0.55f}, 11); }

// An n of 1 selects the full spore and other values the drained one. Both share one shape and
// differ in the size and strength of the core light and in colour.
Image paint_alien_bomb(int n) {
  // The spore the mothership throws: full and green on its way down (1), drained and red when
  // it carries stolen energy back (2).
  bool full = n == 1;
  Design d;
  for (int k = 0; k < 5; ++k) {
    float x = -0.1f + 0.05f * k;
    d.part(tentacle({x * 0.6f, 0.6f}, {x, 1}, 0.16f, 0.028f, 0.03f, k * 1.7f, 12), kSkin, 0, kRound, 0.8f);
  }
  d.blob({ellipse({0, 0.42f}, 0.2f, 0.26f), ellipse({0, 0.22f}, 0.12f, 0.14f)}, kPlate, 2, kRound, 1.f);
  for (int k = 0; k < 6; ++k) {
    float a = -2.4f + k * 0.96f;
    // The spike bases sit on an ellipse of 0.18 by 0.23, just inside the body's 0.2 by 0.26, so no
    // gap shows between spike and body.
    Vec2 base{std::cos(a) * 0.18f, 0.42f + std::sin(a) * 0.23f};
    d.part({base + Vec2{-0.02f, 0}, base + Vec2{std::cos(a) * 0.08f, std::sin(a) * 0.08f}, base + Vec2{0.02f, 0}}, kDark, 3, 1.f);
  }
  d.part(ellipse({0, 0.42f}, 0.09f, 0.12f), kEnergy, 5, kRound, 1.2f);
  d.dot({0, 0.42f}, full ? 0.12f : 0.07f, kEnergyGlow, full ? 1.2f : 0.8f, false);
  Palette p = alien_palette(full ? Age::young : Age::elder, false);
  // Replaces the core's base colour alone; its other values stay as alien_palette set them.
  p[kEnergy].base = full ? Color{0.5f, 1.f, 0.3f} : Color{1.f, 0.25f, 0.2f};
  Color g = full ? Color{0.5f, 1.f, 0.3f} : Color{1.f, 0.3f, 0.25f};
  return render_square(d, kAlienBomb, p, {g, g, g, g}, "alien bomb" + std::to_string(n));
}

Image paint_enemy_star() {
  Design d;
  d.part(star_shape({0, 0}, 0.45f, 0.2f, 5), kTrim, 0, kRound, 0.6f);
  d.dot({0, 0}, 0.18f, kEnergyGlow, 0.6f, false);
  Palette p;
  p[kTrim] = {{1.f, 0.8f, 0.2f}, 1.f, 30, 0.2f, 0.03f};
  // The frame is set by hand instead of fitted. A star standing on two points reaches 0.45 up but
  // just 0.45 x cos 36° = 0.36 down, so its centre goes 4 pixels below the middle to look
  // balanced.
  Frame f{{kStarPickup / 2.f, kStarPickup / 2.f + 4}, kStarPickup * 0.95f};
  Relief r = build(d, f, kStarPickup, kStarPickup, kSS);
  Color g{1.f, 0.85f, 0.3f};
  return r.render(p, {g, g, g, g}, 5);
}

// ---- Separatists -------------------------------------------------------------------------------

namespace {

// The rebels' emblem: a ring broken at the top, over a chevron.
void emblem(Design& d, Vec2 c, float r) {
  d.part(annulus(c, r, r, r * 0.38f, 0, 48), kAccent, 9, 1.f);
  // The break is no real hole: a box in the plate colour lies one level above the ring and covers
  // its top.
  d.part(box({c.x, c.y - r * 0.8f}, r * 0.22f, r * 0.35f, 0.f), kPlate, 10, 0.5f);
  d.part({{c.x - r * 0.5f, c.y + r * 0.1f}, {c.x, c.y - r * 0.3f}, {c.x + r * 0.5f, c.y + r * 0.1f},
          {c.x + r * 0.5f, c.y + r * 0.35f}, {c.x, c.y - r * 0.05f}, {c.x - r * 0.5f, c.y + r * 0.35f}},
         kAccent, 10, 0.8f);
}

void separatist(Design& d, int k, Rng& rng) {
  // k = 1..8: interceptor up to battleship. Cut flat, hard-edged, with forward-canted wings.
  float g = 1.f + 0.05f * k;
  Path half = {{0, 0}, {0.04f + 0.005f * k, 0.06f}, {0.08f * g, 0.22f}, {0.1f * g, 0.42f}, {0.16f * g, 0.52f},
               {0.17f * g, 0.8f}, {0.12f * g, 0.96f}, {0, 0.98f}};
  float span = 0.3f + 0.025f * k;
  // The wing tip lies at y 0.37 to 0.44, ahead of the root, which starts at 0.5; that gives the
  // forward cant. The accent strip below repeats the two tip corners, so the shapes must be
  // changed together.
  Path wing = {{0.14f * g, 0.5f}, {span, 0.36f + 0.01f * k}, {span + 0.02f, 0.46f}, {0.17f * g, 0.82f}};
  d.pair(wing, kPlate, 0, 3.f);
  d.pair({{span - 0.06f, 0.4f + 0.01f * k}, {span, 0.36f + 0.01f * k}, {span + 0.02f, 0.46f}, {span - 0.05f, 0.52f}}, kAccent, 1, 1.f);
  if (k >= 3) cannon(d, {span - 0.02f, 0.46f}, 0.16f, 0.014f, true);
  if (k >= 5) d.pair(box({0.22f * g, 0.7f}, 0.05f, 0.14f, 0.01f), kHull2, 1, 3.f);
  // Integer division gives one engine for kinds 1 and 2, two for 3 to 5 and three for 6 to 8. The
  // spread on the next line is 0 for a single engine, which keeps it on the axis.
  int engines = 1 + k / 3;
  engine_bank(d, 0.99f, 0.05f * (engines - 1), engines, 0.05f, 2.8f);
  if (k >= 4) engine(d, {0.22f * g, 0.86f}, 0.035f, true);
  d.hull(half, kHull, 2, 4.f);
  Path armour = {{0, 0.1f}, {0.05f * g, 0.22f}, {0.07f * g, 0.42f}, {0.12f * g, 0.54f}, {0.12f * g, 0.78f}, {0, 0.86f}};
  d.hull(armour, kHull2, 4, 2.5f);
  greebles(d, armour, 0.56f, 0.8f, 2 + 2 * k, 0.02f, 5, rng);
  // Rebel stripes: chevrons pointing back along the hull.
  for (int s = 0; s < 2; ++s) {
    float y = 0.26f + 0.06f * s;
    d.part(mirror_x({{0, y}, {0.08f * g, y + 0.05f}, {0.08f * g, y + 0.075f}, {0, y + 0.025f}}, 0), kAccent, 6, 1.f);
  }
  emblem(d, {0, 0.62f}, 0.055f + 0.003f * k);
  d.part(box({0, 0.16f}, 0.03f, 0.03f, 0.01f), kGlass, 7, 1.5f);
  if (k >= 2) turret(d, {0, 0.44f}, 0.04f, 2, false);
  if (k >= 6) turret(d, {0.12f * g, 0.64f}, 0.035f, 2, true);
  if (k >= 7) turret(d, {0, 0.78f}, 0.04f, 3, false);
  window_row(d, 0.13f * g, 0.56f, 0.8f, 4, 0.006f, true);
}

// Both battle hulls are centred 0.3 from the axis. The citadel's hull sits at z 4, above theirs at
// z 1, and the command dome is stacked on it at z 8 and 10.
void separatist_boss(Design& d, Rng& rng) {
  // A fortress: a central citadel between two battle hulls, bristling with guns.
  for (int side : {-1, 1}) {
    float x = 0.3f * side;
    d.part({{x - 0.1f, 0.25f}, {x, 0.05f}, {x + 0.1f, 0.25f}, {x + 0.11f, 0.85f}, {x + 0.06f, 0.97f}, {x - 0.06f, 0.97f}, {x - 0.11f, 0.85f}},
           kHull2, 1, 4.f);
    d.part(box({x, 0.5f}, 0.06f, 0.3f, 0.01f), kPlate, 3, 2.5f);
    for (int t = 0; t < 3; ++t) turret(d, {x, 0.3f + 0.18f * t}, 0.04f, 2, false);
    engine(d, {x, 1.f}, 0.05f, false, 2.5f);
    d.part(box({x, 0.12f}, 0.1f, 0.02f, 0.f), kAccent, 4, 1.f);
  }
  // The bridges run from x 0.1 to 0.22 at z 0, so their ends disappear under the citadel on one
  // side and the battle hull on the other.
  d.pair({{0.1f, 0.4f}, {0.22f, 0.42f}, {0.22f, 0.7f}, {0.1f, 0.74f}}, kPlate, 0, 2.f);
  Path half = {{0, 0.08f}, {0.08f, 0.14f}, {0.13f, 0.3f}, {0.15f, 0.75f}, {0.1f, 0.95f}, {0, 0.98f}};
  engine_bank(d, 1.f, 0.06f, 3, 0.045f, 2.5f);
  d.hull(half, kHull, 4, 4.f);
  greebles(d, half, 0.35f, 0.9f, 14, 0.022f, 6, rng);
  emblem(d, {0, 0.5f}, 0.09f);
  d.part(box({0, 0.24f}, 0.07f, 0.05f, 0.015f), kHull2, 8, 2.f);
  d.part(ellipse({0, 0.24f}, 0.035f, 0.03f), kGlass, 10, kRound, 1.2f);
  d.dot({0, 0.24f}, 0.025f, kEnergyGlow, 1.f, false);
  cannon(d, {0.05f, 0.14f}, 0.2f, 0.016f, true);
  for (int k = 0; k < 4; ++k) d.pair(box({0.38f, 0.3f + 0.15f * k}, 0.012f, 0.03f, 0.f), kDark, 2, 1.f);
}

Palette separatist_palette(bool wrecked) {
  Palette p;
  p[kHull] = {{0.42f, 0.44f, 0.5f}, 0.4f, 28, 0, 0.07f};
  p[kHull2] = {{0.34f, 0.36f, 0.42f}, 0.4f, 28, 0, 0.07f};
  p[kPlate] = {{0.24f, 0.26f, 0.3f}, 0.3f, 20, 0, 0.1f};
  p[kAccent] = {{1.f, 0.45f, 0.08f}, 0.4f, 30, 0.15f, 0.03f};
  p[kDark] = {{0.1f, 0.1f, 0.12f}, 0.3f, 16, 0, 0.05f};
  p[kGlass] = {{0.95f, 0.2f, 0.12f}, 0.9f, 60, 0.5f, 0};
  p[kEnergy] = {{1.f, 0.5f, 0.1f}, 0.5f, 30, 0.9f, 0};
  // Copied before the wreck changes below, so trim keeps the intact hull colour in both forms.
  p[kTrim] = p[kHull];
  p[kRust] = {{0.07f, 0.05f, 0.04f}, 0.1f, 10, 0, 0.3f};
  if (wrecked) {
    // Darkens the metal and shifts it towards red: the hull's 0.42, 0.44, 0.5 becomes about 0.33,
    // 0.28, 0.30.
    for (int m : {kHull, kHull2, kPlate}) p[m].base = p[m].base * 0.6f + Color{0.08f, 0.02f, 0.f};
    p[kAccent].base = {1.f, 0.2f, 0.05f};
    p[kAccent].emit = 0.5f;
  }
  return p;
}

GlowPalette separatist_glows() { return {Color{1.f, 0.5f, 0.15f}, Color{1.f, 0.75f, 0.4f}, Color{1.f, 0.3f, 0.1f}, Color{1.f, 0.55f, 0.1f}}; }

}  // namespace

namespace {
// The game draws kind k at 0.2 x (15 + k) / 15 of the shorter screen side: 230 to 331 pixels
// on a 1080-wide screen, so the images stay just under that.
int separatist_height(int k) { return 216 + 14 * k; }
}  // namespace

// Builds the whole design just to measure it. Seed, body and height must match those in
// paint_separatist, or the size given here would differ from the picture painted there.
Size separatist_size(int k) {
  Rng rng(seed_of("separatist" + std::to_string(k)));
  Design d;
  separatist(d, k, rng);
  return size_for(d, separatist_height(k));
}

Image paint_separatist(int k) {
  Rng rng(seed_of("separatist" + std::to_string(k)));
  Design d;
  separatist(d, k, rng);
  return render_design(d, size_for(d, separatist_height(k)), separatist_palette(false), separatist_glows(), "separatist");
}

Image paint_separatist_boss(bool wrecked) {
  Rng rng(seed_of("separatist boss"));
  Design d;
  separatist_boss(d, rng);
  // The intact fortress is built first from the same seed in both forms, so the wreck is
  // recognisably the same ship. The damage draws from its own generator and goes on top.
  if (wrecked) {
    // The second form: torn open, burning from within.
    Rng cracks(seed_of("separatist boss wreck"));
    for (int c = 0; c < 10; ++c) {
      Vec2 a{cracks.range(-0.36f, 0.36f), cracks.range(0.15f, 0.9f)};
      Path scorch;
      for (int s = 0; s < 9; ++s) {
        float ang = 6.2831853f * s / 9;
        // Nine corners at random distances between 0.021 and 0.0455 make a ragged blot. It is laid
        // at z 12, over the emblem and the command dome.
        float r = 0.035f * cracks.range(0.6f, 1.3f);
        scorch.push_back(a + Vec2{std::cos(ang) * r, std::sin(ang) * r * 1.3f});
      }
      d.part(scorch, kRust, 12, 1.f);
      Path crack;
      // Runs down and to the right through the blot, with sideways jitter. The same path serves
      // the seam and the glow, so the light sits in the crack.
      for (int s = 0; s < 5; ++s) crack.push_back(a + Vec2{cracks.range(-0.02f, 0.02f) + s * 0.008f, -0.02f + s * 0.012f});
      d.seam(crack, 1.8f, 0.9f);
      d.glow_area(crack, kExtraGlow, 1.2f);
      d.dot(a, 0.012f, kExtraGlow, 1.2f, false);
    }
    d.dot({0, 0.5f}, 0.06f, kExtraGlow, 1.1f, false);
  }
  return render_square(d, kBoss, separatist_palette(wrecked), separatist_glows(), "separatist boss");
}

Image paint_separatist_shield() { return bubble(kShield, {1.f, 0.6f, 0.2f}, 12); }

Image paint_lightning() {
  // A bolt from top to bottom with forks, drawn as light.
  Image img(kLightning.w, kLightning.h);
  Rng rng(seed_of("lightning"));
  Mask core(img.width, img.height), halo(img.width, img.height);
  // A std::function, because a plain lambda cannot call itself by name. Main bolt and forks share
  // one generator, so a fork's draws also change how its parent goes on.
  std::function<void(Vec2, float, float, int)> branch = [&](Vec2 at, float heading, float len, int depth) {
    Path line{at};
    Vec2 p = at;
    int steps = static_cast<int>(len / 14);
    for (int s = 0; s < steps; ++s) {
      heading += rng.range(-0.5f, 0.5f);
      // Holds the heading within 0.8 radians of straight down, so each 14-pixel step descends by
      // at least 9.7 pixels and the bolt cannot turn back up. A fork's random heading is pulled in
      // the same way on its first step.
      heading = std::clamp(heading, 1.57f - 0.8f, 1.57f + 0.8f);
      p = p + Vec2{std::cos(heading), std::sin(heading)} * 14.f;
      p.x = std::clamp(p.x, 14.f, img.width - 14.f);
      line.push_back(p);
      // Ends the recursion: the main bolt is depth 0, its forks 1 and their forks 2, which do not
      // split again. Lengths shrink to 35% each time, so 1000 pixels gives 350 and then about 122.
      if (depth < 2 && rng.chance(0.12f)) branch(p, heading + rng.range(-1.f, 1.f), len * 0.35f, depth + 1);
    }
    stroke(core, line, depth == 0 ? 4.f : 2.5f);
    stroke(halo, line, depth == 0 ? 14.f : 8.f);
  };
  // Starting at y = 8 with a length of the height less 24, even a perfectly straight bolt ends 16
  // pixels above the bottom edge.
  branch({img.width / 2.f, 8}, 1.57f, img.height - 24.f, 0);
  // Only the halo is blurred; the core is added after it and stays sharp in the middle of the
  // glow.
  blur(halo, 6);
  glow(img, halo, {0.45f, 0.6f, 1.f}, 0.9f);
  glow(img, core, {0.95f, 0.97f, 1.f}, 1.2f);
  clamp_premultiplied(img);
  return img;
}

Image paint_rocket(int n) {
  // A rebel missile; the second picture has its warhead armed: a red light and a hotter flame.
  Design d;
  bool armed = n == 2;
  d.pair({{0.06f, 0.6f}, {0.17f, 0.76f}, {0.17f, 0.88f}, {0.06f, 0.82f}}, kAccent, 0, 2.f);
  engine(d, {0, 0.9f}, 0.055f, false, armed ? 4.f : 2.8f);
  d.hull({{0, 0.04f}, {0.045f, 0.12f}, {0.075f, 0.28f}, {0.075f, 0.84f}, {0, 0.86f}}, kHull, 2, kRound, 1.f);
  // The nose cap repeats the body's first points two levels higher and is slightly wider at its
  // base, 0.068 against about 0.064, so it covers the body's edge.
  d.hull({{0, 0.04f}, {0.045f, 0.12f}, {0.068f, 0.22f}, {0, 0.22f}}, kAccent, 4, kRound, 1.f);
  d.part(box({0, 0.48f}, 0.075f, 0.018f, 0.f), kDark, 4, 1.f);
  d.pair({{0.075f, 0.3f}, {0.12f, 0.38f}, {0.075f, 0.4f}}, kAccent, 1, 1.f);
  if (armed) d.dot({0, 0.3f}, 0.025f, kExtraGlow, 1.3f, false);
  // Borrows the warships' palette, then lightens the hull and turns the accents red. The glow list
  // at the end differs in its last colour, the red of the armed light.
  Palette p = separatist_palette(false);
  p[kHull].base = {0.78f, 0.8f, 0.84f};
  p[kAccent].base = {0.9f, 0.2f, 0.1f};
  Color g{1.f, 0.6f, 0.2f};
  return render_design(d, kRocket, p, {g, g, g, Color{1.f, 0.1f, 0.05f}}, "rocket");
}

}  // namespace vxa
