// System information: display size, simulator flag, platform name, preferred language.
//
// Design decisions:
// - The values are plain fields read by cheap getters. The window backend fills them from SDL
//   once (detect_system_info); the app's options (--inches, --simulator, --platform, --locale)
//   then override them through the setters, so call detect first.
// - A desktop window counts as the simulator, with no display size, unless a size is given.
//   Phone builds are not the simulator and read the size from the display's DPI; a phone that
//   reports no DPI has no display size.
// - Defaults before anything is set: simulator, no display size, the platform SDL reports, no
//   preferred language (empty).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::rt {

struct DisplayInches {
  double width = 0;   // physical width of the display, inches
  double height = 0;  // physical height, inches
};

std::optional<DisplayInches> display_inches();  // none when not reported
bool is_simulator();
const std::string& platform_name();       // "Linux", "Android", "iPhone OS", ...
const std::string& preferred_language();  // language code ("en", "ru"); empty when none

// Setters for the app's options.
void set_display_inches(DisplayInches inches);  // --inches W H: not the simulator
void set_simulator();                           // --simulator: no display size
void set_platform_name(const std::string& name);
void set_preferred_language_from_locale(std::string_view locale);  // "ru_RU" -> "ru"

// Window backend, after SDL's video is up: the platform, the preferred locale and, on phones,
// the display size.
void detect_system_info();

// The name the game sees for an SDL platform name: iOS reports "iPhone OS".
std::string platform_name_for(std::string_view sdl_platform);
// The language code of a locale name: "ru_RU", "ru-RU", "RU" -> "ru"; "" -> "".
std::string language_of_locale(std::string_view locale);

}  // namespace vx::rt
