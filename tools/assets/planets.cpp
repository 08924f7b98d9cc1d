// Planets and asteroids: lit spheres shaded from 3-D noise on their surface, so no two of the
// 39 planets look alike and none has a seam; asteroids are lumpy rocks lit the same way.
//
// Planets 34..39 are the bank planets: gilded worlds with city lights on their night side.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/painters.h"

namespace vxa {

namespace {

// Turns a planet or asteroid number into a finished picture, with every choice drawn from
// generators seeded by that number's name, so the same number repeats the same picture. For
// planets, planet_of picks the world, paint_planet builds a normal for each disc pixel, spin
// carries it into the planet's own frame, and surface answers with colour, gloss and glow, which
// are then lit. Rings are split in two, one half laid down before the disc and one after it.
// Asteroids skip the world table and light a noisy outline directly, sharing the crater profile
// and the light direction.
struct V3 {
  float x, y, z;
};
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not have zero length, because the division has no guard.
V3 normalized(V3 a) { return a * (1.f / std::sqrt(dot(a, a))); }

// Smoothstep: 0 up to e0, 1 from e1 on, with flat ends so blends show no crease. The two edges
// must differ. For example smooth(0, 0.06, 0.03) has t = 0.5 and returns 0.5.
float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Points from the surface towards the light: up and left, since y runs down, and out of the image
// towards the viewer. The halo in paint_planet repeats the x and y numbers by hand, so change both
// together.
const V3 kLight = normalized({-0.62f, -0.5f, 0.6f});

enum class World { rocky, ocean, gas, desert, ice, lava, jungle, ringed, toxic, moon, storm, crystal, bank };

struct Planet {
  World world;
  // Base seed of the surface noise; paint_planet also seeds its crater, turn and ring draws with
  // it.
  std::uint32_t seed;
  float hue;       // turns of hue shift for the world's palette
  float tilt;      // axial tilt, radians
  bool rings;
  Color atmosphere;
  float haze;      // strength of the atmosphere's rim
};

// The centre is a unit vector and r is an angle in radians, as craters_at compares it with the arc
// between two directions.
struct Crater {
  V3 at;
  float r;
};

Color shift(Color c, float turns) {
  // Rotates the colour about the grey axis: a cheap hue shift that keeps brightness.
  float a = turns * 6.2831853f, cs = std::cos(a), sn = std::sin(a);
  // This is 1/√3, which makes the axis a unit vector. A third of a turn takes pure red to pure
  // green; the sum of the channels holds until the final clamp cuts something off.
  float k = 0.57735f;
  V3 v{c.r, c.g, c.b}, axis{k, k, k};
  V3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
  V3 r = v * cs + cross * sn + axis * (dot(axis, v) * (1 - cs));
  return {std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f), std::clamp(r.z, 0.f, 1.f)};
}

// What the surface looks like at p (unit sphere): albedo, how much it shines, how much it glows.
struct Surface {
  Color albedo;
  float gloss = 0;
  Color emission{0, 0, 0};
  Color night{0, 0, 0};  // lights seen only on the dark side
};

// Sums a height over all craters, so overlapping ones add up. Distance d is counted in crater
// radii: the centre gives about -0.35, the rim at d = 0.95 about +0.22, and the outer slope falls
// from 0.15 to 0 at d = 1.25.
float craters_at(V3 p, const std::vector<Crater>& cs) {
  float v = 0;
  for (const Crater& c : cs) {
    // The clamp keeps rounding from pushing the dot product past 1, where acos would return NaN.
    float d = std::acos(std::clamp(dot(p, c.at), -1.f, 1.f)) / c.r;
    if (d < 1.25f) v += d < 1 ? -0.35f * (1 - d * d) + 0.25f * std::exp(-std::pow((d - 0.95f) * 8, 2))
                              : 0.15f * (1.25f - d) / 0.25f;
  }
  return v;
}

// Expects p as a unit vector in the planet's own frame, with y along its axis. Only the rocky,
// moon and desert worlds read the craters.
Surface surface(const Planet& pl, V3 p, const std::vector<Crater>& craters) {
  std::uint32_t s = pl.seed;
  // Each noise field passes its own k, which gives it a separate seed. Reusing a k would make two
  // fields follow each other, and changing one redraws the planets that use it.
  auto n3 = [&](float f, int oct, std::uint32_t k) { return fbm3(p.x * f, p.y * f, p.z * f, oct, s + k); };
  float lat = p.y;
  switch (pl.world) {
    case World::rocky:
    case World::moon: {
      float h = n3(2.5f, 5, 1) + craters_at(p, craters);
      Color lo = pl.world == World::moon ? Color{0.35f, 0.35f, 0.37f} : shift({0.42f, 0.3f, 0.22f}, pl.hue);
      Color hi = pl.world == World::moon ? Color{0.75f, 0.74f, 0.72f} : shift({0.72f, 0.6f, 0.48f}, pl.hue);
      return {mix(lo, hi, std::clamp(0.5f + h, 0.f, 1.f))};
    }
    case World::desert: {
      float warp = n3(2.f, 4, 2);
      float dunes = 0.5f + 0.5f * std::sin((p.x * 0.6f + p.z * 0.8f) * 28 + warp * 6);
      float h = n3(1.5f, 4, 3);
      Color base = mix(shift({0.75f, 0.45f, 0.2f}, pl.hue), shift({0.95f, 0.78f, 0.5f}, pl.hue), 0.5f + h);
      return {base * (0.88f + 0.12f * dunes) + Color{0.05f, 0.04f, 0.02f} * craters_at(p, craters)};
    }
    case World::ocean:
    case World::jungle: {
      // The offset moves the sea level: where the noise is 0, a jungle gets h = 0.12, above the
      // shore at 0.05, and an ocean gets -0.02 and stays water.
      float h = n3(1.8f, 6, 4) + (pl.world == World::jungle ? 0.12f : -0.02f);
      float cloud = smooth(0.05f, 0.45f, n3(3.f, 5, 5) + 0.1f);
      Color sea = mix(shift({0.02f, 0.12f, 0.35f}, pl.hue), shift({0.05f, 0.35f, 0.6f}, pl.hue), smooth(-0.4f, 0.05f, h));
      Color land = h > 0.3f ? Color{0.5f, 0.42f, 0.3f} : mix(shift({0.12f, 0.42f, 0.12f}, pl.hue), Color{0.5f, 0.45f, 0.25f}, smooth(0.05f, 0.35f, h));
      bool is_land = h > 0.05f;
      Color c = is_land ? land : sea;
      if (std::abs(lat) > 0.82f - 0.1f * n3(4.f, 3, 6)) c = {0.92f, 0.95f, 0.98f};
      c = mix(c, {0.95f, 0.97f, 1.f}, cloud * 0.85f);
      return {c, is_land ? 0.f : 0.6f * (1 - cloud)};
    }
    case World::ice: {
      // The absolute value turns the places where noise crosses zero into thin lines; below 0.06
      // they blend towards the deep blue.
      float cracks = std::abs(n3(3.f, 4, 7));
      float h = n3(2.f, 4, 8);
      Color c = mix({0.75f, 0.88f, 0.95f}, {0.97f, 0.99f, 1.f}, 0.5f + h);
      c = mix(shift({0.15f, 0.35f, 0.6f}, pl.hue), c, smooth(0.0f, 0.06f, cracks));
      return {c, 0.35f};
    }
    case World::lava: {
      float cracks = std::abs(n3(2.5f, 5, 9));
      float h = n3(1.5f, 4, 10);
      Color rock = mix({0.08f, 0.06f, 0.06f}, {0.25f, 0.2f, 0.18f}, 0.5f + h);
      // Hot is 1 on a crack's centre line and 0 once the noise is 0.07 away from zero, so the same
      // value tints the rock and drives the glow.
      float hot = 1 - smooth(0.0f, 0.07f, cracks);
      Surface out{mix(rock, {0.6f, 0.2f, 0.05f}, hot * 0.5f)};
      // Only 0.3 of the hue shift is used, so a hue of 0.66 turns the glow by about 0.2 of a
      // circle and it stays nearer to its fiery base.
      out.emission = shift({1.f, 0.45f, 0.08f}, pl.hue * 0.3f) * (hot * 1.1f);
      return out;
    }
    case World::gas:
    case World::ringed:
    case World::bank: {
      float turb = n3(2.2f, 5, 11);
      // The same turbulence bends both the broad and the fine stripes, so they waver together.
      float band = std::sin(lat * (pl.world == World::bank ? 18.f : 11.f) + turb * 3.5f);
      float fine = std::sin(lat * 37 + turb * 6);
      Color a, b;
      if (pl.world == World::bank) {
        a = shift({0.55f, 0.38f, 0.1f}, pl.hue);
        b = shift({1.f, 0.86f, 0.45f}, pl.hue);
      } else if (pl.world == World::ringed) {
        a = shift({0.62f, 0.5f, 0.35f}, pl.hue);
        b = shift({0.93f, 0.86f, 0.7f}, pl.hue);
      } else {
        a = shift({0.6f, 0.3f, 0.18f}, pl.hue);
        b = shift({0.95f, 0.8f, 0.62f}, pl.hue);
      }
      // The weights 0.35 and 0.15 add up to 0.5, which keeps the blend within 0..1.
      Color c = mix(a, b, 0.5f + 0.35f * band + 0.15f * fine);
      // One great storm oval in the southern bands.
      V3 eye = normalized({0.35f, 0.35f, 0.85f});
      float d = std::hypot((p.x - eye.x) * 1.f, (p.y - eye.y) * 2.2f) + 0.0f * p.z;
      // The distance looks at x and y only, so the dot test is needed to keep a second oval off
      // the far side. Scaling y by 2.2 makes the spot 0.22 wide but only 0.1 high, measured from
      // its centre.
      if (dot(p, eye) > 0.7f && d < 0.22f) c = mix(c, shift({0.8f, 0.35f, 0.2f}, pl.hue), (1 - d / 0.22f) * 0.8f);
      Surface out{c, pl.world == World::bank ? 0.5f : 0.1f};
      if (pl.world == World::bank) {
        // City grids: lights in a lattice of streets, only where the bands run dark.
        float gx = std::abs(std::sin(p.x * 60)) * std::abs(std::sin(p.z * 60 + p.y * 20));
        // Both sines must be near their peak to pass 0.85, which leaves separate dots; the second
        // factor is a noise patch that leaves some regions unlit.
        float city = smooth(0.85f, 0.97f, gx) * smooth(0.1f, 0.4f, n3(3.f, 3, 12) + 0.2f);
        out.night = Color{1.f, 0.8f, 0.4f} * (city * 1.4f);
      }
      return out;
    }
    case World::toxic: {
      V3 q = p * 2.f;
      // Two noise fields push the lookup point of a third one sideways, which draws the bands out
      // into swirls.
      float w1 = fbm3(q.x, q.y, q.z, 4, s + 13), w2 = fbm3(q.x + 5, q.y, q.z, 4, s + 14);
      float v = fbm3(q.x + w1 * 1.5f, q.y + w2 * 1.5f, q.z, 5, s + 15);
      return {mix(shift({0.35f, 0.55f, 0.08f}, pl.hue), shift({0.9f, 0.95f, 0.4f}, pl.hue), 0.5f + v)};
    }
    case World::storm: {
      // A vortex: bands twisted around an eye facing the viewer.
      float ang = std::atan2(p.y, p.x), rad = std::hypot(p.x, p.y);
      // The factor on ang must stay a whole number: atan2 jumps by a full turn at the negative x
      // axis, and only then does the sine meet itself there without a seam.
      float swirl = std::sin(ang * 3 + rad * 14 + n3(2.f, 4, 16) * 3);
      Color c = mix(shift({0.15f, 0.3f, 0.7f}, pl.hue), {0.9f, 0.95f, 1.f}, 0.5f + 0.4f * swirl);
      return {mix({0.05f, 0.1f, 0.3f}, c, smooth(0.05f, 0.2f, rad))};
    }
    case World::crystal: {
      // Facets: the noise is quantised, so the surface breaks into flat, glinting planes.
      float v = n3(2.2f, 3, 17);
      // Steps of one seventh: v = 0.2 gives 1.4, floored to 1, so the facet value is 0.143.
      float facet = std::floor(v * 7) / 7;
      Color c = mix(shift({0.35f, 0.15f, 0.55f}, pl.hue), shift({0.85f, 0.6f, 1.f}, pl.hue), 0.5f + facet);
      Surface out{c, 0.9f};
      // The glow sits where v * 7 is within 0.03 of a whole number, which is exactly where facet
      // jumps, so the edges between planes light up.
      out.emission = shift({0.6f, 0.3f, 1.f}, pl.hue) * (0.25f * (1 - smooth(0.f, 0.03f, std::abs(v * 7 - std::round(v * 7)))));
      return out;
    }
  }
  return {};
}

// Both steps are pure rotations, so the length is kept. The turn leaves y alone, so latitude
// depends on the tilt only.
V3 spin(V3 n, float tilt, float turn) {
  // Tilt about the view axis, then a quarter-view turn about the planet's own axis.
  float ct = std::cos(tilt), st = std::sin(tilt);
  V3 a{n.x * ct - n.y * st, n.x * st + n.y * ct, n.z};
  float cr = std::cos(turn), sr = std::sin(turn);
  return {a.x * cr + a.z * sr, a.y, -a.x * sr + a.z * cr};
}

Planet planet_of(int i) {
  static const World cycle[12] = {World::rocky, World::ocean,  World::gas,   World::desert, World::ice,  World::lava,
                                  World::jungle, World::ringed, World::toxic, World::moon,   World::storm, World::crystal};
  Rng rng(seed_of("planet" + std::to_string(i)));
  Planet p;
  p.world = i >= 34 ? World::bank : cycle[(i - 1) % 12];
  // The order of draws is part of the result: an extra draw before this one or between the later
  // ones changes every planet after it in the sequence of values. Bank planets skip the hue draw.
  p.seed = rng.seed32();
  int round = (i - 1) / 12;
  // Bank planets stay in gilded colours, from red gold to green gold.
  static const float bank_hue[6] = {0.f, -0.04f, 0.06f, -0.08f, 0.1f, 0.03f};
  p.hue = i >= 34 ? bank_hue[i - 34] : round * 0.33f + rng.range(-0.05f, 0.05f);
  p.tilt = rng.range(-0.5f, 0.5f);
  p.rings = p.world == World::ringed || (i >= 34 && i % 2 == 0) || (p.world == World::gas && round == 1);
  switch (p.world) {
    case World::ocean:
    case World::jungle: p.atmosphere = {0.4f, 0.7f, 1.f}, p.haze = 0.9f; break;
    case World::toxic: p.atmosphere = {0.7f, 1.f, 0.3f}, p.haze = 0.8f; break;
    case World::lava: p.atmosphere = {1.f, 0.45f, 0.15f}, p.haze = 0.6f; break;
    case World::ice: p.atmosphere = {0.7f, 0.9f, 1.f}, p.haze = 0.6f; break;
    case World::crystal: p.atmosphere = {0.8f, 0.5f, 1.f}, p.haze = 0.6f; break;
    case World::bank: p.atmosphere = {1.f, 0.85f, 0.5f}, p.haze = 0.7f; break;
    case World::moon:
    case World::rocky: p.atmosphere = {0.8f, 0.75f, 0.7f}, p.haze = 0.15f; break;
    default: p.atmosphere = {0.95f, 0.85f, 0.7f}, p.haze = 0.5f; break;
  }
  // The rim follows the surface hue by half; bank planets keep their gold.
  if (p.world != World::bank) p.atmosphere = shift(p.atmosphere, p.hue * 0.5f);
  return p;
}

}  // namespace

