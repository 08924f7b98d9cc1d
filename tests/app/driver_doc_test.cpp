// The driver documentation stands alone: every path the game registers and every name of a
// display object that a while of play shows is in docs/driver.md. Numbers in names count as one
// placeholder, so `ship/N/buy` there covers ship/7/buy here.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/driver_paths.h"
#include "played_game.h"
#include "screen/flagship.h"

namespace vx {
namespace {

// Every run of digits as the one letter N.
std::string numbers_as_n(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    bool digit = name[i] >= '0' && name[i] <= '9';
    if (!digit)
      out += name[i];
    else if (i == 0 || !(name[i - 1] >= '0' && name[i - 1] <= '9'))
      out += 'N';
  }
  return out;
}

// Every back-quoted word of the documentation, numbers as N.
std::set<std::string> documented_names() {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/docs/driver.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  std::set<std::string> names;
  for (size_t open = doc.find('`'); open != std::string::npos; open = doc.find('`', open + 1)) {
    size_t close = doc.find('`', open + 1);
    if (close == std::string::npos) break;
    names.insert(numbers_as_n(doc.substr(open + 1, close - open - 1)));
    open = close;
  }
  return names;
}

class DriverDoc : public test::PlayedGame {};

TEST(NumbersAsN, EveryRunOfDigitsIsOneN) {
  EXPECT_EQ(numbers_as_n("ship/1001/buy"), "ship/N/buy");
  EXPECT_EQ(numbers_as_n("laboratory7"), "laboratoryN");
  EXPECT_EQ(numbers_as_n("zahvat_caption"), "zahvat_caption");
}

TEST_F(DriverDoc, EveryRegisteredPathIsDocumented) {
  std::set<std::string> documented = documented_names();
  start_game();
  for (const std::string& field : main_field_names())
    EXPECT_TRUE(documented.count(numbers_as_n(field)))
        << "main." << field << " is missing in docs/driver.md";
  for (const std::string& global : global_path_names())
    EXPECT_TRUE(documented.count("global." + global))
        << "global." << global << " is missing in docs/driver.md";
  EXPECT_GT(global_path_names().size(), 10u);
}

TEST_F(DriverDoc, EveryNameOnTheScreenIsDocumented) {
  std::set<std::string> documented = documented_names();
  std::set<std::string> seen;
  start_game();
  for (const std::string& line : play) {
    run({line});
    for (const std::string& name : names_in(rt::run_command_line("tree")["tree"]))
      seen.insert(numbers_as_n(name));
  }
  launch_debris_part();
  for (const std::string& name : names_in(rt::run_command_line("tree")["tree"]))
    seen.insert(numbers_as_n(name));
  for (const std::string& name : seen)
    EXPECT_TRUE(documented.count(name)) << name << " is missing in docs/driver.md";
  for (const char* expected : {"ship/N/buy", "fleet/N", "debris", "laser_outer", "buttonByeN"})
    EXPECT_TRUE(seen.count(expected)) << expected << " never showed";
}

}  // namespace
}  // namespace vx
