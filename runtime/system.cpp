// Owns the system information fields.
#include "runtime/system.h"

#include <SDL.h>
#include <cctype>

namespace vx::rt {
namespace {

struct SystemInfo {
  std::optional<DisplayInches> inches;
  bool simulator = true;
  std::string platform = platform_name_for(SDL_GetPlatform());
  std::string language;
};

// Built on first use, so the getters work before detect_system_info has run.
SystemInfo& info() {
  static SystemInfo i;
  return i;
}

// Expects the name after platform_name_for; a raw "iOS" would count as a desktop.
bool is_phone_platform(const std::string& platform) {
  return platform == "Android" || platform == "iPhone OS";
}

// Pixels over dots per inch: 1080 pixels at 432 dpi is 2.5 inches. A failed call or a DPI of zero
// gives none, which also keeps the division valid.
std::optional<DisplayInches> inches_from_dpi(int display) {
  SDL_DisplayMode mode;
  float hdpi = 0, vdpi = 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return std::nullopt;
  if (SDL_GetDisplayDPI(display, nullptr, &hdpi, &vdpi) != 0 || hdpi <= 0 || vdpi <= 0) {
    return std::nullopt;
  }
  return DisplayInches{mode.w / hdpi, mode.h / vdpi};
}

std::string sdl_preferred_language() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  // The string is copied before the list is freed; a null list or null language gives an empty
  // string.
  std::string language = locales && locales[0].language ? locales[0].language : "";
  SDL_free(locales);
  return language;
}

}  // namespace

std::optional<DisplayInches> display_inches() { return info().inches; }

bool is_simulator() { return info().simulator; }

const std::string& platform_name() { return info().platform; }

const std::string& preferred_language() { return info().language; }

void set_display_inches(DisplayInches inches) {
  info().inches = inches;
  info().simulator = false;
}

void set_simulator() {
  info().inches.reset();
  info().simulator = true;
}

void set_platform_name(const std::string& name) { info().platform = name; }

void set_preferred_language_from_locale(std::string_view locale) {
  info().language = language_of_locale(locale);
}

void detect_system_info() {
  SystemInfo& i = info();
  // The platform is mapped first because the simulator flag is derived from it, and the size from
  // that flag.
  i.platform = platform_name_for(SDL_GetPlatform());
  i.language = language_of_locale(sdl_preferred_language());
  i.simulator = !is_phone_platform(i.platform);
  i.inches = i.simulator ? std::nullopt : inches_from_dpi(0);
}

std::string platform_name_for(std::string_view sdl_platform) {
  if (sdl_platform == "iOS") return "iPhone OS";
  return std::string(sdl_platform);
}

std::string language_of_locale(std::string_view locale) {
  std::string language;
  // Cuts at the first separator, so ru_RU.UTF-8 gives ru; a name without one is lowercased whole.
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // tolower is undefined for negative values, which a plain char may hold.
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language;
}

}  // namespace vx::rt
