// The dark-matter confirmation: a craft of dark matter is undone at once and made good only when
// the server has taken one unit of dark energy from the player's balance.
//
// Owns the confirmation mark, true while a confirmation waits for the server, so at most one
// craft is confirmed per round trip. Writes "craft_52" (dark matter) and "craft_49" (Dark
// Energy) whenever it changes their counts.
#include "craft/craft.h"
#include "online/online.h"

namespace vx {

namespace {

constexpr double dark_matter_price = 1;

bool confirmation_waits = false;

// The documents follow the counts at once: a game closed before the next autosave must not keep
// a dark matter the server never paid for.
void save_count(const CraftItem& item) { saveData(craft_key(item.id), item.count); }

void undo_craft(CraftItem& dark_matter) {
  DARKENERGY->count += 1;
  dark_matter.count -= 1;
  save_count(*DARKENERGY);
  save_count(dark_matter);
}

}  // namespace

// The server's balance decides: a read that fails or finds less than one unit leaves the craft
// undone and clears the mark, so the next craft asks again.
void craftDarkMatter(CraftItem& dark_matter) {
  undo_craft(dark_matter);
  if (confirmation_waits || !logged_in()) return;
  confirmation_waits = true;
  CraftItem* item = &dark_matter;
  spend_dark_energy(
      dark_matter_price,
      [item](double) {
        confirmation_waits = false;
        item->count += 1;
        save_count(*item);
        save_count(*DARKENERGY);
      },
      [] {
        confirmation_waits = false;
        save_count(*DARKENERGY);  // a read that found too little has set the count
      });
}

void reset_dark_matter() { confirmation_waits = false; }

}  // namespace vx
