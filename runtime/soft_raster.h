// Internal: the software rasteriser the headless backend draws with, into an ARGB8888 surface.
//
// Every shape of the display list is an affine image of a rectangle (sprites, texts, filled
// boxes, outline strips, line segments), so one scanline routine draws them all: for each row
// it solves where the rectangle's texel coordinates are inside, then walks that span with fixed
// point steps, nearest texel, blended over the target. Sources are premultiplied copies made
// once per picture, so a pixel costs a few packed multiplies; an opaque source drawn plainly
// (a background) is only copied. SDL's own software renderer rotates and scales by making a new
// surface per call, several times slower.
//
// A pixel comes out the same whatever the clip: the texel coordinates of a span are stepped from
// its unclipped start, so a frame drawn in pieces (damage.h) equals the frame drawn whole.
// Targets are ARGB8888 or XRGB8888 (the same bytes; every pixel written is opaque).
#pragma once

#include <SDL.h>

#include "runtime/geometry.h"

namespace vx::rt {

// A copy of an ARGB8888 surface with its colours multiplied by its alpha (the caller frees it).
SDL_Surface* premultiplied_copy(const SDL_Surface* src);
// Whether every pixel of an ARGB8888 surface has full alpha.
bool fully_opaque(const SDL_Surface* src);

// Draws src (ARGB8888, premultiplied; opaque when fully_opaque) stretched over box, an
// own-coordinate rectangle that m maps to the target, tinted by tint and faded by alpha, inside
// clip.
void soft_image(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* src, bool opaque, const Affine& m,
                const Bounds& box, Color tint, double alpha);
// Fills box mapped by m with colour c faded by alpha, inside clip.
void soft_fill(SDL_Surface* target, const SDL_Rect& clip, const Affine& m, const Bounds& box, Color c, double alpha);

}  // namespace vx::rt
