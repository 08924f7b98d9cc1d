// The headless driver's paths into the game: main.FIELD and main.LIST[I], doc.KEY, and
// global.NAME for the globals beside `main`, whichever folder owns them. Every global is
// registered through here, so its name is listed once (the driver documentation's test and the
// reset test walk the list).
//
// A whole number set through the driver must be one from −10^9 to 10^9: the counters the game
// raises by one keep room to grow, and no value converts with an overflow.
#pragma once

#include <string>
#include <vector>

#include "runtime/driver.h"

namespace vx {

enum class Access { read_write, read_only };

// global.NAME answered by get, and set by set (none: read only).
void register_global_path(const std::string& name, rt::PathGetter get,
                          rt::PathSetter set = nullptr);
// global.NAME over a plain global.
void register_global(const std::string& name, bool& global, Access access = Access::read_write);
void register_global(const std::string& name, int& global, Access access = Access::read_write);
void register_global(const std::string& name, double& global, Access access = Access::read_write);
void register_global(const std::string& name, std::string& global,
                     Access access = Access::read_write);

// The NAMEs of global.NAME registered since the last reset, in registration order.
const std::vector<std::string>& global_path_names();
// The FIELDs that main.FIELD reaches, in the order of the game state.
std::vector<std::string> main_field_names();

// Start-up: main., doc. and the core's own globals.
void register_driver_paths();
// Forgets the registered names (the runtime's registry is the runtime's to clear).
void reset_driver_paths();

}  // namespace vx
