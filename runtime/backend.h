// The two ways the game runs. Both parse the command line (options.h), set up the services,
// run the game's start-up once and then loop; they return the process's exit status.
#pragma once

namespace vx::rt {

using StartupFn = void (*)();

// A window (SDL2), 30 frames per second on the real clock. Exits 1 when no display opens.
int run_window(int argc, char** argv, StartupFn startup);

// No window and no audio device, on the simulated clock; commands on stdin, one JSON answer a
// line on stdout (docs/driver.md).
int run_headless(int argc, char** argv, StartupFn startup);

}  // namespace vx::rt
