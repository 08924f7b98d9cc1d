// Inside the online folder: the fields of `main` that belong to one game cycle, as the server
// save record carries them and the full reset starts them over. The save table and the full
// reset walk these rows instead of listing the fields twice.
#pragma once

#include <optional>
#include <span>

#include "core/core.h"

namespace vx {

struct CycleScalar {
  const char* name;  // the record's field, and the field of `main`
  double Main::*field;
  bool stored = true;                // false: secoftimeacs, which the autosave writes
  std::optional<double> reset_to{};  // the full reset's value when it is not the key's default
};

struct CycleFlag {
  const char* name;  // the record's field; an achievement's save key too
  bool Main::*field;
  bool per_cycle = false;  // a condition of this game cycle, not an achievement
};

// In record order; stars leads the record, ahead of the first-time flags.
std::span<const CycleScalar> cycle_scalars();
// The nine first-time flags the record carries, in the game state only.
std::span<const CycleFlag> record_first_time_flags();
// The five achievements and the two per-cycle flags, in record order.
std::span<const CycleFlag> achievement_fields();

// What a new game cycle starts with: the save-key table's default, or the reset's own value.
double cycle_start_value(const CycleScalar& scalar);
// Writes every stored scalar from `main`, "ostime" as now (no offline bonus for the time before)
// and "winboss" as "0".
void store_cycle_scalars();

}  // namespace vx
