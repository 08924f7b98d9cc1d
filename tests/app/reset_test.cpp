// The one reset: a game started, played, reset and started again in the same process looks and
// behaves exactly like a fresh start — every registered driver path, the display tree with every
// named object's place, the documents, the sounds and the alerts, right after start-up and after
// the same short run of play.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../screen_flagship/screen_support.h"
#include "core/driver_paths.h"

namespace vx {
namespace {

using rt::Json;
using test::ScreenTest;
using test::TempDir;

class OneReset : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* name : {"littlestar", "question"}) test::write_picture(asset(std::string("images/") + name + ".png"), 40, 40);
    for (int i = 1; i <= 41; ++i) test::write_picture(asset("images/ships icons/" + std::to_string(i) + "_small.png"), 20, 20);
    rt::register_builtin_commands();
  }

  void run(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      Json answer = rt::run_command_line(line);
      EXPECT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
    }
  }

  // Every main.FIELD and every global.NAME of `globals`.
  static Json paths(const std::vector<std::string>& globals) {
    Json s;
    for (const std::string& field : main_field_names()) s["main." + field] = rt::get_path("main." + field);
    for (const std::string& global : globals) s["global." + global] = rt::get_path("global." + global);
    return s;
  }

  // What a player or a bot can see of the game.
  Json snapshot(const std::string& documents_dir) {
    Json s = paths(global_path_names());
    Json tree = rt::run_command_line("tree")["tree"];
    s["tree"] = tree;
    add_named_objects(tree, s);
    for (const auto& entry : std::filesystem::directory_iterator(documents_dir)) {
      std::ifstream in(entry.path());
      std::stringstream content;
      content << in.rdbuf();
      s["doc." + entry.path().filename().string()] = content.str();
    }
    s["sounds"] = rt::take_started_sounds();
    s["alerts"] = rt::run_command_line("alerts");
    return s;
  }

  static void add_named_objects(const Json& node, Json& s) {
    std::string name = node.value("name", "");
    if (!name.empty()) s["find " + name] = rt::run_command_line("find " + name);
    for (const Json& child : node.value("children", Json::array())) add_named_objects(child, s);
  }

  // The same lines after each start: taps, autofire, the ships tab opened and closed.
  const std::vector<std::string> after_start = {
      "advance 1500",        "tap flagship",       "hold flagship 1200", "tap laboratory2",
      "advance 2500",        "tap ship/2/buy",     "tap laboratory2",    "advance 1000",
  };

  // A while of play that leaves its marks everywhere.
  const std::vector<std::string> play = {
      "advance 1500",          "tap flagship",          "tap flagship",           "hold flagship 2000",
      "set main.energyNumber 100000", "tap laboratory2", "advance 2500",           "tap ship/1/buy",
      "tap ship/1/buy",        "tap ship/1/star",       "press-alert 1",          "tap ship/3/help",
      "press-alert 1",         "tap buttonBye2",        "tap laboratory7",
      "advance 31000",         "tilt 0.3 0.2",          "orientation landscapeLeft", "advance 1500",
      "tap laboratory5",       "advance 1000",          "touch began 100 100 9",  "advance 500",
      "tap buttonBye1",
  };

  // The end of a process and the start of the next, on a new empty documents directory.
  void restart(const std::string& documents_dir) {
    ScreenTest::TearDown();
    fresh_runtime_and_state(documents_dir);
    ready_assets_and_audio();
    rt::register_builtin_commands();
  }

  TempDir second_docs;
};

// The paths and objects that differ, one a line.
std::string differences(const Json& a, const Json& b) {
  std::string out;
  for (const auto& [key, value] : a.items())
    if (!b.contains(key) || b[key] != value) out += key + ": " + value.dump() + " / " + (b.contains(key) ? b[key].dump() : "absent") + "\n";
  for (const auto& [key, value] : b.items())
    if (!a.contains(key)) out += key + ": absent / " + value.dump() + "\n";
  return out;
}

TEST_F(OneReset, StartUpPlayResetAndStartUpAgainLooksLikeAFreshStart) {
  start_game();
  Json fresh = snapshot(docs.path());
  run(after_start);
  Json fresh_played = snapshot(docs.path());

  run(play);
  // The play has left its marks: a flagship chosen, two ships bought and flying, sound off and
  // battery economy on, the columns collapsed, the screen turned, a window open, a finger down.
  EXPECT_EQ(rt::get_path("main.flagman"), 1);
  EXPECT_EQ(rt::get_path("main.t_ships[1]"), 2);
  EXPECT_TRUE(rt::run_command_line("find fleet/1")["exists"]);
  EXPECT_EQ(rt::get_path("main.lowgraphic"), true);
  EXPECT_EQ(rt::get_path("main.soundOn"), false);
  EXPECT_TRUE(buttons_collapsed());
  EXPECT_EQ(rt::get_path("global.is_landscape"), true);
  EXPECT_EQ(rt::get_path("global.open_tab"), tab_clan);
  EXPECT_EQ(rt::get_path("global.touches_down"), 1);
  restart(second_docs.path());
  start_game();
  Json again = snapshot(second_docs.path());
  run(after_start);
  Json again_played = snapshot(second_docs.path());

  EXPECT_GT(fresh.size(), 100u);
  EXPECT_EQ(differences(fresh, again), "");
  EXPECT_EQ(differences(fresh_played, again_played), "");
}

// The reset on its own, with no start-up after it, puts every path the driver reaches back where
// a reset of a game that was never played puts it.
TEST_F(OneReset, TheResetAloneReturnsEveryPathToItsStart) {
  start_game();
  std::vector<std::string> globals = global_path_names();
  reset_all_state();
  Json unplayed = paths(globals);

  restart(second_docs.path());
  start_game();
  run(play);
  reset_all_state();
  Json played = paths(globals);
  EXPECT_EQ(differences(unplayed, played), "");
  EXPECT_EQ(unplayed["global.is_landscape"], false);
  EXPECT_TRUE(global_path_names().empty());
}

}  // namespace
}  // namespace vx
