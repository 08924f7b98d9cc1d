// Which raster the window draws with: SDL's accelerated renderer on a GPU, or the game's own
// software rasteriser presented straight to the window.
//
// Design decisions:
// - A GL that is itself a software rasteriser (Mesa's llvmpipe, softpipe, swrast) calls itself
//   accelerated but costs more CPU than the game's own rasteriser and keeps threads of its own
//   busy; so does SDL's software renderer, which uploads through GL as well. `auto` therefore
//   takes the GPU path only for a hardware GL.
// - What GL the display gives is asked in a child process, before the game opens its own
//   display connection, so that the game never makes a GL context when it draws in software.
// - VEXILON_GL_RENDERER, when set, stands for the child's answer (tests; a machine whose GL
//   misreports itself). SDL_RENDER_DRIVER=software asks for software drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/options.h"

namespace vx::rt {

struct RendererChoice {
  bool soft = true;    // the game's own rasteriser
  std::string reason;  // why, for the console line
};

// Whether a GL_RENDERER string names a software rasteriser.
bool is_software_gl(std::string_view gl_renderer);

// The choice when it does not depend on the GL: the request, SDL's video driver (SDL_VIDEODRIVER,
// empty when unset) and SDL's render driver hint (SDL_RENDER_DRIVER).
std::optional<RendererChoice> choice_without_gl(RendererRequest request, std::string_view video_driver,
                                                std::string_view render_driver);
// The choice from what is known: the request, SDL's video driver (SDL_VIDEODRIVER, empty when
// unset), SDL's render driver hint (SDL_RENDER_DRIVER) and what the GL says it is (none when no
// GL context could be made).
RendererChoice decide_renderer(RendererRequest request, std::string_view video_driver,
                               std::string_view render_driver, const std::optional<std::string>& gl_renderer);

// The GL_RENDERER of the display, from a child process; none when it has no GL.
std::optional<std::string> probe_gl_renderer();

// decide_renderer for this process's environment, probing only when the answer depends on it.
// Call before SDL_Init.
RendererChoice choose_renderer(RendererRequest request);

}  // namespace vx::rt
