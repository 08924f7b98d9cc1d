/*
 * Turns command-line words into a RunOptions and hands the result to the runtime's services.
 * parse_options looks each option up in a static table, whose entry gives the number of values to
 * take and a function that checks and stores them; the first failure ends parsing with a message.
 * apply_service_options expects the filled structure and passes it on in a fixed order, stopping
 * early if the documents directory fails. Both report success as an empty string.
 */
#include "runtime/options.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

#include "runtime/assets.h"
#include "runtime/device.h"
#include "runtime/files.h"
#include "runtime/random.h"
#include "runtime/settings.h"

namespace vx::rt {
namespace {

// The number must use up the whole text: "1.5" passes, while "1.5x", "+5" and an empty string
// fail. std::from_chars ignores the locale, so the decimal sign is a point everywhere.
bool to_number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool parse_renderer(const std::string& s, RunOptions& o) {
  static const std::map<std::string, RendererRequest> names = {
      {"auto", RendererRequest::automatic}, {"gpu", RendererRequest::gpu}, {"soft", RendererRequest::soft}};
  auto it = names.find(s);
  if (it == names.end()) return false;
  o.renderer = it->second;
  return true;
}

bool parse_screen(const std::string& s, RunOptions& o) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  double w = 0, h = 0;
  // Splitting at the first x turns "540x960" into 540 and 960. The size is stored only after both
  // halves pass, so a refused value leaves the earlier one in place.
  if (!to_number(s.substr(0, x), w) || !to_number(s.substr(x + 1), h) || w < 1 || h < 1) return false;
  o.width = w;
  o.height = h;
  return true;
}

// One option: how many values it takes and what it does with them (false: bad value).
struct Option {
  int values;
  std::function<bool(const std::vector<std::string>& v, RunOptions& o)> apply;
};

const std::map<std::string, Option>& option_table() {
  static const std::map<std::string, Option> table = {
      {"--headless", {0, [](auto&, RunOptions& o) { return o.headless = true; }}},
      {"--assets", {1, [](auto& v, RunOptions& o) { o.assets = v[0]; return true; }}},
      {"--data", {1, [](auto& v, RunOptions& o) { o.data = v[0]; return !v[0].empty(); }}},
      {"--settings", {1, [](auto& v, RunOptions& o) { o.settings = v[0]; return true; }}},
      {"--seed", {1, [](auto& v, RunOptions& o) {
         // Parsing as unsigned refuses "-1", and the end check refuses "12a"; a number too large
         // for 64 bits comes back as an error in ec.
         unsigned long long n = 0;
         auto [p, ec] = std::from_chars(v[0].data(), v[0].data() + v[0].size(), n);
         o.seed = n;
         return ec == std::errc() && p == v[0].data() + v[0].size();
       }}},
      {"--locale", {1, [](auto& v, RunOptions& o) { o.locale = v[0]; return true; }}},
      {"--screen", {1, [](auto& v, RunOptions& o) { return parse_screen(v[0], o); }}},
      {"--inches", {2, [](auto& v, RunOptions& o) {
         DisplayInches in;
         // The optional must hold a value before to_number can write through it, so it is filled
         // first and checked afterwards.
         o.inches = in;
         return to_number(v[0], o.inches->width) && to_number(v[1], o.inches->height) &&
                o.inches->width > 0 && o.inches->height > 0;
       }}},
      {"--simulator", {0, [](auto&, RunOptions& o) { return o.simulator = true; }}},
      {"--platform", {1, [](auto& v, RunOptions& o) { o.platform = v[0]; return !v[0].empty(); }}},
      {"--wall-clock", {1, [](auto& v, RunOptions& o) {
         double t = 0;
         o.wall_clock = t;
         return to_number(v[0], *o.wall_clock);
       }}},
      {"--date", {1, [](auto& v, RunOptions& o) {
         o.day_of_year = day_of_year_of(v[0]);
         return o.day_of_year.has_value();
       }}},
      {"--renderer", {1, [](auto& v, RunOptions& o) { return parse_renderer(v[0], o); }}},
  };
  return table;
}

}  // namespace

// Needs argc of at least 1, since the range starts after the program name.
std::vector<std::string> args_of(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::string parse_options(const std::vector<std::string>& args, RunOptions& out) {
  const auto& table = option_table();
  for (size_t i = 0; i < args.size(); ++i) {
    auto it = table.find(args[i]);
    if (it == table.end()) return "unknown option " + args[i];
    size_t n = static_cast<size_t>(it->second.values);
    // The last value sits at i + n, which must be a valid index. For "--inches 5" alone, i = 0 and
    // n = 2, and 2 >= 2 reports the missing value.
    if (n > 0 && i + n >= args.size()) return args[i] + " needs " + std::to_string(n) + " value(s)";
    std::vector<std::string> values(args.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                    args.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
    if (!it->second.apply(values, out)) {
      std::string shown;
      for (const auto& v : values) shown += " " + v;
      return "bad value for " + args[i] + ":" + shown;
    }
    // Steps over the values just used; the loop's own increment then reaches the next option.
    i += n;
  }
  return "";
}

std::optional<int> day_of_year_of(const std::string& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "2025-03-01" converts three fields, "2025-03-01x" four and
  // "2025-03" two, so only exactly three is accepted.
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // Noon leaves room for mktime to shift the hour for daylight saving without changing the day.
  tm.tm_hour = 12;
  std::tm check = tm;
  if (std::mktime(&check) == -1) return std::nullopt;
  // mktime moves 2025-02-30 to March; such a date is refused.
  if (check.tm_year != tm.tm_year || check.tm_mon != tm.tm_mon || check.tm_mday != tm.tm_mday) return std::nullopt;
  // tm_yday counts from 0, so 1 February gives 31 and returns 32.
  return check.tm_yday + 1;
}

std::string apply_service_options(const RunOptions& o) {
  if (!o.assets.empty()) set_asset_root(o.assets);
  std::string docs_error = init_documents_dir(o.data);
  // Returning here leaves the asset root set but the settings, seed, language and screen
  // untouched.
  if (!docs_error.empty()) return docs_error;
  load_settings(o.settings);
  if (!o.headless) forget_test_settings();
  if (o.seed) seed_random(*o.seed);
  if (!o.locale.empty()) set_preferred_language_from_locale(o.locale);
  else if (o.headless) set_preferred_language_from_locale("en_US");
  // Explicit inches win over --simulator; a headless run without them is set up as a simulator
  // too.
  if (o.inches) set_display_inches(*o.inches);
  else if (o.simulator || o.headless) set_simulator();
  if (!o.platform.empty()) set_platform_name(o.platform);
  set_screen_size(o.width, o.height);
  // Only a screen wider than tall counts as landscape: 960x540 emits the event, a square one does
  // not.
  if (o.width > o.height) emit_orientation("landscapeLeft");  // before start-up: nobody listens yet
  return "";
}

const char* usage() {
  return "usage: vexilon [--headless] [--assets DIR] [--data DIR] [--settings FILE] [--seed N]\n"
         "               [--locale NAME] [--screen WxH] [--inches W H | --simulator]\n"
         "               [--platform NAME] [--wall-clock UNIX] [--date YYYY-MM-DD]\n"
         "               [--renderer auto|gpu|soft]\n";
}

}  // namespace vx::rt
