// The server copy of the progress: the save table built from `main`, its upload and download,
// and the silent achievement sync. Applying a record writes the scalar keys, "ostime",
// "winboss", "gamecycleid" (only for a record without an id), the "craft_" counts, the indexed
// families and the seven achievement keys.
//
// A record is outside input: it is read whole into a DecodedRecord first, every value checked,
// and only then committed, so an odd record never leaves the game half-applied. A field that is
// missing or holds no finite number leaves its value as it stands (after the reset that precedes
// a load, the default); counts and levels become 0, as a record of an empty game would say.
#include <span>

#include "online/cycle_fields.h"
#include "online/online.h"
#include "screen/background.h"

namespace vx {

namespace {

constexpr const char* achievements_marker = "achievPirate";

bool is_price_list(const FamilyKey& family) { return family.list == &Main::t_ships_prices; }

// ---- Building the table ---------------------------------------------------------------------

// The save number form as JSON: the six-decimal text, or the number 0 for a missing value.
nlohmann::ordered_json save_number(std::optional<double> x) {
  std::variant<double, std::string> form = round(x);
  if (const std::string* text = std::get_if<std::string>(&form)) return *text;
  return 0;
}

std::optional<double> element(const NumberList& list, int number) {
  auto it = list.find(number);
  if (it == list.end()) return std::nullopt;
  return it->second;
}

// ---- Reading a record -----------------------------------------------------------------------

std::optional<double> field_number(const Json& record, const std::string& name) {
  auto it = record.find(name);
  if (it == record.end()) return std::nullopt;
  return json_number(*it);
}

std::optional<bool> field_flag(const Json& record, const char* name) {
  auto it = record.find(name);
  if (it == record.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// An achievement's value as the server holds it: a JSON number, anything else counts as 0.
double achievement_value(const Json& record, const char* name) {
  auto it = record.find(name);
  if (it == record.end() || !it->is_number()) return 0;
  return json_number(*it).value_or(0);
}

struct DecodedRecord {
  std::vector<std::optional<double>> scalars;  // cycle_scalars order
  std::vector<std::optional<bool>> flags;      // record_first_time_flags order
  std::optional<double> game_cycle_id;
  std::optional<std::vector<double>> achievements;  // achievement_fields order, when carried
  std::vector<double> craft_counts;                 // catalogue order
  std::vector<std::vector<std::optional<double>>> families;  // family_keys order, numbers 1..
};

DecodedRecord decode(const Json& record) {
  DecodedRecord d;
  for (const CycleScalar& row : cycle_scalars())
    d.scalars.push_back(field_number(record, row.name));
  for (const CycleFlag& flag : record_first_time_flags())
    d.flags.push_back(field_flag(record, flag.name));
  d.game_cycle_id = field_number(record, "game_cycle_id");
  if (record.contains(achievements_marker)) {
    d.achievements.emplace();
    for (const CycleFlag& a : achievement_fields())
      d.achievements->push_back(achievement_value(record, a.name));
  }
  for (const auto& item : main.crafttable)
    d.craft_counts.push_back(field_number(record, craft_key(item->id)).value_or(0));
  for (const FamilyKey& family : family_keys()) {
    std::vector<std::optional<double>>& values = d.families.emplace_back();
    for (int i = 1; i <= family.count; ++i)
      values.push_back(field_number(record, family_key(family, i)));
  }
  return d;
}

void take_scalars_and_flags(const DecodedRecord& d) {
  std::span<const CycleScalar> scalars = cycle_scalars();
  for (size_t i = 0; i < scalars.size(); ++i)
    if (d.scalars[i]) main.*scalars[i].field = *d.scalars[i];
  std::span<const CycleFlag> flags = record_first_time_flags();
  for (size_t i = 0; i < flags.size(); ++i)
    if (d.flags[i]) main.*flags[i].field = *d.flags[i];
}

// The record's id stays in memory only; a record without one gets a fresh id, which is stored.
void take_game_cycle_id(const DecodedRecord& d) {
  if (d.game_cycle_id) {
    main.game_cycle_id = *d.game_cycle_id;
    return;
  }
  main.game_cycle_id = new_game_cycle_id();
  saveData("gamecycleid", main.game_cycle_id);
}

void take_achievements(const DecodedRecord& d) {
  if (!d.achievements) return;
  std::span<const CycleFlag> fields = achievement_fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    double value = (*d.achievements)[i];
    saveData(fields[i].name, value);
    main.*fields[i].field = value == 1;
  }
}

void take_craft_counts(const DecodedRecord& d) {
  for (size_t i = 0; i < main.crafttable.size(); ++i) {
    CraftItem& item = *main.crafttable[i];
    item.count = d.craft_counts[i];
    saveData(craft_key(item.id), item.count);
  }
}

// A ship price the record lacks is left alone: the ship card then starts from its base price.
void take_families(const DecodedRecord& d) {
  std::span<const FamilyKey> families = family_keys();
  for (size_t f = 0; f < families.size(); ++f) {
    const FamilyKey& family = families[f];
    NumberList& list = main.*family.list;
    for (int i = 1; i <= family.count; ++i) {
      std::optional<double> value = d.families[f][i - 1];
      if (!value && is_price_list(family)) continue;
      list[i] = value.value_or(0);
      saveData(family_key(family, i), list[i]);
    }
  }
}

void commit(const DecodedRecord& d) {
  take_scalars_and_flags(d);
  take_game_cycle_id(d);
  take_achievements(d);
  store_cycle_scalars();
  take_craft_counts(d);
  take_families(d);
  bg_init();
  if (logged_in()) {
    loadDarkEnergy(main.login, main.pass);
    loadAchievState(main.login, main.pass);
  }
}

const TextPair progress_loaded = {"Сохранение успешно загружено на устройство.",
                                  "Progress successfully loaded."};
const TextPair save_missing = {"Сохранение отсутствует или повреждено.",
                               "Saves not exist or corrupted."};

}  // namespace

const TextPair progress_saved = {
    "Прогресс сохранён на сервере. Теперь его можно восстановить на любом устройстве.",
    "You successfully saved progress. Now you can restore it on any device."};

std::string makeSaveTable() {
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  std::span<const CycleScalar> scalars = cycle_scalars();
  auto put = [&](const CycleScalar& row) { table[row.name] = save_number(main.*row.field); };
  put(scalars.front());
  for (const CycleFlag& flag : record_first_time_flags()) table[flag.name] = main.*flag.field;
  for (const CycleScalar& row : scalars.subspan(1)) put(row);
  table["game_cycle_id"] = number_text(main.game_cycle_id);
  for (const auto& item : main.crafttable) table[craft_key(item->id)] = save_number(item->count);
  for (const FamilyKey& family : family_keys())
    for (int i = 1; i <= family.count; ++i)
      table[family_key(family, i)] = save_number(element(main.*family.list, i));
  for (const CycleFlag& a : achievement_fields()) table[a.name] = main.*a.field ? 1 : 0;
  return table.dump();
}

void applySaveTable(const Json& record) {
  if (record.is_object()) commit(decode(record));
}

void saveSave(const std::optional<std::string>& login, const std::optional<std::string>& password) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  FormFields fields = account_fields(*account);
  fields.emplace_back("save", makeSaveTable());
  send_request("/vexilon/try_save.php", fields, [](bool transport_error, const std::string& answer) {
    if (transport_error) return online_alert("Error", server_not_responding);
    if (answer == "ok") online_alert("ok", progress_saved);
    else if (answer == "no") online_alert("error", save_error);
  });
}

void loadSave(const std::optional<std::string>& login, const std::optional<std::string>& password) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  send_request("/vexilon/try_load.php", account_fields(*account),
               [](bool transport_error, const std::string& answer) {
                 if (transport_error) return online_alert("Error", loadSave_not_responding);
                 std::optional<Json> record = answer_json(answer);
                 if (!record || !record->is_object()) return online_alert("error", save_missing);
                 // A load replaces the game: what the record does not carry starts over. The
                 // reset and the record save most documents; each is written once.
                 coalesce_saves([&record] {
                   full_reset();
                   applySaveTable(*record);
                 });
                 online_alert("ok", progress_loaded);
               });
}

void loadAchievState(const std::optional<std::string>& login,
                     const std::optional<std::string>& password) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  send_request("/vexilon/try_load.php", account_fields(*account),
               [](bool transport_error, const std::string& answer) {
                 if (transport_error) return;
                 if (std::optional<Json> record = answer_json(answer)) applyAchievStateTable(*record);
               });
}

// An achievement earned on this device stays earned, but the store takes the server's values:
// the next start reads what the server holds.
void applyAchievStateTable(const Json& record) {
  if (!record.is_object() || !record.contains(achievements_marker)) return;
  for (const CycleFlag& a : achievement_fields()) {
    bool earned_there = achievement_value(record, a.name) == 1;
    if (earned_there && !a.per_cycle) main.*a.field = true;
    saveData(a.name, earned_there ? 1 : 0);
  }
}

}  // namespace vx
