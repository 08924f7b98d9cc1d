// Drawing the display list through an SDL renderer, shared by the window (accelerated renderer)
// and the headless backend (software renderer on an off-screen surface, for screenshots only).
//
// Textures are cached per renderer: one per image file (or image and mask pair), one per text
// object, made again only when the text changes. Only one renderer is drawn to at a time; call
// release_renderer before destroying it.
#pragma once

#include <string>

#include <SDL.h>

namespace vx::rt {

// Clears and draws the stage, then the alert layer, sized to the current screen. No present.
void render_frame(SDL_Renderer* renderer);
// Frees every texture cached for the renderer in use.
void release_renderer();

// Draws the current frame with the software renderer and writes it as a PNG of the screen's
// size. Empty on success, otherwise what went wrong.
std::string save_screenshot(const std::string& file);
// The off-screen surface and its software renderer, made (again) for the current screen size;
// benchmarks draw into it.
SDL_Renderer* software_renderer();
SDL_Surface* software_surface();
void close_software_renderer();

}  // namespace vx::rt
