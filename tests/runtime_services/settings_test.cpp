/*
 * Checks where load_settings() takes its values from and what it falls back to. The fixture points
 * the user config directory at a temporary one, each test writes JSON files there, loads them and
 * reads the global settings(). Since that object outlives a test, the cases compare it with a
 * freshly made Settings, and captured stderr shows how many complaints a load printed.
 */
#include "runtime/settings.h"

#include "runtime/files.h"
#include "temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace vx::rt {
namespace {

using test::TempDir;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Counts line breaks, so a message that does not end its line counts as none.
int lines_in(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

void expect_defaults(const Settings& s) {
  Settings d;
  EXPECT_EQ(s.serverBaseAddress, d.serverBaseAddress);
  EXPECT_EQ(s.guestPassword, d.guestPassword);
  EXPECT_EQ(s.facebookPage, d.facebookPage);
  EXPECT_EQ(s.vkPage, d.vkPage);
  EXPECT_EQ(s.googlePlayPage, d.googlePlayPage);
  EXPECT_EQ(s.appStorePage, d.appStorePage);
  EXPECT_EQ(s.resumeBonusTitle, d.resumeBonusTitle);
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { set_user_config_dir(config.path()); }
  void TearDown() override { set_user_config_dir(""); }
  // The parent directory is created first because an ofstream does not make one. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before
  // load_settings() reads it.
  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  TempDir config;
};

TEST_F(SettingsFile, NoFileGivesTheDefaultsQuietly) {
  CaptureStderr();
  load_settings();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(settings().serverBaseAddress, "http://127.0.0.1:8765");
  EXPECT_EQ(settings().guestPassword.size(), 3u);
  EXPECT_TRUE(std::all_of(settings().guestPassword.begin(), settings().guestPassword.end(), ::isdigit));
  expect_defaults(settings());
}

TEST_F(SettingsFile, ConfigDirectoryFileOverridesWhatItNames) {
  write(config / "vexilon/settings.json",
        R"({"serverBaseAddress": "https://game.example:9000", "vkPage": "https://vk.example/x",
            "somethingElse": 5})");
  // The unknown key is passed over, even though its value is a number and not a text.
  load_settings();
  EXPECT_EQ(settings().serverBaseAddress, "https://game.example:9000");
  EXPECT_EQ(settings().vkPage, "https://vk.example/x");
  EXPECT_EQ(settings().guestPassword, Settings{}.guestPassword);
  EXPECT_EQ(settings().resumeBonusTitle, Settings{}.resumeBonusTitle);
}

TEST_F(SettingsFile, GivenFileWinsOverTheConfigDirectory) {
  write(config / "vexilon/settings.json", R"({"guestPassword": "111"})");
  write(config / "run.json", R"({"guestPassword": "222", "resumeBonusTitle": "Back!"})");
  load_settings(config / "run.json");
  EXPECT_EQ(settings().guestPassword, "222");
  EXPECT_EQ(settings().resumeBonusTitle, "Back!");
}

TEST_F(SettingsFile, MalformedFileGivesOneLineAndTheDefaults) {
  // Covers broken JSON, an empty file, and valid JSON whose top level is not an object; all of
  // them must end the same way.
  for (const char* text : {"{\"serverBaseAddress\": ", "[1, 2]", "\"just text\"", "", "null"}) {
    SCOPED_TRACE(text);
    write(config / "good.json", R"({"guestPassword": "999"})");
    load_settings(config / "good.json");  // what an earlier load gave must not linger
    write(config / "bad.json", text);
    CaptureStderr();
    load_settings(config / "bad.json");
    EXPECT_EQ(lines_in(GetCapturedStderr()), 1);
    expect_defaults(settings());
  }
}

TEST_F(SettingsFile, MissingGivenFileGivesOneLineAndTheDefaults) {
  // A usable file in the config directory must not step in for the missing one: "111" would fail
  // the comparison with the defaults.
  write(config / "vexilon/settings.json", R"({"guestPassword": "111"})");
  CaptureStderr();
  load_settings(config / "absent.json");
  EXPECT_EQ(lines_in(GetCapturedStderr()), 1);
  expect_defaults(settings());
}

TEST_F(SettingsFile, ValueThatIsNotATextKeepsOnlyThatDefault) {
  // The number is not turned into "427". It costs only its own key, and the page beside it is
  // still taken.
  write(config / "s.json", R"({"guestPassword": 427, "facebookPage": "https://fb.example/g"})");
  CaptureStderr();
  load_settings(config / "s.json");
  std::string console = GetCapturedStderr();
  EXPECT_EQ(lines_in(console), 1);
  EXPECT_NE(console.find("guestPassword"), std::string::npos);
  EXPECT_EQ(settings().guestPassword, Settings{}.guestPassword);
  EXPECT_EQ(settings().facebookPage, "https://fb.example/g");
}

}  // namespace
}  // namespace vx::rt
