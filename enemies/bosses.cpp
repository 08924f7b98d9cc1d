// What the alien boss and the separatist boss both do: the shield that grows, holds for five
// seconds and goes, and the retreat off the top of the screen behind a shield raised for good.
//
// No state of its own: every step works on the boss's record and stops once the boss is gone.
#include "enemies/enemies.h"
#include "runtime/timers.h"

namespace vx {

namespace {

constexpr double shield_grow_ms = 300;
constexpr double shield_up_ms = 5000;
constexpr double shield_turn_ms = 6000;
constexpr double retreat_turn_ms = 5000;
constexpr double retreat_flight_ms = 5000;

// Down after its five seconds, unless the boss has meanwhile begun to retreat behind it.
void lower_shield(const Weak& weak) {
  Enemy* boss = enemy_of(weak.lock());
  if (!boss || boss->retreating) return;
  boss->shieldactivated = false;
  rt::transition_to(boss->shield,
                    {.time = shield_grow_ms, .xScale = 0.0, .yScale = 0.0, .alpha = 0.0});
}

}  // namespace

void raise_boss_shield(const rt::Obj& boss, Enemy& record, double turn) {
  const rt::Obj& shield = record.shield;
  if (!rt::exists(shield)) return;
  double grown = shield->height > 0 ? 1.25 * record.height / shield->height : 1;
  shield->isVisible = true;
  shield->alpha = 1;
  shield->xScale = shield->yScale = 0;
  if (turn != 0)
    rt::transition_to(shield, {.time = shield_turn_ms, .rotation = shield->rotation + turn});
  Weak weak = boss;
  rt::transition_to(
      shield, {.time = shield_grow_ms, .xScale = grown, .yScale = grown, .on_complete = [weak] {
                 Enemy* up = enemy_of(weak.lock());
                 if (!up) return;
                 up->shieldactivated = true;
                 rt::after(shield_up_ms, [weak] { lower_shield(weak); });
               }});
}

void retreat_boss(const rt::Obj& boss, Enemy& record, std::function<void()> on_gone) {
  record.retreating = true;
  record.shieldactivated = true;
  Weak weak = boss;
  auto leave = [weak, on_gone = std::move(on_gone)] {
    if (rt::Obj live = weak.lock())
      rt::transition_then_remove(live, {.time = retreat_flight_ms,
                                        .easing = rt::Easing::inOutQuad,
                                        .y = -0.5 * VH(),
                                        .on_complete = on_gone});
  };
  if (rt::exists(record.picture2))
    rt::transition_to(record.picture2,
                      {.time = retreat_turn_ms, .easing = rt::Easing::inOutQuad, .rotation = 0.0});
  rt::transition_to(record.picture, {.time = retreat_turn_ms,
                                     .easing = rt::Easing::inOutQuad,
                                     .rotation = 0.0,
                                     .on_complete = std::move(leave)});
}

}  // namespace vx
