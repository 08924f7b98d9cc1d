// The null-bomb: its launch destroys the universe, rewards the cycle that ends with one dark
// energy and starts a new one.
//
// Owns the run mark, set from a launch that starts a reward run until the first upload of the
// new game, so a second launch meanwhile cannot reward the same cycle again. Timers, counted
// from the balance read's answer: the balance and cycle writes at 100 ms, the reset at 500 ms,
// the uploads at 2000 and 4000 ms.
#include "craft/craft.h"
#include "fleet/fleet.h"
#include "online/online.h"
#include "runtime/timers.h"
#include "screen/background.h"

namespace vx {

namespace {

constexpr double writes_ms = 100;
constexpr double reset_ms = 500;
constexpr double first_upload_ms = 2000;
constexpr double second_upload_ms = 4000;

bool run_marked = false;

void upload_game() { saveSave(main.login, main.pass); }

// The balance b came back from the server: the cycle kept its restrictions or not, b + 1 goes
// to the server with the ended cycle's id, and the new game goes up twice.
void reward(double balance) {
  unlock_achievements();
  NULLBOMB->count = 0;
  UNIVERSECORE->count = 0;
  double granted = balance + 1;
  rt::after(writes_ms, [granted] {
    saveDarkEnergy(main.login, main.pass, granted);
    savegamecycleid(main.login, main.pass, main.game_cycle_id);
  });
  rt::after(reset_ms, [granted] {
    full_reset();
    DARKENERGY->count = granted;
    bg_init();
  });
  rt::after(first_upload_ms, [] {
    upload_game();
    run_marked = false;
  });
  rt::after(second_upload_ms, upload_game);
}

}  // namespace

// A run that cannot read the balance (logged out, no answer, a finished cycle) grants nothing:
// the bomb goes back to a Universe Core, and the next launch may try again.
void launchNullBomb(CraftItem&) {
  UNIVERSECORE->count += 1;
  if (run_marked || !logged_in()) return;
  run_marked = true;
  loadDarkEnergy(main.login, main.pass, reward, [] { run_marked = false; });
}

void reset_null_bomb() { run_marked = false; }

}  // namespace vx
