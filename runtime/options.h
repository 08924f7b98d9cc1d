// The command-line options of the game, shared by the window and the headless driver, and the
// one place that hands them to the services.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/system.h"

namespace vx::rt {

// What the window draws with (--renderer): chosen by what the display's GL is, the GPU through
// SDL's accelerated renderer, or the game's own software rasteriser.
enum class RendererRequest { automatic, gpu, soft };

struct RunOptions {
  bool headless = false;                 // --headless
  std::string assets;                    // --assets DIR
  std::string data;                      // --data DIR
  std::string settings;                  // --settings FILE
  std::optional<unsigned long long> seed;  // --seed N
  std::string locale;                    // --locale NAME (headless default en_US)
  double width = 540, height = 960;      // --screen WxH
  std::optional<DisplayInches> inches;   // --inches W H
  bool simulator = false;                // --simulator
  std::string platform;                  // --platform NAME
  std::optional<double> wall_clock;      // --wall-clock UNIX
  std::optional<int> day_of_year;        // --date YYYY-MM-DD, as the day of that year
  RendererRequest renderer = RendererRequest::automatic;  // --renderer auto|gpu|soft (window)
};

// Parses argv; an empty string on success, otherwise what is wrong with the command line.
std::string parse_options(const std::vector<std::string>& args, RunOptions& out);
std::vector<std::string> args_of(int argc, char** argv);  // argv[1..]

// Day of the year (1..366) of a YYYY-MM-DD date; none when it is not a real date.
std::optional<int> day_of_year_of(const std::string& date);

// Asset root, documents directory, settings, seed and system information from the options.
// Empty on success, otherwise a message to show before exiting (the documents directory could
// not be made).
std::string apply_service_options(const RunOptions& options);

const char* usage();

}  // namespace vx::rt
