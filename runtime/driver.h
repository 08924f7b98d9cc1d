// Registries of the headless driver: who answers `get`/`set` paths and extra commands.
//
// Design decisions:
// - The runtime knows nothing of the game. The game registers resolvers for path prefixes
//   ("main.", "craft.", "craft#", "global.", "doc.") and commands of its own ("enemies", "hit");
//   the driver's built-in commands sit in the same table.
// - A path is looked up exactly first, then by its longest registered prefix, so the runtime's
//   "global.W" can live beside the game's "global." resolver. The resolver gets the rest of the
//   path after the prefix.
// - JSON in, JSON out. A resolver or command that cannot do what is asked throws DriverError;
//   the driver answers {"error": message}. Nobody registered: an error naming what is missing.
// - Registering a name again replaces the earlier entry. Event thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace vx::rt {

using Json = nlohmann::json;

struct DriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// rest: the path after the prefix (for "main.energyNumber" with prefix "main.": "energyNumber").
using PathGetter = std::function<Json(const std::string& rest)>;
using PathSetter = std::function<void(const std::string& rest, const Json& value)>;
// args: the rest of the command line after the name and one space (may be empty).
using CommandHandler = std::function<Json(const std::string& args)>;

void register_path(const std::string& prefix, PathGetter get, PathSetter set = nullptr);
void register_command(const std::string& name, CommandHandler handler);

Json get_path(const std::string& path);                     // throws DriverError
void set_path(const std::string& path, const Json& value);  // throws DriverError

// One driver line in, its one JSON answer out. Never throws: errors become {"error": ...}.
Json run_command_line(const std::string& line);

void clear_driver_registry();  // tests

}  // namespace vx::rt
