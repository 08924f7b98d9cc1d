// The start-up of what the online services touch, shared by the online tests and benchmark:
// the saved game, the display layers, the craft catalogue and the first background.
#pragma once

#include "core/core.h"
#include "craft/craft.h"
#include "runtime/frame.h"
#include "screen/background.h"
#include "screen/hud.h"

namespace vx::test {

inline void start_online_parts() {
  rt::run_startup_once(+[] {
    load_game_state();
    load_parameters();
    create_layers();
    register_craft_catalogue();
    bg_init();
  });
}

}  // namespace vx::test
