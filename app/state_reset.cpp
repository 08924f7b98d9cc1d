// The one reset: every file that keeps game state beside the runtime, back to its start. One line
// per file, grouped by folder; a folder that gains state adds its lines here (craft/, enemies/ and
// online/ below the fleet).
#include "core/core.h"
#include "core/driver_paths.h"
#include "craft/craft.h"
#include "enemies/enemies.h"
#include "fleet/fleet.h"
#include "online/online.h"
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

void reset_all_state() {
  // core/
  reset_game_state();
  reset_language();
  reset_income_clock();
  reset_driver_paths();
  // screen/
  reset_hud();
  reset_background();
  reset_flagship();
  reset_bottom_panel();
  reset_side_buttons();
  reset_audio_gates();
  reset_orientation();
  reset_rate_me();
  reset_swipe_trail();
  // fleet/
  reset_conquest();
  reset_planets();
  // craft/
  reset_craft_tab();
  reset_subuniverse();
  // enemies/
  reset_enemy_model();
  reset_meteors();
  reset_aliens();
  reset_separatists();
  // online/
  reset_dark_matter();
  reset_full_reset();
  reset_null_bomb();
  reset_chat_panel();
}

}  // namespace vx
