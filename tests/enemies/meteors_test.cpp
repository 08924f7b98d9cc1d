// Meteors: the generator's pace and the fall times by combo, the combo through hits and a miss,
// the EPS they need, their first-time alert and the rate of their drops.
#include <map>

#include "enemy_support.h"

namespace vx {
namespace {

using test::advance;
using test::EnemyTest;

class Meteors : public EnemyTest {
 protected:
  // Runs ms of play, noting the frame each meteor first and last showed; with a combo given, the
  // combo is held there all along.
  void watch(double ms, std::optional<int> held_combo = std::nullopt) {
    for (double end = rt::now_ms() + ms; rt::now_ms() < end;) {
      if (held_combo) meteor_combo = *held_combo;
      advance(rt::frame_ms);
      for (const rt::Obj& meteor : live("meteor")) {
        int id = record(meteor).id;
        first_seen.try_emplace(id, rt::now_ms());
        last_seen[id] = rt::now_ms();
      }
    }
  }
  std::vector<double> spacings() const {
    std::vector<double> out;
    for (auto it = first_seen.begin(); std::next(it) != first_seen.end(); ++it)
      out.push_back(std::next(it)->second - it->second);
    return out;
  }

  std::map<int, double> first_seen, last_seen;
};

struct PaceCase {
  int combo;
  double spacing_min, spacing_max;  // between two runs of the generator
  double fall_min, fall_max;        // with alienfreez 1
};

class MeteorPace : public Meteors, public ::testing::WithParamInterface<PaceCase> {};

// A run fires at the first frame at or after its time, and the next is counted from that frame;
// a meteor shows from the frame it is made until the frame its fall ends.
TEST_P(MeteorPace, SpacingAndFallTimeFollowTheCombo) {
  const PaceCase& c = GetParam();
  start_with({{"Energy per sec", "1000"}});
  watch(500);  // the meteor of start-up, made at the combo of 0, and the next run's timer
  first_seen.clear();
  last_seen.clear();
  watch(6000 + 4 * c.fall_max, c.combo);
  std::vector<double> gaps = spacings();
  ASSERT_GE(gaps.size(), 4u);
  for (size_t i = 1; i < gaps.size(); ++i) {  // the first gap was planned before the watch
    EXPECT_GE(gaps[i], c.spacing_min);
    EXPECT_LT(gaps[i], c.spacing_max + rt::frame_ms);
  }
  int fallen = 0;
  for (const auto& [id, first] : first_seen) {
    if (id == first_seen.begin()->first || last_seen[id] + 1 >= rt::now_ms()) continue;
    double fall = last_seen[id] + rt::frame_ms - first;
    EXPECT_GE(fall, c.fall_min) << "meteor " << id;
    EXPECT_LT(fall, c.fall_max + 2 * rt::frame_ms) << "meteor " << id;
    ++fallen;
  }
  EXPECT_GE(fallen, 2);
}

INSTANTIATE_TEST_SUITE_P(Combos, MeteorPace,
                         ::testing::Values(PaceCase{0, 5101, 5600, 10001, 13000},
                                           PaceCase{100, 339, 361, 300000.0 / 130 + 1, 3000}),
                         [](const auto& info) {
                           return "combo_" + std::to_string(info.param.combo);
                         });

TEST_F(Meteors, TenHitsInARowThenAMissLeaveFive) {
  start_with({{"Energy per sec", "1000"}});
  int hits = 0;
  while (hits < 10) {
    rt::Obj meteor = wait_for("meteor", 60000);
    ASSERT_TRUE(meteor);
    ASSERT_EQ(run("hit " + std::to_string(record(meteor).id)), (rt::Json{{"ok", true}}));
    EXPECT_FALSE(rt::exists(meteor));
    ++hits;
    EXPECT_EQ(run("get global.meteor_combo")["value"], hits);
  }
  EXPECT_EQ(count_texts("x 10"), 1);
  rt::Obj missed = wait_for("meteor", 60000);
  ASSERT_TRUE(missed);
  while (rt::exists(missed)) advance(rt::frame_ms);
  EXPECT_EQ(meteor_combo, 5);
}

TEST_F(Meteors, NoneBelowAThousandEnergyPerSecondWhileTheGeneratorKeepsItsPace) {
  start_with({{"Energy per sec", "999"}});
  watch(60000);
  EXPECT_TRUE(first_seen.empty());
  run("set main.addEnergyOnSec 1000");
  watch(5600 + rt::frame_ms);
  EXPECT_EQ(first_seen.size(), 1u);
}

TEST_F(Meteors, TheFirstMeteorExplainsItselfOnce) {
  put("Energy per sec", "1000");
  start_game();
  rt::Json alerts = run("alerts")["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Meteorites");
  EXPECT_EQ(alerts[0]["message"], "Hit meteorites to get craft ingredients!");
  EXPECT_EQ(alerts[0]["buttons"], rt::Json::array({"OK"}));
  EXPECT_EQ(doc("evermeteor"), "1");
  run("press-alert 1");
  watch(12000);
  EXPECT_GE(first_seen.size(), 2u);
  EXPECT_TRUE(run("alerts")["alerts"].empty());
}

// A drop is counted at once; its picture flies to the counter in 1 s, shrinking to half, and is
// gone 300 ms later.
TEST_F(Meteors, ADropCountsAtOnceAndFliesToItsCounter) {
  start_with({{"Energy per sec", "1000"}, {"aliendrop", "-1"}});  // 1..100 are below 165
  rt::Obj meteor = live("meteor").at(0);
  hold_still(meteor, 300, 400);
  run("hit " + std::to_string(record(meteor).id));
  double held = 0;
  for (int pos = 1; pos <= 4; ++pos) held += craft_at(pos)->count;
  EXPECT_EQ(held, 1);
  rt::Json flight = run("find drop_flight");
  ASSERT_EQ(flight["exists"], true);
  EXPECT_DOUBLE_EQ(flight["x"].get<double>(), 300);
  EXPECT_NEAR(flight["width"].get<double>(), 0.15 * W() * size_coeff, 1e-9);
  advance(1000 + rt::frame_ms);
  flight = run("find drop_flight");
  EXPECT_NEAR(flight["x"].get<double>(), 0.05 * W(), 1e-9);
  EXPECT_NEAR(flight["y"].get<double>(), 0.51 * VH(), 1e-9);
  EXPECT_NEAR(flight["width"].get<double>(), 0.075 * W() * size_coeff, 1e-9);
  advance(300 + rt::frame_ms);
  EXPECT_EQ(run("find drop_flight")["exists"], false);
}

struct DropCase {
  const char* aliendrop;
  double share_min, share_max;  // of the meteors hit
};

class MeteorDrops : public Meteors, public ::testing::WithParamInterface<DropCase> {};

// 1..32 of 100 drop while aliendrop is 1 (draws below 33), 1..65 at 0.5 (below 66); the bounds
// lie four standard deviations out for 2000 meteors.
TEST_P(MeteorDrops, ShareOfManyMeteorsHit) {
  start_with({{"Energy per sec", "1000"}, {"aliendrop", GetParam().aliendrop}});
  constexpr int meteors = 2000;
  int hit = 0;
  bool flight_seen = false;
  while (hit < meteors) {
    advance(rt::frame_ms);
    for (const rt::Obj& meteor : live("meteor")) {
      hit_enemy(meteor);
      if (++hit == meteors) break;
    }
    flight_seen |= count_named("drop_flight") > 0;
  }
  double dropped = 0;
  for (int pos = 1; pos <= 4; ++pos) dropped += craft_at(pos)->count;
  EXPECT_GE(dropped / meteors, GetParam().share_min);
  EXPECT_LE(dropped / meteors, GetParam().share_max);
  EXPECT_TRUE(flight_seen);
  for (int pos = 5; pos <= craft_items_total; ++pos) EXPECT_EQ(craft_at(pos)->count, 0) << pos;
}

INSTANTIATE_TEST_SUITE_P(Research, MeteorDrops,
                         ::testing::Values(DropCase{"1", 0.32 - 0.042, 0.32 + 0.042},
                                           DropCase{"0.5", 0.65 - 0.043, 0.65 + 0.043}),
                         [](const auto& info) {
                           return std::string(info.param.aliendrop) == "1" ? "aliendrop_1"
                                                                           : "aliendrop_0_5";
                         });

}  // namespace
}  // namespace vx
