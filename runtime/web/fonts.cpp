// The font files of the browser build: DejaVu Sans, packed with the assets.
#include "runtime/media.h"

namespace vx::rt {

FontFiles find_font_files() { return {"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"}; }

void release_font_lookup() {}

}  // namespace vx::rt
