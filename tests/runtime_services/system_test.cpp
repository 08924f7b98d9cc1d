/*
 * Checks the reduction of locale names to a language, the platform names, and the process-wide
 * state that detection fills and setters override. That state carries over between tests: the
 * starting-state test compares platform_name() with SDL's own answer, so it has to run before the
 * last test, which sets another name and leaves it.
 */
#include "runtime/system.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace vx::rt {
namespace {

TEST(SystemInfo, LanguageOfALocaleName) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The language ends at the first "_", "-" or "@" and comes back in lower case.
  const Case cases[] = {
      {"ru_RU", "ru"}, {"en_US", "en"}, {"ru-RU", "ru"}, {"RU", "ru"},
      {"de_DE.UTF-8", "de"}, {"sr@latin", "sr"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(language_of_locale(c.locale), c.language) << c.locale;
}

TEST(SystemInfo, PlatformNames) {
  EXPECT_EQ(platform_name_for("iOS"), "iPhone OS");
  EXPECT_EQ(platform_name_for("Android"), "Android");
  EXPECT_EQ(platform_name_for("Linux"), "Linux");
}

TEST(SystemInfo, DesktopStartsAsTheSimulatorUntilInchesAreGiven) {
  EXPECT_TRUE(is_simulator());
  EXPECT_FALSE(display_inches());
  EXPECT_EQ(platform_name(), platform_name_for(SDL_GetPlatform()));

  set_display_inches({2.5, 4.5});
  EXPECT_FALSE(is_simulator());
  ASSERT_TRUE(display_inches());
  EXPECT_DOUBLE_EQ(display_inches()->width, 2.5);
  EXPECT_DOUBLE_EQ(display_inches()->height, 4.5);

  set_simulator();
  EXPECT_TRUE(is_simulator());
  EXPECT_FALSE(display_inches());
}

TEST(SystemInfo, OptionsOverrideWhatWasDetected) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANGUAGE");
  ::setenv("LANG", "ru_RU.UTF-8", 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The environment is set before SDL starts, and the dummy driver lets video start without a
  // display. Detection comes next and the overrides last.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  detect_system_info();
  EXPECT_EQ(preferred_language(), "ru");
  EXPECT_TRUE(is_simulator()) << "a desktop window counts as the simulator";

  set_preferred_language_from_locale("en_US");
  set_platform_name("iPhone OS");
  EXPECT_EQ(preferred_language(), "en");
  EXPECT_EQ(platform_name(), "iPhone OS");
  SDL_Quit();
}

}  // namespace
}  // namespace vx::rt
