// The test settings of the settings file: the headless driver plays with them, every other run
// of the game drops them.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../core/support.h"
#include "../support/driver_process.h"
#include "runtime/options.h"
#include "runtime/settings.h"

namespace vx {
namespace {

using nlohmann::json;

std::string settings_file(const std::string& dir, const std::string& universe) {
  std::string file = dir + "/settings.json";
  std::ofstream(file) << json{{"testUniverseSize", universe}}.dump();
  return file;
}

// The universe the headless game plays in, and the conquest bar with a tenth of 1e13 earned.
TEST(TestUniverseSize, TheHeadlessDriverPlaysInIt) {
  struct Case {
    std::string setting;
    double universe;
    std::string caption_start;
  } cases[] = {
      {"1e13", 1e13, "Universe conquered by 10.000000% for "},
      {" 2e12 ", 2e12, "Universe conquered by 50.000000% for "},
      {"", 5e25, "Buy the last ship to begin conquering the Universe"},
      {"many", 5e25, "Buy the last ship to begin conquering the Universe"},
      {"0", 5e25, "Buy the last ship to begin conquering the Universe"},
      {"-1e13", 5e25, "Buy the last ship to begin conquering the Universe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    test::TempDir docs, scratch;
    std::ofstream(docs.path() + "/energyNumberEver") << "1000000000000";
    auto a = test::run_driver_process({VX_GAME_EXE, "--headless", "--data", docs.path(), "--settings",
                                       settings_file(scratch.path(), c.setting)},
                                      "get main.universSize\nadvance 300\nfind zahvat_caption\n",
                                      scratch.path());
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0]["value"], c.universe);
    EXPECT_TRUE(a[2]["text"].get<std::string>().starts_with(c.caption_start)) << a[2]["text"];
  }
}

TEST(TestUniverseSize, OnlyTheHeadlessDriverKeepsIt) {
  test::TempDir docs, scratch;
  rt::RunOptions options;
  options.data = docs.path();
  options.settings = settings_file(scratch.path(), "1e13");
  options.headless = true;
  ASSERT_EQ(rt::apply_service_options(options), "");
  EXPECT_EQ(rt::settings().testUniverseSize, "1e13");
  options.headless = false;  // the window, the browser page
  ASSERT_EQ(rt::apply_service_options(options), "");
  EXPECT_EQ(rt::settings().testUniverseSize, "");
}

}  // namespace
}  // namespace vx
