// The clock of the game: the 200 ms income tick, the 60 s autosave with its +3 s and +6 s
// groups, the save at suspend and the offline bonus at start-up and on resume.
//
// Owns the timers of the income tick and the autosave (started once, never cancelled), the
// listeners the composition root gives it, and the save document "ostime", the wall-clock second
// of the last save that the offline bonus counts from.
#include <cmath>

#include "core/core.h"
#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/settings.h"
#include "runtime/timers.h"
#include "runtime/ui.h"

namespace vx {

namespace {

constexpr double tick_s = 0.2;
constexpr double hour_s = 3600;

IncomeClockListeners listeners;

void tell(const std::function<void()>& listener) {
  if (listener) listener();
}

double wall_seconds() { return std::floor(rt::wall_clock()); }

void show_bonus_alert(const std::string& title, double bonus) {
  std::string message = selectLang({"С возвращением! Ваш бонус:", "Welcome back! Your bonus:"}) +
                        " \n\n" + format_number(bonus) + " " +
                        selectLang({" энергии", " energy"});
  rt::show_alert(title, message, {"OK"});
}

void on_resume() {
  rt::after(1000, [] { tell(listeners.resumed); });
  pay_offline_bonus(true);
}

// A stored value that is not a finite number or is below zero gives the value of no acceleration.
double stored_or(double value, double none) {
  return std::isfinite(value) && value >= 0 ? value : none;
}

}  // namespace

double acceleration_rate() { return stored_or(main.timeacsrate, 1); }

double acceleration_seconds() { return stored_or(main.secoftimeacs, 0); }

void income_tick() {
  main.bonusseconds += tick_s;
  double gain = main.addEnergyOnSec / 5 * main.timespeed * main.miltiply_army_power *
                acceleration_rate();
  main.energyNumber += gain;
  main.energyNumberEver += gain;
  tell(listeners.balance_changed);
  main.seconds += tick_s;
  main.secoftimeacs = acceleration_seconds() - tick_s;
  if (main.secoftimeacs <= 0) {
    main.secoftimeacs = 0;
    main.timeacsrate = 1;
  }
  if (main.energyNumber > energy_cap) main.energyNumber = energy_cap;
}

void autosave() {
  if (forgot_to_auto_save) return;
  saveData(save_field(&Main::bonusseconds), std::floor(main.bonusseconds));
  save_group(autosave_group);
  // The follow-ups write the values of their own moment; a reset that began meanwhile stops them.
  rt::after(3000, [] {
    if (!forgot_to_auto_save) save_craft_counts();
  });
  rt::after(6000, [] {
    if (!forgot_to_auto_save) save_group(autosave_star_group);
  });
}

void suspend_save() {
  save_group(suspend_group);
  save_craft_counts();
}

OfflineBonus offline_bonus(double away, bool on_resume) {
  OfflineBonus result;
  result.bonusseconds = main.bonusseconds;
  double credited = away * main.timespeed;
  double backed = main.bonusseconds * 30;
  if (on_resume) {
    if (credited > main.timeoffline) credited = main.timeoffline;
    if (credited < 0) credited = 0;
    if (credited > backed) {
      credited = backed;
      result.bonusseconds = main.bonusseconds / 2;
      result.bonusseconds_changed = true;
    }
  } else {
    if (credited > backed) {
      credited = backed;
      result.bonusseconds = 0;
      result.bonusseconds_changed = true;
    }
    if (credited < 0) credited = 0;
  }
  result.credited = credited;
  result.bonus = credited * main.addEnergyOnSec;
  return result;
}

void pay_offline_bonus(bool on_resume) {
  std::optional<double> ostime = loadData(ostime_key);
  if (!ostime) return;
  double now = wall_seconds();
  OfflineBonus paid = offline_bonus(now - *ostime, on_resume);
  if (paid.bonusseconds_changed) {
    main.bonusseconds = paid.bonusseconds;
    saveData(save_field(&Main::bonusseconds), main.bonusseconds);
  }
  main.energyNumber += paid.bonus;
  main.energyNumberEver += paid.bonus;
  // Nothing credited adds no game time, even at a stored time speed of 0.
  if (paid.credited != 0) main.seconds += paid.credited / main.timespeed;
  if (paid.credited >= hour_s)
    show_bonus_alert(on_resume ? rt::settings().resumeBonusTitle : "Welcome back", paid.bonus);
  saveData(ostime_key, now);
}

void set_income_clock_listeners(IncomeClockListeners given) { listeners = std::move(given); }

void reset_income_clock() { listeners = {}; }

void start_income_clock() {
  rt::every(200, income_tick);
  rt::every(60000, autosave);
  // The 1 s flagship update (update_ship) joins these timers with the flagship.
}

void register_system_events() {
  rt::on_suspend(suspend_save);
  rt::on_resume(on_resume);
}

}  // namespace vx
