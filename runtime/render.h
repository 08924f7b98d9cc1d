// Drawing the display list, shared by both backends. One walk of the tree lists what is drawn,
// back to front, for one of two rasters: SDL's accelerated renderer (a window on a GPU) or the
// software rasteriser (soft_raster.h) into an ARGB8888 or XRGB8888 surface (headless
// screenshots, and windows without a GPU).
//
// A frame need not be drawn whole: against the last frame drawn on the same target (damage.h),
// only the rectangles where something changed are cleared and drawn again, with exactly the
// pixels a whole frame would have there; a frame in which nothing changed draws nothing.
//
// Images and texts are decoded or rendered to surfaces once; the GPU raster makes one texture
// of each, again only when a text changes. Only one SDL renderer is drawn to at a time; call
// release_renderer before destroying it.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

namespace vx::rt {

// Clears and draws the stage, then the alert layer, for the current screen size, when anything
// on the screen changed since the last frame drawn by this call; false when it drew nothing. (A
// GPU's back buffers are not kept, so what it draws is whole.) No present.
bool render_frame_if_changed(SDL_Renderer* renderer);
// The whole frame into a surface of the screen's size, with the software rasteriser.
void render_frame_to(SDL_Surface* target);
// Draws into target, which shows the last frame drawn by this call, only where the screen
// changed, and returns those rectangles (none: nothing changed). Another target than the last,
// a new size or a target whose pixels something else drew is drawn whole.
std::vector<SDL_Rect> render_changes_to(SDL_Surface* target);
// The next frame drawn through the damage is drawn whole (its target was drawn on elsewhere).
void forget_drawn_frame();
// Frees every texture made for the SDL renderer in use.
void release_renderer();

// The off-screen surface of the screen's size (made again when the size changes).
SDL_Surface* software_surface();
void close_software_surface();

// Frees every texture, picture and the off-screen surface (end of a run; before the images and
// fonts they were made from go).
void clear_render_caches();

// Draws the current frame in software and writes it as a PNG of the screen's size. Empty on
// success, otherwise what went wrong.
std::string save_screenshot(const std::string& file);

}  // namespace vx::rt
