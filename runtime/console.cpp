/*
 * Writes each line unchanged to stderr and ends it with a newline.
 */
#include "runtime/console.h"

#include <cstdio>

namespace vx::rt {

void console(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace vx::rt
