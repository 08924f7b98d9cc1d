// The planets' two loops: the harvest, by which conquered planets raise the stored EPS every
// 300 ms, and the production of the mines and factories, every 1000 / timespeed ms.
//
// Owns the due times `main.t_planets_when_to_craft` (memory only, so after a restart every
// building first waits a full period), the production run's direction, and the "craft_" + id
// documents of what a building makes or uses up.
#include <cmath>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/clock.h"
#include "runtime/timers.h"
#include "screen/hud.h"

namespace vx {

namespace {

// The next production run walks the planets from 1 up, else from 39 down: buildings that
// compete for the same ingredients take turns.
bool walk_up = true;

double seconds_to_next_item() { return production_seconds / main.timespeed; }

void save_count(const CraftItem& item) { saveData(craft_key(item.id), item.count); }

// A mine turns energy into one raw material; it has no upper limit.
void mine(CraftItem& item) {
  double cost = main.addEnergyOnSec * main.miltiply_army_power;
  if (!(main.energyNumber > cost)) return;
  main.energyNumber -= cost;
  item.count += 1;
  save_count(item);
}

bool holds(const CraftItem* ingredient, double amount) {
  return ingredient && ingredient->count >= amount;
}

void use_up(CraftItem& ingredient, double amount) {
  ingredient.count -= amount;
  save_count(ingredient);
}

// A factory assembles by the item's recipe, takes no energy and stops at the cap. An item of
// instant use (a bomb) is used at once instead of counted.
void assemble(CraftItem& item) {
  if (!(item.count < factory_item_cap)) return;
  if (!holds(item.parent1, item.parent1count)) return;
  if (item.parent2 && !holds(item.parent2, item.parent2count)) return;
  use_up(*item.parent1, item.parent1count);
  if (item.parent2) use_up(*item.parent2, item.parent2count);
  if (!item.instantUsing)
    item.count += 1;
  else if (item.buyFunction)
    item.buyFunction(item);
  save_count(item);
}

void produce(int i, double now) {
  int k = planet_building(i);
  if (!k || !planet_conquered(i) || !building_works(i)) return;
  double next = now + seconds_to_next_item();
  auto due = main.t_planets_when_to_craft.find(i);
  if (due == main.t_planets_when_to_craft.end()) {
    main.t_planets_when_to_craft[i] = next;  // a new building first waits a full period
    return;
  }
  if (now >= due->second) {
    due->second = next;
    CraftItem& item = *craft_at(k);
    if (k <= last_mine_position)
      mine(item);
    else
      assemble(item);
  } else if (due->second > next) {
    due->second = next;  // the time speed has grown
  }
}

// A time speed of 0, or one that is not a number, would stop the loop for good; it comes once a
// second instead.
double production_interval_ms() {
  double ms = 1000 / main.timespeed;
  return std::isfinite(ms) && ms > 0 ? ms : 1000;
}

void schedule_production() {
  rt::after(production_interval_ms(), [] {
    factory_planets();
    schedule_production();
  });
}

}  // namespace

void harvest_planets() {
  for (int i = 1; i <= planets_total; ++i)
    if (planet_conquered(i))
      main.addEnergyOnSec += std::pow(2.25, i) / 2 * main.timespeed * acceleration_rate();
  eps_caption.update();
}

void factory_planets() {
  double now = rt::process_seconds();
  bool up = walk_up;
  walk_up = !walk_up;
  for (int n = 1; n <= planets_total; ++n) produce(up ? n : planets_total + 1 - n, now);
  eps_caption.update();
}

void start_planet_loops() {
  harvest_planets();
  rt::every(harvest_period_ms, harvest_planets);
  factory_planets();
  schedule_production();
}

void reset_planets() { walk_up = true; }

}  // namespace vx
