// The start-up run: reads the saved game into `main`, builds the screen and starts the timers.
// It runs once, before any timer, touch or network answer; afterwards the game lives only in
// callbacks. Steps of subsystems that are not part of the game yet have no line here; each
// joins the list at its place in the order (chat bar, craft catalogue, enemy generators, planet
// and turret loops, chat and online refresh).
#include "app/game_entry.h"
#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/physics.h"
#include "runtime/system.h"
#include "screen/background.h"
#include "screen/bottom_panel.h"
#include "screen/flagship.h"
#include "screen/hud.h"
#include "screen/orientation.h"
#include "screen/rate_me.h"
#include "screen/settings.h"
#include "screen/side_buttons.h"
#include "screen/swipe_trail.h"

namespace vx {

namespace {

std::optional<std::string> platform_language() {
  const std::string& preferred = rt::preferred_language();
  if (preferred.empty()) return std::nullopt;
  return preferred;
}

}  // namespace

void set_size_coeff() {
  std::optional<rt::DisplayInches> inches = rt::display_inches();
  std::optional<double> width, height;
  if (inches) {
    width = inches->width;
    height = inches->height;
  }
  size_coeff = compute_size_coeff(width, height, rt::is_simulator());
  rt::console("size_loeff = " + number_text(size_coeff));
}

void run_startup() {
  // 1. Platform: 30 frames per second, multi-touch and no status bar are the runtime's own.
  rt::set_gravity(0, 3);
  // 2. The rate-me state; the language.
  loadRateMeState();
  register_rate_me_path();
  choose_language(platform_language());
  // 3. Size coefficient.
  set_size_coeff();
  // 4. A fresh game state; new-year mode for the whole run.
  main = Main{};
  new_year = is_new_year(rt::day_of_year());
  take_first_orientation_flag();
  // 6, 7. The saved game.
  load_game_state();
  load_parameters();
  // 8. Display layers. The power caption (step 5) lives in the overlay layer, so it follows them.
  create_layers();
  create_power_caption();
  // 9. The power caption's refresh.
  start_power_caption_refresh();
  // 12. The first background.
  bg_init();
  // 13. The flagship, the swipe trail and the captions.
  create_flagship();
  start_swipe_trail();
  create_captions();
  // 14. The ships tab.
  register_panel_paths();
  register_ship_cards();
  loadStaffShips(ships_total);
  clamp_panel();
  // 15. Captions, offline bonus, suspend and resume.
  eps_caption.update();
  place_eps_caption();
  pay_offline_bonus(false);
  register_system_events();
  energy_caption.update();
  // 16. Repeating timers.
  start_income_clock();
  start_flagship_update();
  // 17. The fleet flights and the conquest bar.
  start_fleet_flights();
  create_conquest_bar();
  // 18. Sounds and the first music track.
  load_sounds_and_start_music();
  // 19. Side buttons.
  letsmakebuttons();
  // 21. The rate-me check.
  tryToRateMe();
  // 22. The touch counter.
  register_touch_counter();
  // 25. Orientation handling.
  start_orientation_handling();
  register_driver_paths();
}

}  // namespace vx
