// Stands in for the game until the game library is built: a title and one button that counts
// its presses, enough to see the window, the touches and the driver work.
#include <string>

#include "app/game_entry.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/touch.h"

namespace vx {
namespace {

rt::Obj label(const std::string& text, double x, double y, double size, rt::TextStyle style) {
  rt::TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.fontSize = size;
  o.style = style;
  return rt::new_text(o);
}

}  // namespace

void run_startup() {
  double w = rt::screen_width(), h = rt::screen_height();
  rt::Obj title = label("Vexilon", w / 2, h * 0.3, h / 16, rt::TextStyle::bold);
  title->embossed = true;
  title->name = "title";
  rt::Obj button = rt::new_rect(w / 2, h * 0.6, w * 0.5, h * 0.08);
  button->name = "start_button";
  button->fill = {0.2, 0.45, 0.9, 1};
  rt::Obj caption = label("Press", w / 2, h * 0.6, h / 30, rt::TextStyle::regular);
  caption->name = "start_label";
  int presses = 0;
  button->touch = [caption, presses](const rt::TouchEvent& e) mutable {
    if (e.phase == rt::Phase::ended) caption->setText("Pressed " + std::to_string(++presses));
    return true;
  };
}

}  // namespace vx