Image paint_planet(int i) {
  Planet pl = planet_of(i);
  int s = kPlanet;
  float c = s / 2.f;
  // Ringed planets are drawn smaller to leave room for the rings. Without rings R is about 107.5,
  // and the halo at 1.12 R ends near 120 of the 128 pixels available.
  float R = s * (pl.rings ? 0.3f : 0.42f);
  Rng rng(pl.seed);
  std::vector<Crater> craters;
  // Craters are drawn from rng before turn and the ring tilt, so changing a count also changes how
  // that world is turned.
  int crater_count = (pl.world == World::moon) ? 40 : (pl.world == World::rocky || pl.world == World::desert) ? 18 : 0;
  for (int k = 0; k < crater_count; ++k)
    craters.push_back({normalized({rng.range(-1, 1), rng.range(-1, 1), rng.range(-1, 1)}), rng.range(0.05f, 0.22f)});
  float turn = rng.range(0, 6.2831853f);
  float ring_tilt = 0.28f + rng.range(0, 0.12f);
  Color ring_a = pl.world == World::bank ? Color{1.f, 0.85f, 0.45f} : shift({0.85f, 0.78f, 0.62f}, pl.hue);
  Image img(s, s);
  // Returns a premultiplied ring colour, or nothing outside the ring or on the other half. The
  // front half is ry > 0, the lower one, and ry = 0 counts as back, so no point is painted twice.
  auto ring = [&](float x, float y, bool front) -> Rgba {
    if (!pl.rings) return {};
    // Ring plane seen at a slant: a point's distance from the centre in that plane.
    float ct = std::cos(pl.tilt * 0.5f), st = std::sin(pl.tilt * 0.5f);
    float rx = (x - c) * ct + (y - c) * st, ry = -(x - c) * st + (y - c) * ct;
    if ((ry > 0) != front) return {};
    // Dividing by ring_tilt undoes the squash, giving the distance in planet radii. With a ring
    // tilt of 0.3, a point 0.48 R below the centre has d = 1.6, where the dark gap begins.
    float d = std::hypot(rx, ry / ring_tilt) / R;
    if (d < 1.3f || d > 2.05f) return {};
    float bands = 0.7f + 0.3f * std::sin(d * 16 + fbm2(d * 6, 0.5f, 3, pl.seed) * 2.5f);
    float fine = 0.85f + 0.15f * std::sin(d * 90);
    float gap = smooth(1.6f, 1.62f, d) * (1 - smooth(1.68f, 1.7f, d));
    float a = bands * fine * (1 - 0.85f * gap) * smooth(1.3f, 1.36f, d) * (1 - smooth(1.96f, 2.05f, d)) * 0.92f;
    Color col = ring_a * (0.75f + 0.35f * bands);
    return {col.r * a, col.g * a, col.b * a, a};
  };
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      Rgba back = ring(px, py, false);
      // Must come first: the halo and the disc then cover the far half of the ring, while the
      // front half goes over them at the end.
      img.at(x, y) = back;
      float dx = (px - c) / R, dy = (py - c) / R;
      float r2 = dx * dx + dy * dy;
      float r = std::sqrt(r2);
      // Atmosphere halo beyond the limb, brighter on the lit side.
      if (r >= 1 && r < 1.12f) {
        float lit = std::clamp(0.4f + 0.6f * (-dx * 0.62f - dy * 0.5f) / r, 0.f, 1.f);
        float h = std::pow(1 - (r - 1) / 0.12f, 2.5f) * pl.haze * lit * 0.7f;
        img.light(x, y, pl.atmosphere, h);
      }
      // The limit lies a little past the limb so that edge can fade out; it reaches 0 half a pixel
      // beyond R.
      if (r < 1.02f) {
        float edge = std::clamp((1.f - r) * R + 0.5f, 0.f, 1.f);  // anti-aliased limb
        // Past the limb r2 is held at 1, so z becomes 0 instead of the root of a negative number.
        V3 n{dx, dy, std::sqrt(std::max(0.f, 1 - std::min(r2, 1.f)))};
        // Only the texture lookup uses the turned q. Lighting keeps n, so the lit side stays the
        // same whatever the tilt and turn.
        V3 q = spin(n, pl.tilt, turn);
        Surface sf = surface(pl, q, craters);
        float lambert = dot(n, kLight);
        // Starts at -0.12, slightly behind the terminator, which gives a soft twilight band
        // instead of a hard line.
        float day = smooth(-0.12f, 0.3f, lambert);
        // Halfway between the light and the viewer, who looks along z; the highlight peaks where
        // the normal meets it.
        V3 h = normalized(kLight + V3{0, 0, 1});
        float spec = std::pow(std::max(0.f, dot(n, h)), 40) * sf.gloss * day;
        Color col = sf.albedo * (0.04f + 1.05f * day * (0.35f + 0.65f * std::max(0.f, lambert))) + Color{1, 1, 1} * spec;
        // Lava and crystal glow keeps 60% in full day, while city lights vanish there completely.
        col = col + sf.emission * (0.6f + 0.4f * (1 - day)) + sf.night * (1 - day);
        // Zero at the centre, where n.z is 1, and equal to haze at the limb; the cap of 0.85 lets
        // some surface through even with a haze of 0.9.
        float fres = std::pow(1 - n.z, 3.f) * pl.haze;
        col = mix(col, pl.atmosphere * (0.3f + 0.9f * day), std::clamp(fres, 0.f, 0.85f));
        img.over(x, y, col, edge);
      }
      Rgba front = ring(px, py, true);
      if (front.a > 0) {
        Rgba& p = img.at(x, y);
        // Source-over for premultiplied colours: the ring is added as it is and only the pixel
        // below is scaled.
        p = {p.r * (1 - front.a) + front.r, p.g * (1 - front.a) + front.g, p.b * (1 - front.a) + front.b,
             p.a * (1 - front.a) + front.a};
      }
    }
  // Needed because light and highlights are added up: a white albedo in full light already reaches
  // 1.09 before any shine.
  clamp_premultiplied(img);
  return img;
}

