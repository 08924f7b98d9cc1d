// Run settings that live outside the save store: where the game server is, the guest
// password, the addresses of the game's pages and the resume bonus alert's title.
//
// Design decisions:
// - One JSON object in a file: --settings FILE, else <config dir>/vexilon/settings.json
//   (files.h), else the built-in defaults below. Keys missing from the file keep their defaults;
//   unknown keys are ignored.
// - A file that is not a JSON object gives one console line and every default; a key with a
//   value that is not a text gives one console line and that key's default.
// - The guest password is a built-in value kept as a setting; the server's own default
//   matches it, so a fresh checkout plays online with no configuration.
// - Loaded once at start (load_settings); afterwards settings() is a plain read.
#pragma once

#include <string>

namespace vx::rt {

struct Settings {
  std::string serverBaseAddress = "http://127.0.0.1:8765";  // scheme and host, no trailing '/'
  std::string guestPassword = "427";                        // password of the user "Guest"
  std::string facebookPage = "https://www.facebook.com/groups/vexilon";  // English social page
  std::string vkPage = "https://vk.com/vexilon";                         // Russian social page
  std::string googlePlayPage = "https://play.google.com/store/apps/details?id=com.vexilon.game";
  std::string appStorePage = "https://apps.apple.com/app/vexilon";
  std::string resumeBonusTitle = "Offline bonus";  // title of the bonus alert on resume
  // Test settings: only the headless driver honours them (forget_test_settings), so no
  // player's game can pick one up from a settings file.
  std::string testUniverseSize;  // a number: the energy that conquers the universe; empty: the game's
};

const Settings& settings();

// Reads the settings: file when not empty, else the config directory's settings.json when it
// exists, else the defaults. A missing --settings file is reported like a malformed one.
void load_settings(const std::string& file = "");

// Drops the test settings: every run but the headless driver's does.
void forget_test_settings();

// The settings a file holds over the defaults; console lines for what is malformed.
Settings parse_settings(const std::string& json_text, const std::string& source);

}  // namespace vx::rt
