// show_add_string: a floating message over everything that rises and fades out.
#include <algorithm>

#include "core/core.h"
#include "runtime/tween.h"

namespace vx {

// Places one text object, then hands it to a transition that removes it after duration_ms, so
// callers have nothing to clean up.
void show_add_string(const std::string& text, double duration_ms, std::optional<double> x,
                     std::optional<double> y) {
  double start_y = y.value_or(0.2 * VH());
  // The shorter side sets the font: 600 by 1000 at size_coeff 1 gives 60.
  rt::Obj message = rt::new_text({.text = text,
                                  .x = x.value_or(W() / 2),
                                  .y = start_y,
                                  .fontSize = std::min(VH(), W()) / 10 * size_coeff,
                                  .style = rt::TextStyle::bold});
  // The end is relative to start_y: with VH() 1000 and no y, 200 becomes 300.
  rt::transition_then_remove(message,
                             {.time = duration_ms, .y = start_y + 0.1 * VH(), .alpha = 0.0});
}

}  // namespace vx
