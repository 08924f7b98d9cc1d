// Fleet flights: which ships a generation launches and when, the bonus flagships' late entry,
// the shots of each tier, hits and destruction, battery economy, and an effects layer emptied
// while flights and shots are pending.
#include <algorithm>
#include <map>
#include <set>

#include "fleet_support.h"
#include "runtime/physics.h"
#include "runtime/random.h"

namespace vx {
namespace {

using test::FleetTest;

// When each fleet ship first appeared, watched frame by frame.
struct Appearance {
  int index;
  double at_ms;
};

class Flights : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    rt::seed_random(7);
  }

  // Runs ms of play, noting every fleet ship the frame it appears.
  void watch(double ms) {
    double end = rt::now_ms() + ms;
    while (rt::now_ms() < end) {
      test::advance(rt::frame_ms);
      for (const rt::Obj& ship : fleet_ships()) {
        if (seen.insert(ship).second) appeared.push_back({fleet_ship_of(ship)->index, rt::now_ms()});
      }
    }
  }
  std::vector<double> times_of(int index) {
    std::vector<double> out;
    for (const Appearance& a : appeared)
      if (a.index == index) out.push_back(a.at_ms);
    return out;
  }
  std::set<int> types_seen() {
    std::set<int> out;
    for (const Appearance& a : appeared) out.insert(a.index);
    return out;
  }

  // Held, not just their addresses: a ship that was destroyed and freed must not make a new one
  // at the same address look seen.
  std::set<rt::Obj> seen;
  std::vector<Appearance> appeared;
};

TEST_F(Flights, WithNoShipOwnedNothingFlies) {
  start_game();
  watch(100000);
  EXPECT_TRUE(appeared.empty());
}

TEST_F(Flights, ThreeShipsOfTypeFiveFlyAsTwoCopies) {
  put("how_many_me5", "3");
  start_game();
  watch(20000);
  std::vector<double> times = times_of(5);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(types_seen(), std::set<int>{5});
  // first = 1: copy 1 after 3000 * 4 ms plus up to 1 s, copy 2 1.5 s after that.
  EXPECT_GT(times[0], 12000);
  EXPECT_LE(times[0], 13000 + rt::frame_ms);
  EXPECT_GT(times[1], 13500);
  EXPECT_LE(times[1], 14500 + rt::frame_ms);
}

TEST_F(Flights, OwningShipFortyOneLaunchesTheThirtyOneHighestTypes) {
  for (int i = 1; i <= ships_total; ++i) put("how_many_me" + std::to_string(i), i == 20 ? "0" : "1");
  start_game();
  watch(92000);
  std::set<int> expected;
  for (int i = 11; i <= ships_total; ++i)
    if (i != 20) expected.insert(i);
  EXPECT_EQ(types_seen(), expected);
  ASSERT_FALSE(times_of(11).empty());
  EXPECT_LE(times_of(11).front(), 1000 + rt::frame_ms);
  ASSERT_FALSE(times_of(41).empty());
  EXPECT_GT(times_of(41).front(), 90000);
  EXPECT_LE(times_of(41).front(), 91000 + rt::frame_ms);
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(times_of(i).empty()) << i;
}

TEST_F(Flights, BonusFlagshipsFlyOnlyOnceTheirCardsWereMade) {
  put("how_many_me1001", "1");
  start_game();  // the layout pass empties the tab before card 1001 is due
  watch(1200);
  EXPECT_EQ(main.t_ships.count(1001), 0u);
  loadStaffShips(ships_total);
  watch(28000);  // the cards are made; the generation at start-up had no bonus flagship
  EXPECT_EQ(main.t_ships[1001], 1);
  EXPECT_TRUE(appeared.empty());
  watch(6000);  // the generation at 30 s sends it after 3 s and up to 1 s more
  std::vector<double> times = times_of(1001);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_GT(times[0], 33000);
  EXPECT_LE(times[0], 34000 + rt::frame_ms);
}

TEST_F(Flights, FleetShipsRiseAcrossTheScreenOnStaticHulls) {
  put("how_many_me1", "1");
  start_game();
  watch(3000);
  std::vector<rt::Obj> ships = fleet_ships();
  ASSERT_EQ(ships.size(), 1u);
  rt::Obj ship = ships[0];
  FleetShip* record = fleet_ship_of(ship);
  EXPECT_TRUE(record->isShip);
  EXPECT_TRUE(rt::has_body(*ship));
  EXPECT_EQ(record->image->path(), "images/ships/1.png");
  // Scale: max(W, H) / image height * (0.5 + 1 / 41) / 5 * size_coeff.
  EXPECT_DOUBLE_EQ(record->image->xScale, 960.0 / 80 * (0.5 + 1.0 / 41) / 5 * size_coeff);
  EXPECT_LT(ship->y, 1.2 * rt::visible_height());
  EXPECT_GT(ship->y, -0.3 * rt::visible_height());
  watch(45000);
  EXPECT_FALSE(ship->exists());  // removed when its flight ended
}

