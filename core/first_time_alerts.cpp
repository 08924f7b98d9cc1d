// The one-time explanations: each "ever" flag of `main` guards one alert that the player sees
// once ever. The flags are read at start-up with the rest of the save-key table.
#include "core/core.h"
#include "runtime/ui.h"

namespace vx {

bool first_time_alert(bool Main::*flag, const std::string& title, const TextPair& message) {
  if (main.*flag) return false;
  main.*flag = true;
  saveFlag(flag);
  rt::show_alert(title, selectLang(message), {"OK"});
  return true;
}

}  // namespace vx
