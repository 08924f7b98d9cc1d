// Buttons and marks: white glyphs on dark glass discs for the side buttons (white so the game
// can tint them red when a setting is off), the card marks, and the achievement medals.
//
// The two social buttons are our own marks: a speech bubble with "f" and one with "vk".
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assets/design.h"
#include "tools/assets/noise.h"
#include "tools/assets/painters.h"
#include "tools/assets/relief.h"

namespace vxa {

namespace {

// Draws the flat button glyphs, the gold star and the achievement medals. A glyph is built as
// coverage masks by Pens working at kSS times the final size; shapes are added, cut out of one
// another, then painted in white over an optional glass disc and scaled down. The star and the
// medal rims take the Design and Relief path instead. Medals combine a noise background, that
// rendered rim and an emblem, which is a picture from another painter or the crossed slashes made
// here.
constexpr int kSS = 2;

// Glyphs are drawn in units of the image side (0..1) onto a supersampled mask.
struct Pen {
  Mask m;
  float s;
  explicit Pen(int side) : m(side * kSS, side * kSS), s(static_cast<float>(side * kSS)) {}
  Vec2 p(float x, float y) const { return {x * s, y * s}; }
  Path path(std::initializer_list<Vec2> pts) const {
    Path q;
    for (Vec2 v : pts) q.push_back(p(v.x, v.y));
    return q;
  }
  void poly(std::initializer_list<Vec2> pts) { fill(m, path(pts)); }
  // Takes outlines from ellipse, star_shape and the like when they were made in unit coordinates.
  // A path already in pixels would be scaled twice here.
  void poly(const Path& unit) {
    Path q;
    for (Vec2 v : unit) q.push_back(p(v.x, v.y));
    fill(m, q);
  }
  void line(std::initializer_list<Vec2> pts, float w) { stroke(m, path(pts), w * s); }
  // Strokes 33 points from a0 to a1. As y points down, angles grow clockwise: 0 is right and 1.57
  // is down, so -0.8 to 0.8 bulges to the right, as the sound waves do.
  void arc(Vec2 c, float r, float a0, float a1, float w) {
    Path q;
    for (int i = 0; i <= 32; ++i) {
      float a = a0 + (a1 - a0) * i / 32;
      q.push_back(p(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    stroke(m, q, w * s);
  }
  void disc(Vec2 c, float r) { fill_circle(m, p(c.x, c.y), r * s); }
  void rect(Vec2 c, float hw, float hh, float r) { fill(m, rounded_rect(p(c.x, c.y), hw * s, hh * s, r * s)); }
};

// Removes one pen's ink from another (letters cut out of a bubble).
void knock_out(Mask& m, const Mask& cut_by) {
  for (size_t i = 0; i < m.v.size(); ++i) m.v[i] *= 1 - cut_by.v[i];
}

// Paints back to front at the large size, disc, rim, shadow and glyph, and scales down last so the
// edges come out smooth.
Image plate_with(const Mask& glyph, int side, bool with_plate) {
  int S = side * kSS;
  Image img(S, S);
  float c = S / 2.f;
  if (with_plate) {
    Mask disc(S, S), rim(S, S);
    fill_circle(disc, {c, c}, S * 0.46f);
    Path ring = ellipse({c, c}, S * 0.46f, S * 0.46f, 96);
    stroke(rim, ring, S * 0.028f, true);
    paint(img, disc, [&](int, int y) { return mix(Color{0.14f, 0.19f, 0.3f}, Color{0.04f, 0.06f, 0.11f}, y / static_cast<float>(S)); }, 0.68f);
    paint(img, rim, {0.86f, 0.9f, 0.97f}, 0.9f);
  }
  // A soft shadow below the glyph keeps it readable on light backgrounds too.
  Mask shadow(S, S);
  // The shadow is the glyph moved right and down by 1/48 of the size, for example 4 pixels at S =
  // 192, and then blurred.
  int off = S / 48;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) shadow.at(x, y) = glyph.get(x - off, y - off);
  blur(shadow, S / 64.f);
  paint(img, shadow, {0, 0, 0}, 0.55f);
  paint(img, glyph, [&](int, int y) { return mix(Color{1, 1, 1}, Color{0.86f, 0.9f, 0.95f}, y / static_cast<float>(S)); });
  return downsample(img, kSS);
}

// Converts two opposite corners into the centre and half sizes that rounded_rect expects.
Path bubble_outline(float x0, float y0, float x1, float y1) {
  return rounded_rect({(x0 + x1) / 2, (y0 + y1) / 2}, (x1 - x0) / 2, (y1 - y0) / 2, 0.1f, 10);
}

// A rounded speech bubble with its tail at the lower left, in image units. The tail is a
// second polygon: fills are even-odd, so one outline could not hold both.
void bubble(Pen& pen, float x0, float y0, float x1, float y1) {
  pen.poly(bubble_outline(x0, y0, x1, y1));
  // The tail starts 0.03 above the bubble's lower edge, so the two fills overlap and no line shows
  // between them.
  pen.poly({{x0 + 0.09f, y1 - 0.03f}, {x0 + 0.03f, y1 + 0.12f}, {x0 + 0.23f, y1 - 0.03f}});
}

// Picks the drawing by name and returns its large mask. An unknown name gives an empty mask, which
// paint_mark would show as a bare disc.
Mask glyph(const std::string& name, int side) {
  Pen g(side);
  if (name == "sound1") {
    g.rect({0.31f, 0.5f}, 0.05f, 0.085f, 0.01f);
    g.poly({{0.34f, 0.42f}, {0.48f, 0.3f}, {0.48f, 0.7f}, {0.34f, 0.58f}});
    g.arc({0.5f, 0.5f}, 0.1f, -0.8f, 0.8f, 0.045f);
    g.arc({0.5f, 0.5f}, 0.19f, -0.85f, 0.85f, 0.045f);
  } else if (name == "sound2") {
    Path h1 = ellipse({0.37f, 0.66f}, 0.075f, 0.055f, 40, -0.4f), h2 = ellipse({0.63f, 0.6f}, 0.075f, 0.055f, 40, -0.4f);
    g.poly(h1);
    g.poly(h2);
    g.line({{0.435f, 0.65f}, {0.435f, 0.31f}}, 0.04f);
    g.line({{0.695f, 0.59f}, {0.695f, 0.25f}}, 0.04f);
    g.poly({{0.415f, 0.28f}, {0.715f, 0.22f}, {0.715f, 0.31f}, {0.415f, 0.37f}});
  } else if (name == "battery") {
    Pen inner(side);
    g.rect({0.47f, 0.5f}, 0.22f, 0.14f, 0.03f);
    inner.rect({0.47f, 0.5f}, 0.185f, 0.105f, 0.015f);
    // Leaves the case as a frame. The charge cells go in afterwards, as this cut would have erased
    // them.
    knock_out(g.m, inner.m);
    g.rect({0.72f, 0.5f}, 0.03f, 0.06f, 0.01f);
    for (int k = 0; k < 3; ++k) g.rect({0.36f + 0.11f * k, 0.5f}, 0.04f, 0.075f, 0.008f);
  } else if (name == "fb" || name == "vk") {
    bubble(g, 0.2f, 0.22f, 0.8f, 0.68f);
    Pen letters(side);
    if (name == "fb") {
      letters.line({{0.5f, 0.63f}, {0.5f, 0.39f}}, 0.07f);
      letters.arc({0.58f, 0.39f}, 0.08f, 3.1415f, 4.9f, 0.07f);
      letters.line({{0.42f, 0.46f}, {0.6f, 0.46f}}, 0.06f);
    } else {
      letters.line({{0.3f, 0.36f}, {0.38f, 0.56f}, {0.46f, 0.36f}}, 0.055f);
      letters.line({{0.54f, 0.32f}, {0.54f, 0.57f}}, 0.055f);
      letters.line({{0.69f, 0.37f}, {0.55f, 0.48f}, {0.7f, 0.57f}}, 0.055f);
    }
    knock_out(g.m, letters.m);
  } else if (name == "chat") {
    Pen back(side), hole(side);
    back.poly(bubble_outline(0.36f, 0.2f, 0.82f, 0.52f));
    hole.poly(bubble_outline(0.39f, 0.23f, 0.79f, 0.49f));
    knock_out(back.m, hole.m);
    // The rear bubble's outline is finished first and copied into the result, ready for the front
    // bubble to be set into it.
    for (size_t i = 0; i < g.m.v.size(); ++i) g.m.v[i] = back.m.v[i];
    Pen front(side), dots(side);
    bubble(front, 0.18f, 0.36f, 0.64f, 0.7f);
    for (int k = 0; k < 3; ++k) dots.disc({0.29f + 0.12f * k, 0.53f}, 0.035f);
    knock_out(front.m, dots.m);
    Pen gap(side);
    // Larger than the front bubble by 0.03 on all sides. Cutting it from the rear outline leaves a
    // clear margin, so the two bubbles do not run together.
    gap.poly(bubble_outline(0.15f, 0.33f, 0.67f, 0.73f));
    knock_out(g.m, gap.m);
    // The maximum joins the masks without letting coverage rise above 1 where they overlap.
    for (size_t i = 0; i < g.m.v.size(); ++i) g.m.v[i] = std::max(g.m.v[i], front.m.v[i]);
  } else if (name == "hide") {
    g.line({{0.33f, 0.3f}, {0.52f, 0.5f}, {0.33f, 0.7f}}, 0.075f);
    g.line({{0.52f, 0.3f}, {0.71f, 0.5f}, {0.52f, 0.7f}}, 0.075f);
  } else if (name == "ship") {
    Pen cut(side);
    g.poly({{0.5f, 0.16f}, {0.58f, 0.3f}, {0.6f, 0.56f}, {0.74f, 0.7f}, {0.74f, 0.8f}, {0.58f, 0.74f}, {0.55f, 0.82f},
            {0.45f, 0.82f}, {0.42f, 0.74f}, {0.26f, 0.8f}, {0.26f, 0.7f}, {0.4f, 0.56f}, {0.42f, 0.3f}});
    cut.disc({0.5f, 0.42f}, 0.045f);
    knock_out(g.m, cut.m);
  } else if (name == "planet") {
    Pen ring(side), behind(side);
    g.disc({0.5f, 0.5f}, 0.2f);
    Path r_out = ellipse({0.5f, 0.5f}, 0.36f, 0.11f, 96, -0.35f);
    Path ring_px;
    for (Vec2 v : r_out) ring_px.push_back(ring.p(v.x, v.y));
    stroke(ring.m, ring_px, 0.045f * ring.s, true);
    // The far half of the ring hides behind the planet; a dark gap separates the near half.
    Pen gapm(side);
    stroke(gapm.m, ring_px, 0.1f * ring.s, true);
    Pen upper(side);
    // The sloping edge drops 0.35 over the width and passes close to the planet's centre, nearly
    // along the ring's tilt, so it splits the ring into a far upper and a near lower half.
    upper.poly({{0.f, 0.f}, {1.f, 0.f}, {1.f, 0.32f}, {0.f, 0.67f}});
    for (size_t i = 0; i < g.m.v.size(); ++i) {
      float near_half = 1 - upper.m.v[i];
      // On the near half a band wider than the ring is cut from the planet first, which leaves the
      // dark gap on both sides of the ring.
      g.m.v[i] *= 1 - gapm.m.v[i] * near_half;
      // Near pixels keep the whole ring; far ones lose it wherever the planet has ink. This reads
      // the planet after the gap was cut, so the order of the two lines matters.
      float ring_v = ring.m.v[i] * (near_half > 0.5f ? 1.f : 1 - g.m.v[i]);
      g.m.v[i] = std::max(g.m.v[i], ring_v);
    }
  } else if (name == "laboratory") {
    Pen cut(side);
    g.rect({0.5f, 0.27f}, 0.08f, 0.02f, 0.01f);
    g.poly({{0.45f, 0.27f}, {0.55f, 0.27f}, {0.55f, 0.44f}, {0.72f, 0.74f}, {0.7f, 0.8f}, {0.3f, 0.8f}, {0.28f, 0.74f}, {0.45f, 0.44f}});
    cut.poly({{0.48f, 0.32f}, {0.52f, 0.32f}, {0.52f, 0.46f}, {0.6f, 0.6f}, {0.4f, 0.6f}, {0.48f, 0.46f}});
    knock_out(g.m, cut.m);
    // These bubbles are drawn after the flask was hollowed out, so they stay visible in the empty
    // part.
    g.disc({0.46f, 0.5f}, 0.015f);
    g.disc({0.53f, 0.55f}, 0.012f);
  } else if (name == "craft") {
    // A hammer and a wrench, crossed.
    Pen cut(side);
    g.line({{0.3f, 0.72f}, {0.62f, 0.36f}}, 0.07f);
    g.poly(transform(rounded_rect({0, 0}, 0.13f, 0.055f, 0.015f, 4), {0.63f, 0.33f}, 1, -0.85f));
    g.line({{0.7f, 0.72f}, {0.42f, 0.38f}}, 0.065f);
    g.disc({0.38f, 0.33f}, 0.1f);
    cut.poly(transform(rounded_rect({0, 0}, 0.035f, 0.09f, 0.01f, 4), {0.35f, 0.29f}, 1, -0.7f));
    knock_out(g.m, cut.m);
  } else if (name == "clan") {
    Pen cut(side);
    g.poly({{0.5f, 0.2f}, {0.74f, 0.28f}, {0.72f, 0.55f}, {0.5f, 0.8f}, {0.28f, 0.55f}, {0.26f, 0.28f}});
    cut.poly(star_shape({0.5f, 0.47f}, 0.14f, 0.06f, 5));
    knock_out(g.m, cut.m);
  } else if (name == "settings") {
    Pen cut(side);
    Path gear;
    for (int k = 0; k < 32; ++k) {
      float a = 6.2831853f * k / 32;
      // Dividing by two before the test keeps pairs of points at one radius, which gives flat
      // teeth: points 0 and 1 at 0.29, 2 and 3 at 0.22. The 32 points make eight teeth.
      float r = (k / 2) % 2 ? 0.22f : 0.29f;
      gear.push_back({0.5f + r * std::cos(a + 0.1f), 0.5f + r * std::sin(a + 0.1f)});
    }
    g.poly(gear);
    cut.disc({0.5f, 0.5f}, 0.09f);
    knock_out(g.m, cut.m);
  } else if (name == "littlestar") {
    g.poly(star_shape({0.5f, 0.53f}, 0.42f, 0.18f, 5));
  } else if (name == "question") {
    g.arc({0.5f, 0.4f}, 0.12f, 3.5f, 7.4f, 0.07f);
    g.line({{0.56f, 0.5f}, {0.5f, 0.55f}, {0.5f, 0.62f}}, 0.07f);
    g.disc({0.5f, 0.74f}, 0.045f);
  } else if (name == "cross") {
    g.line({{0.34f, 0.34f}, {0.66f, 0.66f}}, 0.085f);
    g.line({{0.66f, 0.34f}, {0.34f, 0.66f}}, 0.085f);
  } else if (name == "back") {
    g.line({{0.72f, 0.5f}, {0.36f, 0.5f}}, 0.08f);
    g.poly({{0.26f, 0.5f}, {0.46f, 0.3f}, {0.46f, 0.7f}});
  } else if (name == "enter") {
    // A paper dart flying right: send.
    Pen cut(side);
    g.poly({{0.22f, 0.48f}, {0.78f, 0.28f}, {0.56f, 0.76f}, {0.47f, 0.57f}});
    cut.line({{0.47f, 0.57f}, {0.74f, 0.32f}}, 0.035f);
    knock_out(g.m, cut.m);
  }
  return g.m;
}

}  // namespace

// The gold star is rendered as a relief and returned early; other names go through glyph and
// plate_with. The little star is the one mark without a disc.
Image paint_mark(const std::string& name) {
  if (name == "star") {
    // The star of the star research: gold and lit, not a flat glyph.
    Design d;
    d.part(star_shape({0, 0}, 0.46f, 0.2f, 5), kTrim, 0, kRound, 0.7f);
    Palette p;
    p[kTrim] = {{1.f, 0.78f, 0.2f}, 1.1f, 30, 0.1f, 0.03f};
    Relief r = build(d, {{kMark / 2.f, kMark / 2.f + 3}, kMark * 0.95f}, kMark, kMark, kSS);
    Color g{1.f, 0.85f, 0.3f};
    return r.render(p, {g, g, g, g}, 3);
  }
  Mask m = glyph(name, kMark);
  bool plate = name != "littlestar";
  Image img = plate_with(m, kMark, plate);
  if (name == "cross") {
    // The wipe and destroy mark is red so it is never mistaken for a close button.
    for (Rgba& p : img.px) {
      float white = std::min(p.r, std::min(p.g, p.b));
      // Measures how far a pixel is from white at its own opacity. The white glyph gives about 0
      // and stays white, while the dark glass turns red: an alpha of 0.68 with a darkest channel
      // near 0.1 gives a tint of about 0.52 and adds 0.37 to red. Capping red at alpha keeps the
      // premultiplied colour valid.
      float tint = std::max(0.f, p.a - white) * 0.9f;
      p.r = std::min(p.a, p.r + tint * 0.7f);
    }
  }
  return img;
}

// ---- Achievement medals ------------------------------------------------------------------------

namespace {

// Builds the medal from the back: an opaque card tinted with a quarter of the field colour, star
// specks, the rendered rim and disc, and last the emblem. The seed drives both the background
// noise and the specks.
Image medal(Color field, const Image& emblem, std::uint32_t seed) {
  int s = kAchievement;
  Image img(s, s);
  Rng rng(seed);
  // A starry card behind the medal (the image is opaque).
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float v = fbm2(x / 90.f, y / 90.f, 4, seed);
      Color c = mix({0.02f, 0.03f, 0.07f}, field * 0.25f, std::clamp(0.4f + v, 0.f, 1.f));
      img.at(x, y) = {c.r, c.g, c.b, 1};
    }
  for (int k = 0; k < 70; ++k) img.light(rng.below(s), rng.below(s), {1, 1, 1}, rng.range(0.2f, 0.8f));
  Design d;
  d.part(annulus({0, 0}, 0.47f, 0.47f, 0.07f, 0, 120), kTrim, 2, kRound, 1.f);
  d.part(ellipse({0, 0}, 0.4f, 0.4f, 120), kAccent, 0, kRound, 0.3f);
  for (int k = 0; k < 12; ++k) {
    float a = 6.2831853f * k / 12;
    // The rivets sit at radius 0.435, the middle of a rim that runs from 0.47 in to 0.40, where
    // the coloured disc begins.
    d.part(ellipse({0.435f * std::cos(a), 0.435f * std::sin(a)}, 0.018f, 0.018f, 16), kPlate, 4, 1.f);
  }
  Palette p;
  p[kTrim] = {{0.95f, 0.76f, 0.3f}, 1.f, 35, 0, 0.04f};
  p[kPlate] = {{1.f, 0.9f, 0.6f}, 1.f, 35, 0, 0};
  p[kAccent] = {field, 0.3f, 15, 0, 0.12f};
  // The frame puts the design's origin at the image centre and makes one unit the full side, so
  // the rim's radius of 0.47 stays just inside the picture.
  Relief r = build(d, {{s / 2.f, s / 2.f}, static_cast<float>(s)}, s, s, kSS);
  Image m = r.render(p, {Color{1, 1, 1}, Color{1, 1, 1}, Color{1, 1, 1}, Color{1, 1, 1}}, seed);
  draw(img, m, 0, 0);
  Image e = fit(emblem, static_cast<int>(s * 0.6f), static_cast<int>(s * 0.6f));
  // Centres by the fitted picture's own width and height, as an emblem that is not square need not
  // fill both.
  draw(img, e, (s - e.width) / 2, (s - e.height) / 2);
  return img;
}

Image slashes() {
  // Two crossing blade trails and a throwing star: the mark of the one who lets no ship pass.
  int s = 256;
  Image img(s, s);
  Mask dark(s, s), light(s, s);
  Path a, b;
  for (int i = 0; i <= 24; ++i) {
    float t = i / 24.f;
    // One trail rises from (30, 210) to (226, 40) and the other falls from (30, 50) to (226, 220).
    // The sine lifts both by 30 pixels at mid-length, so they bow the same way and cross a little
    // left of the centre.
    a.push_back({30 + 196 * t, 210 - 170 * t - 30 * std::sin(t * 3.14f)});
    b.push_back({30 + 196 * t, 50 + 170 * t - 30 * std::sin(t * 3.14f)});
  }
  // A 26-pixel dark stroke lies under a 9-pixel light one, leaving a dark border of 8.5 pixels on
  // either side of the blade.
  stroke(dark, a, 26);
  stroke(light, a, 9);
  stroke(dark, b, 26);
  stroke(light, b, 9);
  paint(img, dark, {0.02f, 0.02f, 0.03f}, 0.95f);
  paint(img, light, {1, 1, 1});
  Mask star(s, s);
  fill(star, star_shape({128, 128}, 46, 14, 4, 0.4f));
  Mask hole(s, s);
  fill_circle(hole, {128, 128}, 9);
  knock_out(star, hole);
  paint(img, star, {0.78f, 0.82f, 0.9f});
  return img;
}

}  // namespace

// Four keys have a field colour and a picture of their own; other keys get the slashes on violet.
// The key is part of the seed, so cards differ in their stars.
Image paint_achievement(const std::string& key) {
  std::uint32_t seed = static_cast<std::uint32_t>(seed_of("achievement " + key));
  if (key == "pirate") return medal({0.55f, 0.06f, 0.05f}, ship_image(41), seed);
  if (key == "trader") return medal({0.05f, 0.4f, 0.38f}, paint_planet(34), seed);
  if (key == "bomber") return medal({0.7f, 0.32f, 0.05f}, paint_craft(9), seed);
  if (key == "defencer") return medal({0.08f, 0.22f, 0.6f}, paint_craft(35), seed);
  return medal({0.25f, 0.08f, 0.4f}, slashes(), seed);
}

}  // namespace vxa