TEST_F(Flights, FleetSizeFactorFollowsTheLadder) {
  main.pok_count = ships_total;
  struct FactorCase {
    int ship;
    double factor;
  };
  const FactorCase cases[] = {
      {1, 0.5 + 1.0 / 41},   {28, 0.5 + 28.0 / 41},  {29, 0.35 + 19.0 / 41}, {32, 0.35 + 22.0 / 41},
      {33, 0.25 + 13.0 / 41}, {41, 0.25 + 21.0 / 41}, {1001, 0.5 + 31.0 / 41}, {1002, 0.5 + 32.0 / 41},
  };
  for (const FactorCase& c : cases) EXPECT_DOUBLE_EQ(fleet_size_factor(c.ship), c.factor) << c.ship;
  main.pok_count = 0;  // before the tab was ever built
  EXPECT_DOUBLE_EQ(fleet_size_factor(1), 0.5 + 1.0 / 41);
}

// What the shots of one ship type look like and sound like.
struct ShotCase {
  int ship;
  std::set<std::string> sounds;      // shot sounds allowed (blasts come on top)
  std::set<std::string> must_sound;  // of which at least one must be heard
  std::vector<rt::Color> beams;      // beam colours without a hit; empty: no beams
  const char* extra;                 // image of the extra shot effect, or nullptr
  bool lightning;
};

bool same(rt::Color a, rt::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class FleetShots : public Flights, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(FleetShots, EachTierHasItsBeamsSoundAndExtra) {
  const ShotCase& c = GetParam();
  start_game();
  rt::take_started_sounds();
  main.t_ships[c.ship] = 2;
  launchMyShip(c.ship, c.ship);
  std::vector<rt::Color> lines;
  std::set<std::string> images;
  double widest_line = 0;
  for (int frame = 0; frame < 30 * 20; ++frame) {
    test::advance(rt::frame_ms);
    for (const rt::Obj& child : effects_layer->children()) {
      if (child->kind() == rt::Kind::line) {
        lines.push_back(child->stroke);
        widest_line = std::max(widest_line, child->strokeWidth);
      }
      if (child->kind() == rt::Kind::image) images.insert(child->path());
    }
  }
  std::set<std::string> shots;
  for (const std::string& sound : rt::take_started_sounds())
    if (sound.find("blast") == std::string::npos) shots.insert(sound);
  EXPECT_TRUE(std::includes(c.sounds.begin(), c.sounds.end(), shots.begin(), shots.end()));
  if (!c.must_sound.empty()) {
    bool heard = false;
    for (const std::string& s : c.must_sound) heard |= shots.count(s) > 0;
    EXPECT_TRUE(heard);
  }
  constexpr rt::Color hit_red{1, 0, 0};
  for (const rt::Color& line : lines) {
    bool known = same(line, hit_red) && !c.beams.empty();
    for (const rt::Color& beam : c.beams) known |= same(line, beam);
    if (c.lightning) known |= same(line, {1, 1, 1});
    EXPECT_TRUE(known) << "a line of (" << line.r << ", " << line.g << ", " << line.b << ")";
  }
  for (const rt::Color& beam : c.beams)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](rt::Color l) { return same(l, beam); }));
  if (c.lightning) {
    EXPECT_DOUBLE_EQ(widest_line, rt::screen_width() / 100);
  }
  for (const char* extra : {"images/spark.png", "images/shot.png"}) {
    bool expected = c.extra && std::string(c.extra) == extra;
    EXPECT_EQ(images.count(extra) > 0, expected) << extra;
  }
}

constexpr rt::Color white{1, 1, 1};
const std::set<std::string> five_or_six = {"sounds/5.wav", "sounds/6.wav"};

INSTANTIATE_TEST_SUITE_P(
    Tiers, FleetShots,
    ::testing::Values(
        ShotCase{1, {"sounds/1.wav"}, {"sounds/1.wav"}, {{0, 1, 0.196}, white}, nullptr, false},
        ShotCase{7, {"sounds/2.wav"}, {"sounds/2.wav"}, {{0, 1, 1}, white}, nullptr, false},
        ShotCase{8, {"sounds/3.wav"}, {"sounds/3.wav"}, {{0, 0, 1}, white}, nullptr, false},
        ShotCase{13, {"sounds/4.wav"}, {"sounds/4.wav"}, {{1, 1, 0}, white}, nullptr, false},
        ShotCase{14, five_or_six, five_or_six, {{1, 0, 0}, white}, nullptr, false},
        ShotCase{20, five_or_six, five_or_six, {white, {0, 0, 0}}, nullptr, false},
        ShotCase{21, five_or_six, five_or_six, {{0, 0.49, 1}, {1, 0.49, 0}}, nullptr, false},
        ShotCase{28, five_or_six, five_or_six, {}, "images/spark.png", false},
        ShotCase{29, five_or_six, five_or_six, {}, "images/shot.png", false},
        ShotCase{36, {"sounds/7.wav"}, {"sounds/7.wav"}, {}, nullptr, true},
        ShotCase{37, {}, {}, {white}, nullptr, false},
        ShotCase{1002, {}, {}, {white}, nullptr, false}));

