// Drawing the display list, shared by both backends. One walk of the tree draws through one of
// two rasters: SDL's accelerated renderer (the window) or the software rasteriser
// (soft_raster.h) into an ARGB8888 surface (headless screenshots, and windows without a GPU).
//
// Images and texts are decoded or rendered to surfaces once; the GPU raster makes one texture
// of each, again only when a text changes. Only one SDL renderer is drawn to at a time; call
// release_renderer before destroying it.
#pragma once

#include <string>

#include <SDL.h>

namespace vx::rt {

// Clears and draws the stage, then the alert layer, for the current screen size. No present.
void render_frame(SDL_Renderer* renderer);
// The same into an ARGB8888 surface of the screen's size, with the software rasteriser.
void render_frame_to(SDL_Surface* target);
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
