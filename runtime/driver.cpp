// The driver's tables: path resolvers by prefix and commands by name. `get` and `set` live here
// because they are nothing but a walk of the path table.
#include "runtime/driver.h"

#include <map>

namespace vx::rt {
namespace {

// Either function may be empty: register_path defaults the setter to nullptr, so get_path and
// set_path test the one they need before calling it.
struct PathEntry {
  PathGetter get;
  PathSetter set;
};

struct Registry {
  std::map<std::string, PathEntry> paths;
  std::map<std::string, CommandHandler> commands;
  bool builtins = false;
};

// A function-local static is built on the first call, so registrations made during static
// initialisation work in whatever order the files start up.
Registry& registry() {
  static Registry r;
  return r;
}

// The exact entry, else the longest registered prefix; rest gets what follows it.
const PathEntry* resolve(const std::string& path, std::string& rest) {
  const auto& paths = registry().paths;
  if (auto it = paths.find(path); it != paths.end()) {
    rest.clear();
    return &it->second;
  }
  const PathEntry* best = nullptr;
  size_t best_len = 0;
  for (const auto& [prefix, entry] : paths) {
    // Keys are unique, so two matching prefixes never tie in length. With "global." and "global.W"
    // registered, "global.Width" goes to "global.W" with rest "idth". An empty prefix never wins
    // here, as its size 0 is not above best_len.
    if (prefix.size() > best_len && path.compare(0, prefix.size(), prefix) == 0) {
      best = &entry;
      best_len = prefix.size();
    }
  }
  if (best) rest = path.substr(best_len);
  return best;
}

// Cuts at the first space only, so a JSON value after a path keeps its own spaces. A leading space
// gives an empty first part.
std::pair<std::string, std::string> split_first(const std::string& text) {
  size_t space = text.find(' ');
  if (space == std::string::npos) return {text, ""};
  return {text.substr(0, space), text.substr(space + 1)};
}

Json get_command(const std::string& args) {
  if (args.empty()) throw DriverError("get needs a path");
  return Json{{"value", get_path(args)}};
}

Json set_command(const std::string& args) {
  auto [path, text] = split_first(args);
  if (path.empty() || text.empty()) throw DriverError("set needs a path and a JSON value");
  // The false turns off parse exceptions; bad text comes back as a discarded value, which lets the
  // error quote the input.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) throw DriverError("set: not JSON: " + text);
  set_path(path, value);
  return Json{{"ok", true}};
}

// Added on first use; emplace keeps a command of the same name registered before.
void register_builtins(Registry& r) {
  r.builtins = true;
  r.commands.emplace("get", get_command);
  r.commands.emplace("set", set_command);
}

}  // namespace

void register_path(const std::string& prefix, PathGetter get, PathSetter set) {
  registry().paths[prefix] = {std::move(get), std::move(set)};
}

void register_command(const std::string& name, CommandHandler handler) {
  registry().commands[name] = std::move(handler);
}

Json get_path(const std::string& path) {
  std::string rest;
  const PathEntry* entry = resolve(path, rest);
  if (!entry || !entry->get) throw DriverError("no resolver for path " + path + " (not built yet)");
  return entry->get(rest);
}

void set_path(const std::string& path, const Json& value) {
  std::string rest;
  const PathEntry* entry = resolve(path, rest);
  if (!entry || !entry->set) throw DriverError("path " + path + " cannot be set (no resolver)");
  entry->set(rest, value);
}

Json run_command_line(const std::string& raw) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  auto [name, args] = split_first(line);
  Registry& r = registry();
  if (!r.builtins) register_builtins(r);
  if (name.empty()) return Json{{"error", "empty command"}};
  auto it = r.commands.find(name);
  if (it == r.commands.end()) return Json{{"error", "unknown command: " + name + " (not built yet or misspelt)"}};
  try {
    // The copy keeps the running function alive even if the command replaces its own entry or
    // clears the registry.
    CommandHandler handler = it->second;  // a command may register others
    return handler(args);
  } catch (const DriverError& e) {
    // DriverError derives from std::exception, so it must be caught first to keep its message
    // without the command name in front.
    return Json{{"error", e.what()}};
  } catch (const std::exception& e) {
    return Json{{"error", std::string(name) + ": " + e.what()}};
  }
}

void clear_driver_registry() {
  // The fresh Registry also has builtins false, so the next command line adds get and set again.
  registry() = Registry{};
}

}  // namespace vx::rt
