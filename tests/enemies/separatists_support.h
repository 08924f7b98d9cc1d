// Shared by the separatist tests: pictures at every path the separatists load, a game at a given
// share of the conquest with no income (so that only the separatists move it), and the boss's
// fleet of the run at 180 s, when the process clock lets its lightning strike.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "enemy_support.h"

namespace vx::test {

inline constexpr int ship_side = 100, rocket_height = 60;

class SeparatistTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    const std::string root = assets.path() + "/images/";
    for (int k = 1; k <= 8; ++k)
      write_bmp(root + "separatists/" + std::to_string(k) + ".png", ship_side, ship_side);
    for (const char* name : {"sepboss1", "sepboss2", "shield"})
      write_bmp(root + "separatists/" + name + ".png", boss_side, boss_side);
    for (const char* name : {"rocket", "rocket2"})
      write_bmp(root + "separatists/" + name + ".png", 30, rocket_height);
    write_bmp(root + "separatists/light.png", 40, 120);
    write_bmp(root + "spark.png", 20, 20);
  }

  static double conquest() { return main.energyNumberEver / main.universSize; }
  static void set_conquest(double share) { main.energyNumberEver = share * main.universSize; }

  // Start-up at this share of the universe conquered, without income, the separatists' alert
  // taken as seen unless a test asks for it.
  void start_at(double share, std::map<std::string, std::string> documents = {}) {
    documents.try_emplace("everseparatist", "1");
    documents.try_emplace("energyNumberEver", number_text(share * 5e25));
    documents.try_emplace("Energy per sec", "0");
    start_with(std::move(documents));
  }

  // What came, by id: when it first showed, its kind, maxhp and picture.
  struct Seen {
    double at_ms;
    std::string kind;
    double maxhp;
    std::string picture;
    bool boss;
  };
  // Runs ms of play noting every separatist and rocket made; the ships `keep` refuses are taken
  // away as they come, so that they neither take the conquest nor stand in the way.
  void watch(double ms) {
    for (double end = rt::now_ms() + ms; rt::now_ms() < end;) {
      advance(rt::frame_ms);
      for (const char* kind : {"separatist", "separatist rocket"})
        for (const rt::Obj& enemy : live(kind)) {
          const Enemy& e = record(enemy);
          seen.try_emplace(e.id, Seen{rt::now_ms(), kind, e.maxhp, e.picture->path(), e.boss});
          if (keep && e.kind->name == std::string("separatist") && !keep(e)) enemy->removeSelf();
        }
    }
  }
  int seen_of(const std::string& kind, double after_ms = -1) const {
    int n = 0;
    for (const auto& [id, s] : seen) n += s.kind == kind && s.at_ms > after_ms;
    return n;
  }

  static rt::Obj the_boss() {
    for (const rt::Obj& ship : live("separatist"))
      if (record(ship).boss) return ship;
    return nullptr;
  }
  static bool only_the_boss(const Enemy& e) { return e.boss; }

  // The boss fleet of the run at 180 s at 99.95 %, its escorts taken away, watched until the
  // boss's launch at 181 s. Held where it stops, the boss does not begin its attack.
  rt::Obj boss_fleet(std::map<std::string, std::string> documents = {}, bool held = true) {
    start_at(0, std::move(documents));
    advance(179000);
    set_conquest(0.9995);
    keep = only_the_boss;
    watch(2000 + rt::frame_ms);
    rt::Obj boss = the_boss();
    if (boss && held) hold_still(boss, 0.5 * W(), 0.225 * VH());
    return boss;
  }
  std::string hit_line(const rt::Obj& enemy) { return "hit " + std::to_string(record(enemy).id); }

  std::map<int, Seen> seen;
  std::function<bool(const Enemy&)> keep;
};

}  // namespace vx::test
