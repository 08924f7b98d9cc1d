// Shared by the tests of the whole game: the screen tests' fixture with pictures for every card
// part, the driver's commands run in-process as `vexilon --headless` runs them, a while of play
// that touches every subsystem, and the end of a process followed by the start of the next.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "../screen_flagship/screen_support.h"

namespace vx::test {

class PlayedGame : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* name : {"littlestar", "question"}) write_picture(asset(std::string("images/") + name + ".png"), 40, 40);
    for (int i = 1; i <= 41; ++i) write_picture(asset("images/ships icons/" + std::to_string(i) + "_small.png"), 20, 20);
    rt::register_builtin_commands();
  }

  // Each line as the driver runs it; an answer with an error fails the test.
  void run(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      rt::Json answer = rt::run_command_line(line);
      EXPECT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
    }
  }

  // A while of play that leaves its marks everywhere: taps and autofire, purchases, the flagship
  // star and the help, a technology researched, a planet conquered, an item crafted, meteors and
  // aliens on the screen, sound off, the columns collapsed, a fleet flight, a tilt, the screen
  // turned, the web window and then the clan window opened, a finger left down and battery
  // economy on.
  const std::vector<std::string> play = {
      "advance 1500",          "tap flagship",          "tap flagship",           "hold flagship 2000",
      "set main.energyNumber 100000", "tap laboratory2", "advance 2500",           "tap ship/1/buy",
      "tap ship/1/buy",        "tap ship/1/star",       "press-alert 1",          "tap ship/3/help",
      "press-alert 1",         "tap laboratory1",       "advance 6000",           "press-alert 1",
      "tap lab/1/upgrade",     "tap laboratory3",       "advance 2500",           "tap planet/1/button",
      "tap laboratory4",       "advance 3000",          "press-alert 1",          "tap category/1/go",
      "advance 3000",          "tap craft/5/scheme",    "advance 2000",           "set craft.P.count 50",  "set main.addEnergyOnSec 5000000",
      "advance 20000",         "press-alert 1",         "tap laboratory4",        "tap buttonBye2",
      "tap laboratory7",       "advance 31000",         "press-alert 1",          "tilt 0.3 0.2",
      "orientation landscapeLeft", "advance 1500",      "tap laboratory6",        "advance 1000",
      "tap laboratory5",       "advance 1000",          "touch began 100 100 9",  "advance 500",
      "tap buttonBye1",
  };

  // The play, then a hit on every enemy on the layer (which ones came depends on the draws).
  void play_a_while() {
    run(play);
    rt::Json enemies = rt::run_command_line("enemies")["enemies"];
    EXPECT_FALSE(enemies.empty()) << "the play brings meteors and aliens";
    for (const rt::Json& enemy : enemies) run({"hit " + std::to_string(enemy["id"].get<int>())});
  }

  // The end of a process and the start of the next, on the documents directory `dir`.
  void restart(const std::string& dir) {
    ScreenTest::TearDown();
    fresh_runtime_and_state(dir);
    ready_assets_and_audio();
    rt::register_builtin_commands();
  }

  // The names of the objects of a `tree` answer, each once.
  static std::set<std::string> names_in(const rt::Json& node) {
    std::set<std::string> names;
    add_names(node, names);
    return names;
  }

 private:
  static void add_names(const rt::Json& node, std::set<std::string>& names) {
    std::string name = node.value("name", "");
    if (!name.empty()) names.insert(name);
    for (const rt::Json& child : node.value("children", rt::Json::array())) add_names(child, names);
  }
};

}  // namespace vx::test
