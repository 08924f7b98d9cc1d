// Lit sprites: a height field built part by part, shaded by one light from the upper left.
//
// Design decisions:
// - A body is painted part after part (painter's order). Each part raises a rounded bevel from
//   its outline inwards, so hulls, plates and domes read as solid objects at any size.
// - A part names its colours by material slots; the colours of the slots come only at rendering,
//   so one built relief renders in several palettes (the plain and the recoloured ship sets).
// - Everything is drawn at a supersampled size and averaged down at the end (anti-aliasing).
// - Glows (engines, windows, energy) live in a separate light layer that may reach beyond the
//   body; they are added after shading and keep their own colours per palette slot.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/assets/paint.h"

namespace vxa {

constexpr int kMaterialSlots = 12;

struct Material {
  Color base{0.7f, 0.7f, 0.75f};
  float specular = 0.35f;  // strength of the highlight
  float shininess = 28;    // tightness of the highlight
  float emit = 0;          // 0 lit normally .. 1 glows on its own
  float grain = 0.05f;     // strength of the surface mottling
};
using Palette = std::array<Material, kMaterialSlots>;

// Glow slots: the palette maps each slot to a colour when rendering.
constexpr int kGlowSlots = 4;
using GlowPalette = std::array<Color, kGlowSlots>;

class Relief {
 public:
  Relief(int width, int height, int supersample);

  int width() const { return w_; }    // supersampled size
  int height() const { return h_; }
  int ss() const { return ss_; }
  Mask new_mask() const { return Mask(w_, h_); }

  // Paints a part: material slot (1..11), base height, bevel width in pixels (a negative bevel
  // is that fraction of the part's own half-thickness, for fully rounded bodies), dome (slope).
  // `area` may name the box the part lies in, to spare a scan of the whole mask.
  void add(const Mask& part, int material, float z, float bevel, float dome = 1.f, bool shadow = true,
           Box area = {});
  // Darkens thin lines over the existing body (panel seams); strength 0..1.
  void seam(const Mask& line, float strength);
  // Light of a glow slot over a mask, added after shading.
  void glow(const Mask& m, int slot, float intensity);
  void glow_radial(Vec2 c, float r, int slot, float intensity, float falloff = 2);
  // An exhaust flame from a nozzle at c going down (or any direction): length, width at base.
  void plume(Vec2 c, float width, float length, int slot, float intensity, Vec2 dir = {0, 1});

  const Mask& silhouette() const { return sil_; }
  const std::vector<std::uint8_t>& materials() const { return mat_; }

  // Shades with the palette, adds glows and averages down to the final size.
  Image render(const Palette& pal, const GlowPalette& glows, std::uint32_t grain_seed,
               float outline = 1.2f) const;

 private:
  int w_, h_, ss_;
  std::vector<float> height_;
  std::vector<float> shade_;
  std::vector<std::uint8_t> mat_;
  Mask sil_;
  std::array<std::vector<float>, kGlowSlots> glow_;
  mutable std::vector<float> edge_;  // distance to the silhouette's edge, made at the first render
};

}  // namespace vxa
