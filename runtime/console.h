// The game's console: one line of text per call, no levels, no format. It goes to stderr, so
// under the headless driver it never mixes with the driver's answers on stdout.
#pragma once

#include <string>

namespace vx::rt {

void console(const std::string& line);

}  // namespace vx::rt
