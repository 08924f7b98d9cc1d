// Sprite designs: a body described as parts, nozzles, lights and seams in its own units, built
// into a Relief (relief.h) at any pixel size. Ships, separatists, turrets and stations share it.
#pragma once

#include <initializer_list>
#include <vector>

#include "tools/assets/noise.h"
#include "tools/assets/paint.h"
#include "tools/assets/relief.h"

namespace vxa {

// Material slots shared by every palette of designed bodies.
enum Mat : int {
  kHull = 1,     // main metal
  kPlate = 2,    // secondary plating
  kAccent = 3,   // the family's paint
  kDark = 4,     // housings, intakes, barrels
  kGlass = 5,    // canopies, windows
  kEnergy = 6,   // glowing cores and crystals
  kTrim = 7,     // bright trim metal
  kHull2 = 8,    // alternate hull panels
  kRust = 9,     // patched, weathered plates
  kSnow = 10,    // festive snow caps
  kSkin = 11,    // organic skin
};

// Glow slots.
enum GlowSlot : int { kEngineGlow = 0, kWindowGlow = 1, kEnergyGlow = 2, kExtraGlow = 3 };

struct Design {
  struct Part {
    std::vector<Path> outlines;  // one body: their union is lit as a single surface
    int mat;
    float z;      // base height, design-independent pixels
    float bevel;  // final pixels
    float dome;
  };
  struct Nozzle {
    Vec2 at;
    float r;       // design units
    float length;  // plume length, design units
    Vec2 dir;
  };
  struct Dot {
    Vec2 at;
    float r;  // design units
    int slot;
    float intensity;
  };
  struct Line {
    Path pts;
    float width;  // final pixels
    float strength;
  };
  struct Glow {
    Path outline;
    int slot;
    float intensity;
  };
  std::vector<Part> parts;
  std::vector<Nozzle> nozzles;
  std::vector<Dot> dots;
  std::vector<Line> seams;
  std::vector<Glow> glows;

  void part(Path p, int mat, float z, float bevel, float dome = 1);
  // One organic body from several overlapping outlines, rounded as a whole.
  void blob(std::vector<Path> outlines, int mat, float z, float bevel, float dome = 1);
  // A part on the right (x > 0) and its mirror image on the left.
  void pair(const Path& right, int mat, float z, float bevel, float dome = 1);
  // A body symmetric about x = 0 from its right half, listed nose to tail.
  void hull(const Path& right_half, int mat, float z, float bevel, float dome = 1);
  void nozzle(Vec2 at, float r, float length, bool mirrored, Vec2 dir = {0, 1});
  void dot(Vec2 at, float r, int slot, float intensity, bool mirrored);
  void seam(Path pts, float width, float strength = 0.45f, bool mirrored = false);
  void glow_area(Path p, int slot, float intensity, bool mirrored = false);

  // Extent in design units, the reach of plumes included.
  float min_x() const;
  float max_x() const;
  float min_y() const;
  float max_y() const;
};

Path mirrored(const Path& p);  // x -> -x, order reversed so the winding stays the same

// Design units to final pixels.
struct Frame {
  Vec2 origin;
  float scale;
  Vec2 operator()(Vec2 p) const { return {origin.x + p.x * scale, origin.y + p.y * scale}; }
};

Relief build(const Design& d, Frame f, int width, int height, int ss);

// The frame that fits a design into an image of size s with a small margin, and the width an
// image of the given height needs for the design.
Frame frame_for(const Design& d, Size s);
Size size_for(const Design& d, int height);

// ---- Pieces kit: what every designed body is made of (design units, noses up) ---------------

// Bevels as fractions of a part's half-thickness (see Relief::add).
constexpr float kRound = -0.9f;  // rounded bodies: hulls, pods, domes
constexpr float kFlat = -0.6f;   // plates and wings, with a low dome

Path capsule(Vec2 c, float hw, float hh);
Path box(Vec2 c, float hw, float hh, float r = 0.004f);
float width_at(const Path& half, float y);  // half-width of a right-half profile at y
void engine(Design& d, Vec2 at, float r, bool mirror, float plume = 3.f);  // a bell and its exhaust
void engine_bank(Design& d, float y, float half_span, int count, float r, float plume = 3.f);
void canopy(Design& d, Vec2 c, float rx, float ry);
void window_row(Design& d, float x, float y0, float y1, int n, float r, bool mirror);
void turret(Design& d, Vec2 c, float r, int barrels, bool mirror);  // round, barrels up
void cannon(Design& d, Vec2 base, float len, float w, bool mirror);  // mount and a thick barrel
void seams_across(Design& d, const Path& half, std::initializer_list<float> ys, float inset = 0.8f);
// Small raised panels scattered symmetrically over a hull.
void greebles(Design& d, const Path& half, float y0, float y1, int n, float size, float z, Rng& rng);

}  // namespace vxa
