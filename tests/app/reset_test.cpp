// The one reset: a game started, played, reset and started again in the same process looks and
// behaves exactly like a fresh start — every registered driver path, the display tree with every
// named object's place, the documents, the sounds and the alerts, right after start-up and after
// the same short run of play.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/driver_paths.h"
#include "played_game.h"

namespace vx {
namespace {

using rt::Json;
using test::TempDir;

class OneReset : public test::PlayedGame {
 protected:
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
    for (const std::string& name : names_in(tree)) s["find " + name] = rt::run_command_line("find " + name);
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

  // The same lines after each start: taps, autofire, the ships tab opened and closed.
  const std::vector<std::string> after_start = {
      "advance 1500",        "tap flagship",       "hold flagship 1200", "tap laboratory2",
      "advance 2500",        "tap ship/2/buy",     "tap laboratory2",    "advance 1000",
  };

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

  play_a_while();
  // The play has left its marks: a flagship chosen, two ships bought and flying, a technology
  // and a planet bought, the enemies hit, sound off and battery economy on, the columns collapsed, the screen turned, a window open, a finger down.
  EXPECT_EQ(rt::get_path("main.flagman"), 1);
  EXPECT_EQ(rt::get_path("main.t_ships[1]"), 2);
  EXPECT_EQ(rt::get_path("main.t_ups[1]"), 1);
  EXPECT_EQ(rt::get_path("main.t_planets[1]"), 1);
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
  play_a_while();
  reset_all_state();
  Json played = paths(globals);
  EXPECT_EQ(differences(unplayed, played), "");
  EXPECT_EQ(unplayed["global.is_landscape"], false);
  EXPECT_TRUE(global_path_names().empty());
}

}  // namespace
}  // namespace vx
