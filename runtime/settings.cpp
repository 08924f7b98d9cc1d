// Owns the run settings, read once at start.
#include "runtime/settings.h"

#include "runtime/console.h"
#include "runtime/files.h"

#include <nlohmann/json.hpp>

namespace vx::rt {
namespace {

// Ties a JSON key to the member it fills, so one loop in parse_settings serves the whole table; a
// member with no row there keeps its default.
struct SettingField {
  const char* key;
  std::string Settings::*member;
};

// Every setting by its key in the file.
constexpr SettingField setting_fields[] = {
    {"serverBaseAddress", &Settings::serverBaseAddress},
    {"guestPassword", &Settings::guestPassword},
    {"facebookPage", &Settings::facebookPage},
    {"vkPage", &Settings::vkPage},
    {"googlePlayPage", &Settings::googlePlayPage},
    {"appStorePage", &Settings::appStorePage},
    {"resumeBonusTitle", &Settings::resumeBonusTitle},
    {"testUniverseSize", &Settings::testUniverseSize},
};

// Built on first use, so settings() gives the defaults even before load_settings has run.
Settings& current() {
  static Settings s;
  return s;
}

}  // namespace

const Settings& settings() { return current(); }

// Call after load_settings, which replaces the whole object and would bring the value back.
void forget_test_settings() { current().testUniverseSize.clear(); }

Settings parse_settings(const std::string& json_text, const std::string& source) {
  Settings result;
  // With exceptions off, a syntax error yields a discarded value, which fails is_object() just as
  // [1] does.
  nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (!doc.is_object()) {
    console("settings: " + source + " is not a JSON object; using the defaults");
    return result;
  }
  for (const SettingField& field : setting_fields) {
    auto it = doc.find(field.key);
    if (it == doc.end()) continue;
    // Numbers need quotes: "testUniverseSize": "5" is taken, a bare 5 is reported and skipped.
    if (it->is_string()) {
      result.*field.member = it->get<std::string>();
    } else {
      console("settings: " + std::string(field.key) + " in " + source +
              " is not a text; using its default");
    }
  }
  return result;
}

void load_settings(const std::string& file) {
  std::string path = file.empty() ? app_config_dir() + "/settings.json" : file;
  std::optional<std::string> text = read_file(path);
  if (text) {
    current() = parse_settings(*text, path);
    return;
  }
  // An unreadable file also resets whatever an earlier load had set.
  current() = Settings{};
  if (!file.empty()) console("settings: cannot read " + path + "; using the defaults");
}

}  // namespace vx::rt
