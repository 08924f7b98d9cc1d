// The fields of a game cycle: the scalars, first-time flags and achievements that the server
// save record carries and the full reset starts over. Writes the scalars' documents, "ostime"
// and "winboss".
#include "online/cycle_fields.h"

#include <cmath>
#include <stdexcept>

#include "runtime/clock.h"

namespace vx {

namespace {

// Text and member pointer come from one token, so renaming a field of `main` also renames it in
// the record. The members left out keep their defaults: stored, no reset_to, not per_cycle.
#define CYCLE_FIELD(name) \
  { #name, &Main::name }

const CycleScalar scalars[] = {
    CYCLE_FIELD(stars),
    CYCLE_FIELD(energyNumber),
    CYCLE_FIELD(energyNumberEver),
    CYCLE_FIELD(addEnergyOnSec),
    CYCLE_FIELD(seconds),
    CYCLE_FIELD(start_power),
    CYCLE_FIELD(maximum_power),
    CYCLE_FIELD(increase_power_var),
    CYCLE_FIELD(miltiply_army_power),
    CYCLE_FIELD(miltiply_science_cost),
    CYCLE_FIELD(cost_acseleration),
    CYCLE_FIELD(miltiply_planet_cost),
    CYCLE_FIELD(repiter_rate),
    CYCLE_FIELD(timespeed),
    // Start-up fixes both at 216000 and 100; a reset leaves the rest of the run at these.
    {"timeoffline", &Main::timeoffline, true, 10800},
    {"rateoffline", &Main::rateoffline, true, 50},
    {"secoftimeacs", &Main::secoftimeacs, false},
    CYCLE_FIELD(timeacsrate),
    CYCLE_FIELD(planetbombingenergy),
    CYCLE_FIELD(aliendamage),
    CYCLE_FIELD(alienfreez),
    CYCLE_FIELD(alienblast),
    CYCLE_FIELD(alienpoison),
    CYCLE_FIELD(aliendeath),
    CYCLE_FIELD(aliendrop),
};

const CycleFlag first_time_flags[] = {
    CYCLE_FIELD(everwin),        CYCLE_FIELD(everalien),   CYCLE_FIELD(everseparatist),
    CYCLE_FIELD(evermeteor),     CYCLE_FIELD(evercraft),   CYCLE_FIELD(everfactory),
    CYCLE_FIELD(everlaboratory), CYCLE_FIELD(everlongtap), CYCLE_FIELD(everstar),
};

// The name doubles as the save key. The rows marked true are cleared by each full reset through
// reset_achievs_flags, the others by reset_achievs.
const CycleFlag achievements[] = {
    CYCLE_FIELD(achievPirate),
    CYCLE_FIELD(achievTrader),
    CYCLE_FIELD(achievBomber),
    CYCLE_FIELD(achievDefencer),
    {"achievDefencerFlag", &Main::achievDefencerFlag, true},
    CYCLE_FIELD(achievShinobi),
    {"achievShinobiFlag", &Main::achievShinobiFlag, true},
};

#undef CYCLE_FIELD

}  // namespace

// The spans view constant arrays of static storage, so they stay valid for the whole run and the
// caller owns nothing.
std::span<const CycleScalar> cycle_scalars() { return scalars; }
std::span<const CycleFlag> record_first_time_flags() { return first_time_flags; }
std::span<const CycleFlag> achievement_fields() { return achievements; }

double cycle_start_value(const CycleScalar& scalar) {
  // The row's own value wins over the key table: timeoffline starts a new cycle at 10800 whatever
  // its default there.
  if (scalar.reset_to) return *scalar.reset_to;
  // Rows match by member pointer, not by name; one without a fallback is passed over.
  for (const NumberKey& row : number_keys())
    if (row.field == scalar.field && row.fallback) return *row.fallback;
  // Reached when a scalar has neither reset_to nor a table default, so a new row needs one of
  // them.
  throw std::logic_error(std::string("no start value for ") + scalar.name);
}

// Reads `main` as it stands, so the full reset puts the start values there first.
void store_cycle_scalars() {
  for (const CycleScalar& scalar : scalars)
    if (scalar.stored) saveData(save_field(scalar.field), main.*scalar.field);
  saveData(ostime_key, std::floor(rt::wall_clock()));
  // Written apart from the loop because winboss is a bool and the scalar rows point only to
  // doubles.
  saveData(save_flag(&Main::winboss), "0");
}

}  // namespace vx
