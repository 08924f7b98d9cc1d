// The headless backend's pieces, exposed for the driver's own tests.
#pragma once

#include <istream>
#include <ostream>

namespace vx::rt {

// The most simulated time one command runs (`advance`, `hold`): a day, about 2.6 million
// frames. Longer spans take several commands, so every line is answered in bounded time.
inline constexpr double max_advance_ms = 86'400'000;
// Lowers that limit for this process (a fuzz target keeps each input quick); 0 restores it.
void limit_advance_ms(double ms);

// Puts the driver's built-in commands and the runtime's paths (global.W, global.H, global.VH)
// into the driver registry (driver.h).
void register_builtin_commands();

// Runs frames on the simulated clock until loop time reaches now + ms: one frame at every
// 1000/30 ms step of the frame grid, and one at the end time when it falls between two steps.
void advance_simulated(double ms);

// Reads commands until end of input or `quit`, writing one JSON line for each. The answers are
// flushed whenever no further input is waiting, so commands sent together are answered in one
// write.
void run_driver(std::istream& in, std::ostream& out);

}  // namespace vx::rt
