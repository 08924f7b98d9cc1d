// The HUD: owns the display layers, the energy and EPS captions and the energy caption's
// listener.
#include "screen/hud.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core.h"

namespace vx {

// Builds the stage groups the battle is drawn in and the two text captions, then keeps their text,
// position and stacking current. create_layers must run before create_captions, because the
// captions take overlay_layer as their parent. The texts are computed from the live fields of
// `main` on each refresh, so nothing is cached here. Stacking is restored by raising groups one
// after another, which leaves the last one raised on top.
rt::Obj overlay_layer;
rt::Obj enemy_layer;
rt::Obj effects_layer;
rt::Obj bottom_panel;
rt::Obj laser_group;
EnergyCaption energy_caption;
EpsCaption eps_caption;

namespace {

std::function<void()> energy_caption_listener;

rt::Obj named_group(const char* name) {
  rt::Obj group = rt::new_group();
  group->name = name;
  return group;
}

}  // namespace

// The tests run on the raw energy and the floor is applied only for display, so 999999.5 still
// gets the label and shows 999999, while 1000000 shows as a bare number. Exactly 0 gives the tap
// prompt.
std::string energy_caption_text() {
  double energy = main.energyNumber;
  if (energy == 0) return selectLang({"Нажми на корабль", "Press the ship"});
  if (energy < 1000000) return selectLang({"Энергия: ", "Energy: "}) + format_number(std::floor(energy));
  if (energy > 1e100) return selectLang({"Макс. энергии ", "Max. energy "});
  return format_number(std::floor(energy));
}

std::string eps_caption_text() {
  double eps = main.addEnergyOnSec;
  if (eps == 0) {
    return selectLang({"\n\n\nПокупай корабли\nчтобы получать энергию\nи захватить всю Вселенную!",
                       "\n\n\nBuy new ships\nto gain energy and\nconquer all the Universe!"});
  }
  // The limit is compared with the EPS before the army multiplier: 900000 with a multiplier of 2
  // stays in this short form and shows 1800000. Time speed is left out here and enters only the
  // long form below.
  if (eps < 1000000) {
    return selectLang({"Прирост энергии в секунду: ", "Energy per second: "}) +
           format_number(std::floor(eps * main.miltiply_army_power));
  }
  return selectLang({"Э/с: ", "Eps: "}) +
         format_number(std::floor(eps * main.miltiply_army_power * main.timespeed)) + "\n" +
         selectLang({"Скорость времени: ", "Time speed: "}) +
         number_text(std::floor(acceleration_rate() * main.timespeed * 100)) + "%" + "\n" +
         selectLang({" Опыта: ", " Stars: "}) + format_number(main.stars);
}

void EnergyCaption::update() {
  // Without a live text object the listener is not called either.
  if (!rt::exists(text)) return;
  text->setText(energy_caption_text());
  if (energy_caption_listener) energy_caption_listener();
}

void set_energy_caption_listener(std::function<void()> listener) {
  energy_caption_listener = std::move(listener);
}

void EpsCaption::update() {
  if (rt::exists(text)) text->setText(eps_caption_text());
}

// Only the handles are dropped; no display object is removed here, and `main.player_ship` keeps
// its value.
void reset_hud() {
  overlay_layer = enemy_layer = effects_layer = bottom_panel = laser_group = nullptr;
  energy_caption = {};
  eps_caption = {};
  energy_caption_listener = nullptr;
}

void create_layers() {
  overlay_layer = named_group("overlay_layer");
  enemy_layer = named_group("enemy_layer");
  effects_layer = named_group("effects_layer");
  bottom_panel = named_group("bottom_panel");
  laser_group = named_group("laser_group");
  laser_group->x = W() / 2;
  laser_group->y = 0.1 * VH();
  main.player_ship = named_group("flagship");
  main.player_ship->x = W() / 2;
  main.player_ship->y = 0.45 * VH();
}

void create_captions() {
  double font_base = std::min(VH(), W());
  // The height follows the larger of 0.75 W and H: a W of 800 and an H of 480 give 600 / 9, about
  // 67.
  energy_caption.text = rt::new_text({.text = energy_caption_text(),
                                      .x = W() / 2,
                                      .y = std::max(0.75 * W(), H()) / 9,
                                      .fontSize = font_base / 12 * size_coeff,
                                      .style = rt::TextStyle::bold,
                                      .embossed = true,
                                      .parent = overlay_layer});
  energy_caption.text->name = "energy_caption";
  eps_caption.text = rt::new_text({.text = "",
                                   .x = W() / 2,
                                   .y = energy_caption.text->y,
                                   .fontSize = font_base / 22 * size_coeff,
                                   .parent = overlay_layer});
  eps_caption.text->name = "eps_caption";
}

void place_eps_caption() {
  const rt::Obj& energy = energy_caption.text;
  const rt::Obj& eps = eps_caption.text;
  if (!rt::exists(energy) || !rt::exists(eps)) return;
  eps->x = W() / 2;
  // Half of each height separates the two centres: energy at y 100 and 40 high, with EPS 60 high,
  // gives 150. The heights are read now, so a later change of text needs another call.
  eps->y = energy->y + energy->height / 2 + eps->height / 2;
}

void replace_battle_layers() {
  // Pointers to the globals, so the assignment in the loop replaces the shared handles themselves.
  const std::pair<rt::Obj*, const char*> layers[] = {{&effects_layer, "effects_layer"},
                                                      {&enemy_layer, "enemy_layer"}};
  for (auto [layer, name] : layers) {
    rt::Obj fresh = named_group(name);
    if (rt::exists(*layer)) {
      // The shift must be read before the old group is removed.
      fresh->x = (*layer)->x;
      (*layer)->removeSelf();
    }
    *layer = fresh;
  }
  for (const rt::Obj& layer : {effects_layer, enemy_layer, overlay_layer, bottom_panel})
    if (rt::exists(layer)) layer->toFront();
}

void bring_battle_to_front() {
  // effects_layer and laser_group are not raised, so they end up beneath these four.
  for (const rt::Obj& layer : {main.player_ship, enemy_layer, overlay_layer, bottom_panel})
    if (rt::exists(layer)) layer->toFront();
}

}  // namespace vx
