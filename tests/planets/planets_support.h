// Shared by the planet tests: the fleet fixture with the pictures of the planet and building
// cards, planets set up through their documents before start-up, the planets tab opened, and
// the timers run on exact times without drawing frames.
#pragma once

#include <string>

#include "../fleet/fleet_support.h"
#include "runtime/clock.h"
#include "runtime/timers.h"

namespace vx::test {

class PlanetTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    const std::string root = assets.path() + "/images/";
    for (int i = 1; i <= planets_total; ++i) write_bmp(root + "planets/" + std::to_string(i) + ".png", 30, 30);
    for (int n = 1; n <= 58; ++n) write_bmp(root + "craft/" + std::to_string(n) + ".png", 20, 20);
    write_bmp(root + "cross.png", 20, 20);
    put("evermeteor", "1");  // no meteor note over the cards
  }

  // Planet i conquered before start-up, with a building for catalogue position k (0: none).
  void own_planet(int i, const std::string& position = "0", const std::string& power = "1") {
    std::string n = std::to_string(i);
    put("how_many_me_planet" + n, "1");
    put("planet_fact_" + n, position);
    put("planet_fact_power" + n, power);
  }

  // Start-up, the layout pass, and the planets tab opened with every card made.
  void open_planets() {
    start_game();
    advance(1100);
    loadStaffPlanets(planets_total);
    advance(4000);
  }

  bool exists(const std::string& name) { return rt::exists(rt::find_named(name)); }

  // Loop time moved on in steps of 50 ms, firing the timers due at each step and drawing
  // nothing: every period these tests use is a whole number of such steps, so each run comes at
  // its exact time.
  void tick_to(double ms) {
    for (double t = rt::now_ms() + 50; t <= ms + 1e-9; t += 50) {
      rt::set_loop_time_ms(t);
      rt::fire_due_timers(t);
    }
  }
};

}  // namespace vx::test
