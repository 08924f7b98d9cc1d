// The headless driver around a start-up that only starts the timers the game runs most often
// (200 ms, 1 s, 60 s) and draws nothing: what one simulated hour of frames costs by itself.
#include "runtime/backend.h"
#include "runtime/timers.h"

namespace {

long ticks = 0;

void startup() {
  vx::rt::every(200, [] { ++ticks; });
  vx::rt::every(1000, [] { ++ticks; });
  vx::rt::every(60000, [] { ++ticks; });
}

}  // namespace

int main(int argc, char** argv) { return vx::rt::run_headless(argc, argv, startup); }
