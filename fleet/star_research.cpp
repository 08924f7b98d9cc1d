// Star research: the eight researches bought with stars, whose cards stand in the laboratory tab
// after the technologies (laboratory.cpp builds them).
//
// Owns the save documents "how_many_me_star_upgrade" + j as a purchase writes them. The star
// balance and the results the researches change are written by the autosave and the suspend
// save, not at the purchase.
#include <cmath>

#include "core/core.h"
#include "fleet/fleet.h"

namespace vx {

namespace {

// ---- The researches ----------------------------------------------------------------------------

std::string whole(double v) { return format_number(std::floor(v)); }
// The field holds what is left of the original, so the gain shown is 1 - v in whole percent,
// rounded down: 0.9025 gives 9.75 and shows as 9 %. A smaller v therefore reads as a stronger
// effect.
std::string slowed(double v) { return format_number(std::floor((1 - v) * 100)) + " %"; }
std::string more_drops(double v) {
  std::string text = "+";  // appended: GCC 12 warns falsely about "+" + text
  return text += slowed(v);
}
// Goes through whole, so a fraction is dropped before the unit is added: 2.7 reads as 2 per
// second.
std::string per_second(double v) { return whole(v) + "/" + selectLang({" сек", " sec"}); }
// Works on 1 - v as slowed does, but floors at tenths of a percent, because a step this small
// would vanish in whole percents: 0.995 gives 5 / 10 = 0.5, where slowed would show 0.
std::string kill_chance(double v) {
  return format_number(std::floor((1 - v) * 1000) / 10) + " %";
}
// Shows the multiplier itself rather than the change: 1.25 reads as 125%, and a cost multiplier of
// 0.9025 reads as 90%, the share still to be paid.
std::string hundredfold(double v) { return format_number(std::floor(v * 100)) + "%"; }

// The first five rows below store this object's address, so it must stay a static defined ahead of
// the table. The other three pass nullptr.
const TextPair enemy_intro{
    "Вражеские корабли можно повреждать, нажимая на них или разрезая их слайсом, а также турелями "
    "флагмана.",
    "Enemy ships can be damaged by tapping or slicing them, and by the turrets of your flagship."};

// Levels are saved under a research's number and the price is worked out from that number too, so
// moving or inserting rows would hand saved levels to a different research. The formatter must
// suit the way its field moves: a field that shrinks as the research improves needs one that shows
// 1 - v, except the laboratory cost, which is shown as what remains.
const Research researches[] = {
    {{"Аналитические системы: Увеличивает урон, наносимый кораблям слайсом и турелями",
      "Analytical system: Increases the damage to ships"},
     &Main::aliendamage, 1.1, 1, whole, &enemy_intro,
     {"Это исследование увеличивает урон и того, и другого.",
      "This research raises the damage of both."}},
    {{"Глюонные капсулы: Замедляет корабли и метеориты",
      "Gluon capsules: Slow down ships and asteroids"},
     &Main::alienfreez, 0.95, 0, slowed, &enemy_intro,
     {"Это исследование замедляет вражеские корабли и астероиды.",
      "This research slows down enemy ships and asteroids."}},
    {{"Плазменные капсулы: Подбитые корабли или метеориты наносят урон по области",
      "Plasma capsules: Destroyed ships and asteroids cause splash damage."},
     &Main::alienblast, 1.1, 1, whole, &enemy_intro,
     {"С этим исследованием уничтоженный астероид или корабль наносит урон всем вражеским "
      "кораблям.",
      "With this research a destroyed asteroid or ship damages all enemy ships."}},
    {{"Кварковые капсулы: После попадания корабль начинает получать постоянный урон",
      "Quark capsules: Ships take damage over time after being hit"},
     &Main::alienpoison, 1.1, 1, per_second, &enemy_intro,
     {"С этим исследованием корабли после первого попадания постоянно получают урон.",
      "With this research ships take damage over time after the first hit."}},
    {{"Сингулярные капсулы: Увеличивает шанс уничтожить корабль одним ударом",
      "Singular capsules: Increases the chance to destroy a ship with one shot"},
     &Main::aliendeath, 0.995, 0, kill_chance, &enemy_intro,
     {"Это исследование повышает шанс появления микро чёрной дыры, которая сразу уничтожает "
      "вражеский корабль.",
      "This research raises the chance of a micro black hole that destroys an enemy ship at "
      "once."}},
    {{"Хирургический лазер: Увеличивает шансы дропа с Нездешних и метеоритов",
      "Surgical laser: Increases the chance of a drop from destroyed ships and asteroids"},
     &Main::aliendrop, 0.975, 0, more_drops, nullptr,
     {"Вражеские корабли и астероиды оставляют ресурсы. Это исследование повышает шанс дропа.",
      "Enemy ships and asteroids drop resources. This research raises the chance of a drop."}},
    {{"Боевой дух: увеличивает эффективность всей вашей армии",
      "Morale: Increases the efficiency of the entire fleet"},
     &Main::miltiply_army_power, 1.01, 0, hundredfold, nullptr,
     {"Все ваши корабли становятся мощнее и приносят больше энергии в секунду. Действует вместе с "
      "таким же исследованием лаборатории.",
      "All your ships become more powerful and give more energy per second. It adds to the "
      "laboratory research of the same kind."}},
    {{"Интеграция процессов: снижает стоимость исследований в лаборатории",
      "Processes integration: Decrease the cost of scientific research"},
     &Main::miltiply_science_cost, 0.95, 0, hundredfold, nullptr,
     {"Это исследование снижает стоимость исследований лаборатории в энергии.",
      "This research lowers the energy cost of laboratory research."}},
};

// The price is already in stars, so nothing is converted; the function only fills the shop's cost
// slot.
double in_stars(double price) { return price; }

// The shop holds no progress of its own: levels and balance are pointers to members of Main. With
// saves_value off, the changed result waits for the autosave or the suspend save. Designated
// initializers must keep the order in which the struct declares its fields.
const ResearchShop star_shop{.kind = CardKind::star,
                             .table = researches,
                             .levels = &Main::t_star_ups,
                             .price_at = star_research_price,
                             .cost = in_stars,
                             .balance = &Main::stars,
                             .floors_balance = true,
                             .saves_value = false,
                             .wipes = false,
                             .after_purchase = nullptr,
                             .picture = "images/star.png",
                             .price_unit = {"опыта", "stars"},
                             .frame = {1, 0.78, 0.25},
                             .button = {0.36, 0.22, 0.04},
                             .bar = {1, 0.8, 0.2, 0.75}};

}  // namespace

// A view of the static table, valid for the whole run; its length follows the array, so an added
// row is counted without further edits.
std::span<const Research> star_researches() { return researches; }

// Each next research doubles the price and each level adds half again: j = 3 at level 2 costs 8 *
// 2.25 = 18 stars. It is worked out afresh from the level, so rounding does not build up as it
// does in next_ship_price, which floors an already floored price.
double star_research_price(int j, double level) {
  return std::floor(std::pow(2.0, j) * std::pow(1.5, level));
}

void createNewStarUpgrade(int j) { new_research_card(star_shop, j); }

}  // namespace vx
