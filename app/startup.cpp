// The composition root: the start-up run and the wiring between the subsystems. This is the one
// place that knows every folder; everything else includes only the folders below its own
// (README, Layout).
//
// run_startup is the game's own start-up order, one line per step, numbered as the game numbers
// them. It runs once, before any timer, touch or network answer; afterwards the game lives only
// in callbacks. A subsystem joins with its step at its number: the places of the steps still to
// come are marked below. wire_subsystems gives the lower folders the listeners through which
// they tell the higher ones, so that no include has to point up.
#include "app/game_entry.h"
#include "core/core.h"
#include "core/driver_paths.h"
#include "craft/craft.h"
#include "enemies/enemies.h"
#include "fleet/fleet.h"
#include "online/online.h"
#include "runtime/clock.h"
#include "runtime/physics.h"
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

void wire_subsystems() {
  // The income tick shows the new balance; a resume rebuilds the background a second later.
  set_income_clock_listeners(
      {.balance_changed = [] { energy_caption.update(); }, .resumed = bg_init});
  // Every refresh of the energy caption updates the conquest bar.
  set_energy_caption_listener(update_zahvat);
  // The sub-universe switch empties the enemy layer.
  set_enemy_layer_reset(reset_enemy_layer);
}

}  // namespace

void run_startup() {
  reset_all_state();
  wire_subsystems();
  // 1. Platform: 30 frames per second, multi-touch and no status bar are the runtime's own.
  rt::set_gravity(0, 3);
  // 2. The rate-me state; the language.
  loadRateMeState();
  register_rate_me_path();
  choose_language(platform_language());
  // 3. Size coefficient.
  set_size_coeff();
  // 4. A fresh game state (the reset above made it); new-year mode for the whole run.
  new_year = is_new_year(rt::day_of_year());
  take_first_orientation_flag();
  // 5. The chat bar and the power caption live in the overlay layer: they follow the layers
  //    (step 8).
  // 6, 7. The saved game, after an old plain password document has moved into the credential
  //       store.
  migrate_plain_password();
  load_game_state();
  load_parameters();
  // 8. Display layers, then the chat bar and the power caption of step 5 in the overlay layer.
  create_layers();
  create_chat_panel();
  create_power_caption();
  // 9. The power caption's refresh.
  start_power_caption_refresh();
  // 10. The craft catalogue, before the first background, which needs its dark energy count;
  //     dark matter is confirmed by the server, the null-bomb's launch is its reward run, every
  //     other bomb's launch is its flight and effect.
  register_craft_catalogue();
  register_craft_paths();
  DM->buyFunction = craftDarkMatter;
  NULLBOMB->buyFunction = launchNullBomb;
  define_bomb_launchers();
  // 11. The meteor generator, the alien waves and the separatist fleets, and the enemies'
  //     driver commands.
  try_to_launch_meteor();
  start_alien_waves();
  try_to_launch_separatist();
  register_enemy_commands();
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
  register_planet_cards();  // the planets button's tab and the building choice
  register_lab_cards();  // the laboratory button's tab
  register_craft_cards();  // the craft button's tabs
  register_achievement_cards();  // the clan window's achievements tab
  register_clan_cards();  // the clan button's window
  connect_chat_button();  // the chat button switches the chat panel's modes
  register_web_cards();  // the web window's tab
  // 20. The planet mining and factory loops, then the turret loop.
  start_planet_loops();
  shoot_turrels();
  // 21. The rate-me check.
  tryToRateMe();
  // 22. The touch counter.
  register_touch_counter();
  // 23. The chat refresh.
  start_chat_refresh();
  // 24. The online refresh.
  start_online_refresh();
  // 25. Orientation handling.
  start_orientation_handling();
  register_driver_paths();
}

}  // namespace vx
