// Bombs: the launch of every bomb as its item's buyFunction. The launch marks the cycle as one
// with bombs at once; the bomb's picture then flies up the screen for two seconds, and at its
// arrival the effect applies with the EPS, the energy and the acceleration of that moment.
//
// Owns no state beside `main`: a bomb in flight is only its picture on the stage and its arrival
// timer, which nothing cancels (the picture may be gone by then; the effect still comes). Writes
// "achievDefencerFlag" at the launch, and "secoftimeacs", "timeacsrate" and
// "planetbombingenergy" when an effect changes them.
#include <cmath>

#include "craft/craft.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/enemy_record.h"

namespace vx {

namespace {

enum class Effect { energy_burst, time_acceleration, bombing_credit, energy_share, absolute };

struct Bomb {
  CraftItem** item;
  const char* picture;
  double width_factor;  // of W
  Effect effect;
  double number;        // F of a burst or a credit, B of an acceleration, P of a share
  double damage = 0;    // D of the blast
};

constexpr Bomb bombs[] = {
    {&AB1, "images/craft/9.png", 0.15, Effect::energy_burst, 1000, 500},
    {&GB1, "images/craft/10.png", 0.15, Effect::time_acceleration, 120},
    {&QB1, "images/craft/11.png", 0.15, Effect::bombing_credit, 10000},
    {&SB1, "images/craft/12.png", 0.15, Effect::energy_share, 0.01},
    {&AB2, "images/craft/9.png", 0.25, Effect::energy_burst, 10000, 50000},
    {&GB2, "images/craft/10.png", 0.25, Effect::time_acceleration, 600},
    {&QB2, "images/craft/11.png", 0.25, Effect::bombing_credit, 100000},
    {&SB2, "images/craft/12.png", 0.25, Effect::energy_share, 0.1},
    {&AB3, "images/craft/9.png", 0.35, Effect::energy_burst, 100000, 5000000},
    {&GB3, "images/craft/10.png", 0.35, Effect::time_acceleration, 6000},
    {&QB3, "images/craft/11.png", 0.35, Effect::bombing_credit, 1000000},
    {&SB3, "images/craft/12.png", 0.35, Effect::energy_share, 1},
    {&B4, "images/craft/12.png", 0.35, Effect::absolute, 6000, 5000000},
};

constexpr double flight_ms = 2000;
constexpr double message_ms = 7000;
constexpr double acceleration_s = 60;  // every acceleration a bomb sets lasts a minute

// Rounded down to two decimals, in the shortest form: 2, 3.93, 60.
std::string two_decimals(double x) { return number_text(std::floor(x * 100) / 100); }

void add_energy(double amount) {
  main.energyNumber += amount;
  main.energyNumberEver += amount;
}

void add_bombing_credit(double amount) {
  main.planetbombingenergy += amount;
  saveData(save_field(&Main::planetbombingenergy), main.planetbombingenergy);
}

// What runs on stays: the seconds left at their rate count as boost seconds at rate 1, and the
// whole is spread over the next minute.
void accelerate_time(double boost) {
  double seconds = acceleration_seconds();
  double rate = acceleration_rate();
  main.secoftimeacs = acceleration_s;
  saveData(save_field(&Main::secoftimeacs), main.secoftimeacs);
  main.timeacsrate = (boost + seconds * rate) / acceleration_s;
  saveData(save_field(&Main::timeacsrate), main.timeacsrate);
}

// Every unshielded enemy on screen at the start, once: its damage first, then its hit handler,
// which destroys a meteor. One removed meanwhile by another's chained hit is passed over.
void blast(double damage) {
  for (const rt::Obj& enemy : enemies_on_screen()) {
    Enemy* record = enemy_of(enemy);
    if (!record || record->shieldactivated) continue;
    if (is_alien_type(*record)) lose_hp(*record, damage);
    hit_enemy(enemy);
  }
}

void show_gain(double amount) { show_add_string("+ " + format_number(amount), message_ms); }

void arrive(const Bomb& bomb) {
  switch (bomb.effect) {
    case Effect::energy_burst: {
      double gain = main.addEnergyOnSec * bomb.number;
      add_energy(gain);
      show_gain(gain);
      blast(bomb.damage);
      break;
    }
    case Effect::time_acceleration: {
      accelerate_time(bomb.number);
      std::string rate = two_decimals(main.timeacsrate);
      std::string seconds = two_decimals(main.secoftimeacs);
      show_add_string(rusLang({"время ускорено\n в " + rate + " раз\nна " + seconds + " секунд",
                               "time accelerated\n" + rate + " times\nfor " + seconds + " sec"}),
                      message_ms);
      break;
    }
    case Effect::bombing_credit: {
      double credit = main.addEnergyOnSec * bomb.number;
      std::string amount = format_number(credit);
      show_add_string(rusLang({"цена планет\nуменьшена на\n" + amount,
                               "planets cost\nreduced by\n" + amount}),
                      message_ms);
      add_bombing_credit(credit);
      break;
    }
    case Effect::energy_share: {
      double gain = main.energyNumber * bomb.number;
      add_energy(gain);
      show_gain(gain);
      break;
    }
    case Effect::absolute: {
      double gain = main.energyNumber;
      add_energy(gain);
      add_bombing_credit(gain);
      accelerate_time(bomb.number);
      blast(bomb.damage);
      break;
    }
  }
}

void launch(const Bomb& bomb) {
  main.achievDefencerFlag = true;
  saveFlag(&Main::achievDefencerFlag);
  rt::Obj picture = rt::new_image(bomb.picture);
  picture->name = "bomb_flight";
  picture->x = W() / 2;
  picture->y = 1.1 * VH();
  double scale = picture->width > 0 ? bomb.width_factor * W() / picture->width : 1;
  picture->xScale = picture->yScale = scale;
  rt::transition_to(picture, {.time = flight_ms, .y = 0.0});
  std::weak_ptr<rt::Object> flying = picture;
  rt::after(flight_ms, [&bomb, flying] {
    arrive(bomb);
    if (rt::Obj live = flying.lock()) live->removeSelf();
  });
}

}  // namespace

void define_bomb_launchers() {
  for (const Bomb& bomb : bombs) (*bomb.item)->buyFunction = [&bomb](CraftItem&) { launch(bomb); };
}

}  // namespace vx
