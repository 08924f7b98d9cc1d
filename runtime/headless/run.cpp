// `vexilon --headless`: options, services on the simulated clock, the game's start-up, then the
// driver on stdin and stdout.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <istream>
#include <ostream>

#include <ext/stdio_filebuf.h>

#include "runtime/audio.h"
#include "runtime/assets.h"
#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/frame.h"
#include "runtime/headless/headless.h"
#include "runtime/options.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

int today_day_of_year() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_yday + 1;
}

// The answers keep the real stdout; anything else written to stdout (a stray printf of the
// game) goes to stderr, so it can never break the one-line-per-command protocol.
int take_stdout_for_answers() {
  std::fflush(stdout);
  int answers = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return answers;
}

}  // namespace

int run_headless(int argc, char** argv, StartupFn startup) {
  RunOptions options;
  options.headless = true;
  std::string error = parse_options(args_of(argc, argv), options);
  if (!error.empty()) {
    std::fprintf(stderr, "vexilon: %s\n%s", error.c_str(), usage());
    return 2;
  }
  use_simulated_clock(options.wall_clock.value_or(static_cast<double>(std::time(nullptr))),
                      options.day_of_year.value_or(today_day_of_year()));
  error = apply_service_options(options);
  if (!error.empty()) {
    std::fprintf(stderr, "vexilon: %s\n", error.c_str());
    return 1;
  }
  init_audio(AudioBackend::recorder, asset_root());
  set_url_opener(nullptr);
  register_builtin_commands();
  int answers = take_stdout_for_answers();
  run_startup_once(startup);
  __gnu_cxx::stdio_filebuf<char> buffer(answers, std::ios::out);
  std::ostream out(&buffer);
  // A buffered stdin that can tell how much input is already waiting (std::cin, kept in step
  // with C's stdio, cannot).
  __gnu_cxx::stdio_filebuf<char> commands(STDIN_FILENO, std::ios::in);
  std::istream in(&commands);
  run_driver(in, out);
  shutdown_audio();
  shutdown_runtime();
  return 0;
}

}  // namespace vx::rt