std::string planet_kind(int i) {
  // Indexed by the value of World, so the names must keep the order of that enum.
  static const char* names[] = {"rocky",  "ocean",  "gas giant", "desert", "ice",   "lava",        "jungle",
                                "ringed", "toxic",  "moon",      "storm",  "crystal", "bank planet"};
  Planet p = planet_of(i);
  std::string n = names[static_cast<int>(p.world)];
  // A ringed world already says so in its name; planet 15 becomes "gas giant, ringed".
  if (p.rings && p.world != World::ringed) n += ", ringed";
  return n;
}

Image paint_asteroid(int k) {
  int s = kAsteroid;
  Image img(s, s);
  std::uint32_t seed = static_cast<std::uint32_t>(seed_of("asteroid" + std::to_string(k)));
  float c = s / 2.f;
  // Each rock: a squashed, turned blob with its outline pushed about by noise.
  float sx = k == 2 ? 0.62f : k == 3 ? 0.8f : 0.9f, sy = k == 2 ? 0.95f : k == 3 ? 0.9f : 0.85f;
  float angular = k == 3 ? 1.f : 0.f;
  Rng rng(seed);
  std::vector<Crater> craters;
  // The z range starts at 0.2, so every crater centre lies on the side facing the viewer.
  for (int n = 0; n < 9; ++n)
    craters.push_back({normalized({rng.range(-1, 1), rng.range(-1, 1), rng.range(0.2f, 1)}), rng.range(0.1f, 0.3f)});
  auto radius = [&](float a) {
    // Sampling the noise along a circle closes the outline, as the angles -π and π land on the
    // same point.
    float n = fbm2(std::cos(a) * 1.5f + 3, std::sin(a) * 1.5f + 3, 3, seed) * 0.45f;
    // Snaps most of the noise to sixths for a chipped outline: 0.2 becomes 0.8 / 6 + 0.04, about
    // 0.173.
    if (angular > 0) n = std::round(n * 6) / 6 * 0.8f + n * 0.2f;
    return 0.78f + n;
  };
  const int ss = 3;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float cover = 0;
      Color acc{0, 0, 0};
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          float px = x + (i + 0.5f) / ss, py = y + (j + 0.5f) / ss;
          float dx = (px - c) / (c * sx), dy = (py - c) / (c * sy);
          float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
          float edge = radius(a);
          if (r >= edge) continue;
          float rr = r / edge;
          // The floor of 0.02 keeps the normal from lying fully edge-on at the outline.
          V3 n = normalized({dx / edge, dy / edge, std::sqrt(std::max(0.02f, 1 - rr * rr))});
          // Bumps tilt the normal; craters dent it.
          float e = 0.08f;
          // The three samples must share seed and octaves, since their differences over e are the
          // slope that tilts the normal.
          float h0 = fbm3(n.x * 3, n.y * 3, n.z * 3, 4, seed + 1);
          float hx = fbm3(n.x * 3 + e, n.y * 3, n.z * 3, 4, seed + 1);
          float hy = fbm3(n.x * 3, n.y * 3 + e, n.z * 3, 4, seed + 1);
          float cr = craters_at(n, craters);
          n = normalized(n + V3{-(hx - h0) / e * 0.35f, -(hy - h0) / e * 0.35f, 0});
          float lit = std::max(0.f, dot(n, kLight));
          // Crater height acts through the colour here: a bowl's -0.35 lowers the blend by 0.28.
          Color base = mix({0.3f, 0.26f, 0.22f}, {0.58f, 0.52f, 0.45f}, std::clamp(0.5f + h0 + cr * 0.8f, 0.f, 1.f));
          acc = acc + base * (0.12f + 1.1f * lit);
          cover += 1;
        }
      // Colour is averaged over the covered samples only and coverage goes into the opacity, so 5
      // hits of 9 give full colour at 0.56 and the edge does not darken.
      if (cover > 0) img.over(x, y, acc * (1.f / cover), cover / (ss * ss));
    }
  return img;
}

}  // namespace vxa
