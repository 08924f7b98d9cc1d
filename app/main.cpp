// The one executable: the window game, or with --headless the driver.
#include <cstring>

#include "app/game_entry.h"
#include "runtime/backend.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) return vx::rt::run_headless(argc, argv, vx::run_startup);
  return vx::rt::run_window(argc, argv, vx::run_startup);
}
