// The game's side of the executable: the start-up run that builds the screen and starts every
// timer and handler. The runtime calls it once, before the first frame; when it returns the
// game lives only in callbacks.
#pragma once

namespace vx {

void run_startup();

}  // namespace vx
