// Scenarios through the real `vexilon --headless` with the generated assets: a tap on the
// flagship, the rate-me prompt at start-up, a turn to landscape, and input the game must
// shrug off.
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "../core/support.h"
#include "../support/driver_process.h"

namespace vx {
namespace {

using nlohmann::json;

class ScreenDriver : public ::testing::Test {
 protected:
  // Runs the game headless with the commands; one answer per line.
  std::vector<json> run(const std::string& commands) {
    return test::run_driver_process({VX_GAME_EXE, "--headless", "--data", docs.path(), "--seed", "3",
                                     "--wall-clock", "1700000000"},
                                    commands, scratch.path());
  }
  void put(const std::string& key, const std::string& content) { std::ofstream(docs.path() + "/" + key) << content; }

  test::TempDir docs;
  test::TempDir scratch;
};

TEST_F(ScreenDriver, AQuickTapOnTheFlagshipShootsOnceAndEarnsItsGain) {
  put("Energy per sec", "1000");
  put("evermeteor", "1");  // the meteors' first-time alert would take the tap
  auto a = run("advance 2000\nsounds\nget main.energyNumber\ntap flagship\nget main.energyNumber\nsounds\n"
               "find power_caption\nadvance 1000\nsounds\nget global.touches_down\n");
  ASSERT_EQ(a.size(), 10u);
  double before = a[2]["value"].get<double>();
  EXPECT_DOUBLE_EQ(a[4]["value"].get<double>() - before, 102);  // floor(1000 / 10 * 101 / 100 + 1)
  ASSERT_EQ(a[5]["sounds"].size(), 1u);
  EXPECT_EQ(a[5]["sounds"][0], "sounds/1.wav");
  EXPECT_EQ(a[6]["text"], " Power:\n100 %");
  EXPECT_TRUE(a[8]["sounds"].empty());  // the autofire step found no finger down
  EXPECT_EQ(a[9]["value"], 0);
}

TEST_F(ScreenDriver, TheRateMePromptAtStartUpAndItsNo) {
  put("rate.txt", "1");
  auto a = run("alerts\npress-alert 2\nget doc.rate.txt\nget global.skipShow\n");
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(a[0]["alerts"].size(), 1u);
  EXPECT_EQ(a[0]["alerts"][0]["title"], "Rate me");
  EXPECT_EQ(a[0]["alerts"][0]["buttons"], json::array({"I like it!", "No"}));
  EXPECT_EQ(a[2]["value"], "100");
  EXPECT_EQ(a[3]["value"], 100);
}

TEST_F(ScreenDriver, TheShipsButtonAndATurnToLandscape) {
  auto a = run("advance 1500\ntap laboratory2\nadvance 1500\nget global.open_tab\nfind laboratory2\n"
               "orientation landscapeLeft\nget global.open_tab\nget global.is_landscape\nfind laboratory2\n"
               "orientation faceUp\nget global.is_landscape\n");
  ASSERT_EQ(a.size(), 11u);
  EXPECT_EQ(a[3]["value"], 1);
  EXPECT_EQ(a[6]["value"], 0);
  EXPECT_EQ(a[7]["value"], true);
  EXPECT_NEAR(a[8]["y"].get<double>(), a[4]["y"].get<double>() - 0.15 * 960 * 0.75, 1e-6);
  EXPECT_EQ(a[10]["value"], true);
}

TEST_F(ScreenDriver, StrangeInputLeavesTheGameRunningAndTheCounterRight) {
  put("rate.txt", std::string("\x00\x01\xfe\xff", 4));
  std::string commands = "advance 2000\n";
  for (int id = 1; id <= 100; ++id) {
    int y = id * 53 % 1200 - 120;
    if (y >= 0 && y < 40) y += 40;  // the chat's input line at the top takes its own fingers
    commands += "touch began " + std::to_string(id * 37 % 700 - 80) + " " + std::to_string(y) + " " +
                std::to_string(id) + "\n";
  }
  commands += "get global.touches_down\n";
  for (int id = 1; id <= 100; ++id) commands += "touch ended -1000 -1000 " + std::to_string(id) + "\n";
  commands += "touch ended 270 480 500\ntouch began 270 480 7\ntouch began 270 480 7\ntouch ended 270 480 7\n"
              "orientation sideways\nget global.touches_down\nadvance 7000\nsounds\nalerts\n";
  auto a = run(commands);
  ASSERT_EQ(a.size(), 1u + 100 + 1 + 100 + 4 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(a[101]["value"], 100);
  EXPECT_TRUE(a[a.size() - 5].contains("error"));  // an orientation the game does not know
  EXPECT_EQ(a[a.size() - 4]["value"], 0);
  // No press reached the flagship while other fingers were down; the finger whose id began twice
  // is one tap, one shot, and autofire does not go on after it.
  int shots = 0;
  for (const json& s : a[a.size() - 2]["sounds"]) shots += s.get<std::string>().find(".wav") != std::string::npos;
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(a.back()["alerts"].empty());  // no prompt from a rate.txt that holds no number
  std::ifstream kept(docs.path() + "/rate.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string("\x00\x01\xfe\xff", 4));
}

}  // namespace
}  // namespace vx