// Hits and destruction come at random; a long watch of a busy sky sees both.
TEST_F(Flights, HitsScarShipsAndDestructionLeavesThreePartsAndAnInvisibleHulk) {
  for (int i = 1; i <= 24; ++i) put("how_many_me" + std::to_string(i), "2");
  start_game();
  int masked = 0, destroyed = 0;
  std::set<const rt::Object*> scarred, wrecked;
  for (int frame = 0; frame < 30 * 120 && destroyed < 3; ++frame) {
    std::set<const rt::Object*> parts_before;
    for (const rt::Obj& child : rt::stage()->children())
      if (child->name == "debris") parts_before.insert(child.get());
    test::advance(rt::frame_ms);
    for (const rt::Obj& ship : fleet_ships()) {
      FleetShip* record = fleet_ship_of(ship);
      if (record->sh_masked && scarred.insert(ship.get()).second) {
        ++masked;
        EXPECT_EQ(record->image->mask(), "images/ships/" + std::to_string(record->index) + "_mask.jpg");
        EXPECT_GE(record->howmabybads, 1);
        EXPECT_GE(ship->numChildren(), 2) << "burn decal inside the ship's group";
      }
      // A destroyed ship loses its hull at once and fades from the next frame on.
      if (!rt::has_body(*ship) && wrecked.insert(ship.get()).second) {
        ++destroyed;
        int new_parts = 0;
        for (const rt::Obj& child : rt::stage()->children())
          if (child->name == "debris" && !parts_before.count(child.get())) ++new_parts;
        // Debris pieces that start off the screen go at once without a trace.
        rt::Bounds hulk = rt::content_bounds(*record->image);
        bool on_screen = hulk.x_min > 0 && hulk.x_max < rt::screen_width() && hulk.y_max < rt::visible_height();
        if (on_screen) {
          EXPECT_GE(new_parts, 3);
        }
      }
    }
  }
  EXPECT_GT(masked, 0);
  EXPECT_GT(destroyed, 0);
  // The hulks fly on unseen and silent.
  std::vector<std::weak_ptr<rt::Object>> hulks;
  for (const rt::Obj& ship : fleet_ships())
    if (wrecked.count(ship.get())) hulks.push_back(ship);
  test::advance(400);
  for (const auto& weak : hulks) {
    if (rt::Obj hulk = weak.lock(); rt::exists(hulk)) {
      EXPECT_EQ(hulk->alpha, 0);
    }
  }
}

TEST_F(Flights, BatteryEconomyFadesFlyingShipsAndSilencesExplosions) {
  put("how_many_me1", "1");
  start_game();
  watch(1200);
  ASSERT_EQ(fleet_ships().size(), 1u);
  rt::Obj ship = fleet_ships()[0];
  main.lowgraphic = true;
  rt::take_started_sounds();
  int children = effects_layer->numChildren();
  create_explosion(100, 100, 50, true, true);
  EXPECT_EQ(effects_layer->numChildren(), children);
  watch(8000);  // the first shot comes 4.5 to 6 s after the launch
  EXPECT_EQ(ship->alpha, 0);
  for (const rt::Obj& child : effects_layer->children()) EXPECT_NE(child->kind(), rt::Kind::line);
  EXPECT_TRUE(rt::take_started_sounds().empty());
  watch(31000);  // no generation launches anything in battery economy
  EXPECT_EQ(appeared.size(), 1u);
}

// A reset replaces the effects layer while flights are planned and ships are firing: nothing
// reaches the old layer again, and flights planned before it never come.
TEST_F(Flights, AnEmptiedEffectsLayerIsNeverTouchedAgain) {
  put("how_many_me1", "2");
  put("how_many_me25", "1");  // planned for 72 s, after the 60 s pause of the reset
  start_game();
  watch(8000);
  ASSERT_FALSE(fleet_ships().empty());
  rt::Obj old_layer = effects_layer;
  int index = 0;
  const auto& layers = rt::stage()->children();
  while (layers[index] != old_layer) ++index;
  old_layer->removeSelf();
  effects_layer = rt::new_group();
  rt::stage()->insertAt(index, effects_layer);
  main.wasreset = true;
  seen.clear();
  appeared.clear();
  watch(60000);
  main.wasreset = false;
  watch(32000);  // to 100 s: the flight of type 25 planned at 0 s is dropped at 72 s
  EXPECT_EQ(old_layer->numChildren(), 0);
  EXPECT_TRUE(times_of(25).empty());
  std::vector<double> ones = times_of(1);
  ASSERT_FALSE(ones.empty());  // the generation at 90 s flies again
  EXPECT_GT(ones.front(), 90000);
  watch(4000);  // the generation at 30 s planned type 25 for 102 s, on the new layer
  EXPECT_EQ(times_of(25).size(), 1u);
}

TEST_F(Flights, SubUniverseModeHoldsLaunchesBack) {
  put("how_many_me1", "2");
  start_game();
  switch_to_subuniverse = true;
  watch(40000);
  EXPECT_TRUE(appeared.empty());
  switch_to_subuniverse = false;
  watch(23000);  // the generation at 60 s
  EXPECT_EQ(times_of(1).size(), 2u);
}

}  // namespace
}  // namespace vx
