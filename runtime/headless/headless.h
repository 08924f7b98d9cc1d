// The headless backend's pieces, exposed for the driver's own tests.
#pragma once

#include <istream>
#include <ostream>

namespace vx::rt {

// Puts the driver's built-in commands and the runtime's paths (global.W, global.H, global.VH)
// into the driver registry (driver.h).
void register_builtin_commands();

// Runs frames on the simulated clock until loop time reaches now + ms: one frame at every
// 1000/30 ms step of the frame grid, and one at the end time when it falls between two steps.
void advance_simulated(double ms);

// Reads commands until end of input or `quit`, writing one JSON line for each.
void run_driver(std::istream& in, std::ostream& out);

}  // namespace vx::rt
