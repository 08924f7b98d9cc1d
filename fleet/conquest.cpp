// The conquest of the universe: the energy earned over the game against the universe's size,
// held just short of the end until the separatist boss is beaten, and the bar at the top of the
// screen that shows it with the play time.
//
// Owns the bar `zahvat`, its fill `zahvatProgress` and `zahvat_caption` (built once at start-up
// in overlay_layer), and the save document "everwin". It writes `main.energyNumberEver` only to
// hold it below the end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/ui.h"
#include "screen/hud.h"

namespace vx {

rt::Obj zahvat;
rt::Obj zahvatProgress;
rt::Obj zahvat_caption;

namespace {

constexpr double caption_threshold = 9.9e-07;  // below it the conquest has not begun

std::string six_decimals(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", x);
  return text;
}

void show_victory_once() {
  first_time_alert(&Main::everwin, "The end",
                   {"Поздравляем, вы победили! Теперь вы можете продолжить игру или начать заново, "
                    "использовав нуль-бомбу",
                    "Congradulations, you win! Now you can play more or restart by using null-bomb"});
}

}  // namespace

std::string play_time_text(double s) {
  double days = std::floor(s / 86400);
  double hours = std::floor((s - days * 86400) / 3600);
  double minutes = std::floor((s - days * 86400 - hours * 3600) / 60);
  double seconds = std::floor(s - days * 86400 - hours * 3600 - minutes * 60);
  std::string text;
  if (days > 0) text += format_number(days) + selectLang({"д, ", "d, "});
  if (hours > 0) text += format_number(hours) + selectLang({"ч, ", "h, "});
  return text + format_number(minutes) + selectLang({"м, ", "m, "}) + format_number(seconds) +
         selectLang({"с", "s"});
}

std::string conquest_caption_text(double ratio, double seconds) {
  if (!(ratio > caption_threshold))
    return selectLang({"Купите последний корабль, чтобы начать захват Вселенной",
                       "Buy the last ship to begin conquering the Universe"});
  return selectLang({"Вселенная захвачена на ", "Universe conquered by "}) + six_decimals(ratio * 100) +
         selectLang({"% за ", "% for "}) + play_time_text(seconds);
}

void reset_conquest() { zahvat = zahvatProgress = zahvat_caption = nullptr; }

void create_conquest_bar() {
  double y = 0.065 * VH();
  double width = std::min(W(), H());
  zahvat = rt::new_rect(W() / 2, y, width, 0.025 * VH(), overlay_layer);
  zahvat->name = "zahvat";
  zahvat->fill = {0, 0, 0, 1};
  zahvat->stroke = {0, 0.49, 1, 1};
  zahvat->strokeWidth = 1;
  zahvatProgress = rt::new_rect(W() / 2 - width / 2, y, 0, 0.025 * VH(), overlay_layer);
  zahvatProgress->name = "zahvatProgress";
  zahvatProgress->anchorX = 0;
  zahvatProgress->fill = {0.392, 0.784, 1, 1};
  zahvat_caption = rt::new_text({.text = selectLang({"Вселенная захвачена на ", "Universe conquered by "}),
                                 .x = W() / 2,
                                 .y = y,
                                 .fontSize = std::min(VH(), W()) / 30 * size_coeff,
                                 .parent = overlay_layer});
  zahvat_caption->name = "zahvat_caption";
  update_zahvat();
}

void update_zahvat() {
  if (main.energyNumberEver / main.universSize > conquest_hold && !main.winboss)
    main.energyNumberEver = main.universSize * conquest_hold;
  double ratio = main.energyNumberEver / main.universSize;
  if (ratio >= 1) {
    ratio = 1;
    show_victory_once();
  }
  if (!rt::exists(zahvat) || !rt::exists(zahvatProgress) || !rt::exists(zahvat_caption)) return;
  // The fill follows the frame wherever the layout pass has moved it.
  zahvatProgress->x = zahvat->x - zahvat->width / 2;
  zahvatProgress->y = zahvat->y;
  zahvatProgress->width = std::max(0.0, zahvat->width * ratio + 1e-08);
  std::string caption = conquest_caption_text(ratio, main.seconds);
  if (caption != zahvat_caption->text()) zahvat_caption->setText(caption);
}

}  // namespace vx
