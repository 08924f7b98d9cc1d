// Shared by the laboratory and star research tests: the fleet fixture with the pictures of the
// laboratory tab's cards, the tab opened with all sixteen cards made, and a card brought into
// the screen so that taps at its controls land on them.
#pragma once

#include <string>

#include "../fleet/fleet_support.h"

namespace vx::test {

class LabTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    const std::string root = assets.path() + "/images/";
    for (int n = 2; n <= 16; n += 2)
      write_bmp(root + "planets/" + std::to_string(n) + ".png", 30, 30);
    for (const char* name : {"laboratory", "star", "cross"})
      write_bmp(root + name + ".png", 20, 20);
  }

  // Start-up, the layout pass, then the laboratory tab opened and its last card (star research
  // 8, due at 4800 ms) made.
  void open_lab() {
    start_game();
    advance(1100);
    loadStaffUpgrades(lab_techs_total);
    advance(4900);
  }

  // "lab/3", "star/8": the card in the middle of the screen, or as near as the strip goes.
  void show_card(const std::string& card) {
    rt::Obj obj = rt::find_named(card);
    ASSERT_TRUE(obj) << "no card " << card;
    rt::cancel_tweens_of(*bottom_panel);
    bottom_panel->x = rt::screen_width() / 2 - obj->x;
    clamp_panel();  // as the strip's watchdog would: the last cards stand at the right edge
  }

  // Taps a part of a card after bringing the card into the screen.
  void tap_part(const std::string& card, const std::string& part) {
    show_card(card);
    tap(card + "/" + part);
  }

  std::string alert_titles() {
    std::string out;
    for (const rt::AlertInfo& a : rt::open_alerts()) out += a.title + ";";
    return out;
  }
};

}  // namespace vx::test
