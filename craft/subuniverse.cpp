// The sub-universe switch: the Dark Energy card of the craft tab holds the sub-universe mode on
// while it exists.
//
// Owns the weak handle of that card, the one-second watch that ends the mode once the card is
// gone, and the hook that empties the enemy layer. No save keys: the mode is not stored.
#include <memory>

#include "craft/craft.h"
#include "runtime/timers.h"
#include "screen/background.h"
#include "screen/flagship.h"

namespace vx {

namespace {

constexpr double watch_ms = 1000;

std::weak_ptr<rt::Object> dark_energy_card;
rt::TimerId watch = 0;
std::function<void()> empty_enemy_layer;

// Once a second, as the card's refresh would: the mode stays on while the card exists (and comes
// back if something turned it off), and ends at the first look after the card is gone.
void watch_card() {
  rt::Obj card = dark_energy_card.lock();
  if (!rt::exists(card)) {
    if (switch_to_subuniverse) set_subuniverse(false);
    return;
  }
  if (!switch_to_subuniverse) set_subuniverse(true);
  watch = rt::after(watch_ms, watch_card);
}

}  // namespace

void hold_subuniverse_while(const rt::Obj& card) {
  dark_energy_card = card;
  if (!switch_to_subuniverse) set_subuniverse(true);
  if (!rt::timer_pending(watch)) watch = rt::after(watch_ms, watch_card);
}

void set_subuniverse(bool on) {
  switch_to_subuniverse = on;
  ship_refresh_pending = true;
  if (empty_enemy_layer) empty_enemy_layer();
  update_ship();
  bg_init();
}

void set_enemy_layer_reset(std::function<void()> reset) { empty_enemy_layer = std::move(reset); }

void reset_subuniverse() {
  dark_energy_card.reset();
  watch = 0;
  empty_enemy_layer = nullptr;
}

}  // namespace vx
