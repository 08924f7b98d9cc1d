// The headless driver's view of the game: get/set of main.FIELD and main.LIST[I] (1-based, ship
// numbers for the ship lists), of the globals beside `main` that every folder registers here,
// and of the raw save documents (doc.KEY, null when absent; setting null deletes the document).
//
// Owns the list of registered global names.
#include "core/driver_paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/core.h"
#include "runtime/files.h"

namespace vx {

namespace {

using rt::Json;

// Below the int maximum of 2147483647, so a value that passes this limit can be cast to int
// without overflow.
constexpr double whole_number_limit = 1e9;

// Names without the "global." prefix, each held once, in the order of first registration.
std::vector<std::string> global_names;

// A whole number within ±whole_number_limit; anything else is refused.
int whole_number(const Json& j) {
  // A text, flag or null becomes NAN here, so the one check below refuses it along with the bad
  // numbers.
  double v = j.is_number() ? j.get<double>() : NAN;
  // The limit is tested as a negation because comparisons with NAN are false. 2.5 fails the second
  // half, since its floor is 2.
  if (!(std::fabs(v) <= whole_number_limit) || v != std::floor(v))
    throw std::invalid_argument("a whole number from -1000000000 to 1000000000");
  return static_cast<int>(v);
}

// Runs a setter; a value it cannot take becomes the driver's error naming the path.
template <class Set>
void set_or_refuse(const std::string& path, Set set) {
  try {
    set();
  } catch (const rt::DriverError&) {
    // Driver errors thrown by the setters here already name their path, so they pass on without a
    // second prefix.
    throw;
  } catch (const std::exception& e) {
    // Catches what the conversions throw: the JSON library's type errors, std::stoi's errors and
    // whole_number's refusal.
    throw rt::DriverError(path + ": " + e.what());
  }
}

// ---- Values to and from JSON ------------------------------------------------------------------

Json as_json(double v) { return v; }
Json as_json(int v) { return v; }
// Without this overload a bool would be promoted to int, and flags would read as 1 and 0 instead
// of true and false.
Json as_json(bool v) { return v; }
Json as_json(const std::string& v) { return v; }
// Only the object's name is given; an object that rt::exists denies reads as null.
Json as_json(const rt::Obj& obj) { return rt::exists(obj) ? Json(obj->name) : Json(); }
Json as_json(const Sounds& sounds) { return {{"collection", sounds.collection}, {"blast", sounds.blast}}; }

// The overloads for plain types must stay above this template: for a double or a bool, the inner
// call finds only what is declared before it.
template <class T>
Json as_json(const std::optional<T>& v) {
  return v ? as_json(*v) : Json();
}

// A clan that holds neither a flag nor a name reads as null, which the matching assign_from turns
// back into the empty state.
Json as_json(const ClanName& clan) {
  if (const bool* flag = std::get_if<bool>(&clan)) return *flag;
  if (const std::string* name = std::get_if<std::string>(&clan)) return *name;
  return Json();
}

// JSON keys are texts, so element 3 with value 10 reads as {"3": 10.0}. Starting from an object
// makes an empty list read as {} and not as null.
Json as_json(const NumberList& list) {
  Json out = Json::object();
  for (const auto& [number, value] : list) out[std::to_string(number)] = value;
  return out;
}

Json as_json(const CraftItem& item) {
  return {{"id", item.id}, {"name", item.name}, {"count", item.count}};
}

// Every entry is dereferenced unchecked, so the table must hold no null pointers.
Json as_json(const std::vector<std::unique_ptr<CraftItem>>& table) {
  Json out = Json::array();
  for (const auto& item : table) out.push_back(as_json(*item));
  return out;
}

// The fallback for types without their own overload. get throws on a mismatched type before the
// assignment, so the old value stays.
template <class T>
void assign_from(const Json& j, T& out) {
  out = j.get<T>();
}

// Preferred over the template for int, where a plain get<int> would silently cut 2.7 to 2.
void assign_from(const Json& j, int& out) { out = whole_number(j); }

template <class T>
void assign_from(const Json& j, std::optional<T>& out) {
  if (j.is_null()) {
    out.reset();
  } else {
    // Converted into a local first, so a refused value leaves the old one in place; an optional
    // int also goes through the whole-number check.
    T value;
    assign_from(j, value);
    out = std::move(value);
  }
}

void assign_from(const Json& j, ClanName& clan) {
  if (j.is_null()) clan = std::monostate{};
  else if (j.is_boolean()) clan = j.get<bool>();
  else clan = j.get<std::string>();
}

// Replaces the whole list rather than merging into it, so {} empties it. Elements are gathered
// aside, and one bad key or value leaves the old list untouched.
void assign_from(const Json& j, NumberList& list) {
  NumberList parsed;
  for (const auto& [number, value] : j.items()) parsed[std::stoi(number)] = value.get<double>();
  list = std::move(parsed);
}

// ---- The fields of main ---------------------------------------------------------------------

struct FieldAccess {
  const char* name;
  std::function<Json()> get;
  // set_main tests for the empty function before calling it.
  std::function<void(const Json&)> set;  // empty: read only
};

// The closures keep the member pointer and go to `main` on each call, so they see live values. The
// member's type picks the as_json and assign_from overloads at compile time.
template <class T>
FieldAccess field(const char* name, T Main::*member) {
  return {name, [member] { return as_json(main.*member); },
          [member](const Json& j) { assign_from(j, main.*member); }};
}

// Needs only an as_json overload, so it also suits types that cannot be built from JSON, such as
// display objects.
template <class T>
FieldAccess read_only(const char* name, T Main::*member) {
  return {name, [member] { return as_json(main.*member); }, nullptr};
}

// The path name is the member's own spelling, so renaming a member renames its driver path too.
#define VX_FIELD(name) field(#name, &Main::name)
#define VX_READ_ONLY(name) read_only(#name, &Main::name)

// Built once, on the first call; the references that main_field returns into it stay valid
// afterwards.
const std::vector<FieldAccess>& main_fields() {
  static const std::vector<FieldAccess> fields = {
      VX_FIELD(energyNumber), VX_FIELD(energyNumberEver), VX_FIELD(universSize),
      VX_FIELD(addEnergyOnSec), VX_FIELD(seconds), VX_FIELD(bonusseconds), VX_FIELD(stars),
      VX_FIELD(start_power), VX_FIELD(maximum_power), VX_FIELD(increase_power_var),
      VX_FIELD(repiter_rate), VX_FIELD(miltiply_army_power), VX_FIELD(cost_acseleration),
      VX_FIELD(miltiply_planet_cost), VX_FIELD(miltiply_science_cost), VX_FIELD(timespeed),
      VX_FIELD(secoftimeacs), VX_FIELD(timeacsrate), VX_FIELD(timeoffline),
      VX_FIELD(rateoffline), VX_FIELD(planetbombingenergy), VX_FIELD(aliendamage),
      VX_FIELD(alienfreez), VX_FIELD(alienblast), VX_FIELD(alienpoison), VX_FIELD(aliendeath),
      VX_FIELD(aliendrop), VX_FIELD(flagman), VX_FIELD(winboss), VX_FIELD(everwin),
      VX_FIELD(everalien), VX_FIELD(everseparatist), VX_FIELD(evermeteor), VX_FIELD(evercraft),
      VX_FIELD(everfactory), VX_FIELD(everlaboratory), VX_FIELD(everlongtap),
      VX_FIELD(everflagman), VX_FIELD(everdarkenergy), VX_FIELD(everdarkmattery),
      VX_FIELD(everstar), VX_FIELD(achievPirate), VX_FIELD(achievTrader),
      VX_FIELD(achievBomber), VX_FIELD(achievDefencer), VX_FIELD(achievDefencerFlag),
      VX_FIELD(achievShinobi), VX_FIELD(achievShinobiFlag), VX_FIELD(musicOn),
      VX_FIELD(soundOn), VX_FIELD(lowgraphic), VX_FIELD(login), VX_FIELD(pass),
      VX_FIELD(templogin), VX_FIELD(temppass), VX_FIELD(game_cycle_id), VX_FIELD(clan),
      VX_FIELD(clanLider), VX_FIELD(clanLosung), VX_FIELD(clanTax),
      VX_FIELD(clanGoodStartPower), VX_FIELD(clanGoodStartSupply), VX_FIELD(clanGoodLongTap),
      VX_FIELD(wasreset), VX_FIELD(turrets_paralized), VX_READ_ONLY(crafttable),
      VX_FIELD(t_ships), VX_FIELD(t_ships_prices), VX_FIELD(t_ups), VX_FIELD(t_star_ups),
      VX_FIELD(t_planets), VX_FIELD(t_planets_fact), VX_FIELD(t_planets_fact_power),
      VX_FIELD(t_planets_when_to_craft), VX_FIELD(clicks_count), VX_FIELD(last_time_clicked),
      VX_FIELD(clickId), VX_FIELD(lasttimefired), VX_READ_ONLY(player_ship),
      VX_READ_ONLY(player_ship1), VX_READ_ONLY(bg), VX_READ_ONLY(bg2), VX_READ_ONLY(sounds),
      VX_FIELD(bg_id), VX_FIELD(pok_count), VX_FIELD(but_count),
  };
  return fields;
}

#undef VX_FIELD
#undef VX_READ_ONLY

// Throws for an unknown name instead of returning null, so callers use the result unchecked.
const FieldAccess& main_field(const std::string& name) {
  for (const FieldAccess& f : main_fields())
    if (name == f.name) return f;
  throw rt::DriverError("no field main." + name);
}

// Null for an unknown name; the callers word their own errors. A new list needs an entry here for
// its elements and one in main_fields for the whole.
NumberList* number_list(const std::string& name) {
  static const std::pair<const char*, NumberList Main::*> lists[] = {
      {"t_ships", &Main::t_ships},
      {"t_ships_prices", &Main::t_ships_prices},
      {"t_ups", &Main::t_ups},
      {"t_star_ups", &Main::t_star_ups},
      {"t_planets", &Main::t_planets},
      {"t_planets_fact", &Main::t_planets_fact},
      {"t_planets_fact_power", &Main::t_planets_fact_power},
      {"t_planets_when_to_craft", &Main::t_planets_when_to_craft},
  };
  for (const auto& [list_name, member] : lists)
    if (name == list_name) return &(main.*member);
  return nullptr;
}

// "t_ships[3]" -> ("t_ships", 3); no index -> nullopt.
std::optional<std::pair<std::string, int>> indexed(const std::string& path) {
  size_t open = path.find('[');
  if (open == std::string::npos) return std::nullopt;
  // back() is valid because a '[' was found, so the path is not empty.
  if (path.back() != ']') throw rt::DriverError("bad index in main." + path);
  int index = 0;
  const char* first = path.data() + open + 1;
  const char* last = path.data() + path.size() - 1;
  auto [end, ec] = std::from_chars(first, last, index);
  // The number must fill the brackets: "t_ups[]" and "t_ups[3x]" are refused, as is a number too
  // large for int. For "t_ships[3]", open is 7 and the parse covers only the character at 8.
  if (ec != std::errc() || end != last) throw rt::DriverError("bad index in main." + path);
  return std::pair{path.substr(0, open), index};
}

Json get_list_element(const std::string& name, int index) {
  if (name == "crafttable") {
    const CraftItem* item = craft_at(index);
    return item ? as_json(*item) : Json();
  }
  NumberList* list = number_list(name);
  if (!list) throw rt::DriverError("no list main." + name);
  // find, not operator[], so that reading an absent element gives null and does not add it to the
  // list.
  auto found = list->find(index);
  return found == list->end() ? Json() : Json(found->second);
}

void set_list_element(const std::string& name, int index, const Json& value) {
  // number_list does not know crafttable, so its elements end in the error below. In the
  // assignment the value is converted before the element is looked up, so a refused value adds no
  // element.
  NumberList* list = number_list(name);
  if (!list) throw rt::DriverError("main." + name + " has no settable elements");
  (*list)[index] = value.get<double>();
}

Json get_main(const std::string& path) {
  if (auto element = indexed(path)) return get_list_element(element->first, element->second);
  return main_field(path).get();
}

// The path arrives without "main.", which is put back for the error texts.
void set_main(const std::string& path, const Json& value) {
  set_or_refuse("main." + path, [&] {
    if (auto element = indexed(path)) return set_list_element(element->first, element->second, value);
    const FieldAccess& f = main_field(path);
    if (!f.set) throw rt::DriverError("main." + path + " is read only");
    f.set(value);
  });
}

// ---- Globals and documents --------------------------------------------------------------------

template <class T>
void register_plain_global(const std::string& name, T& global, Access access) {
  // Stays empty for read-only access and is handed on that way.
  rt::PathSetter set;
  if (access == Access::read_write) {
    // The variable is held by reference and must outlive the registration; the name is copied, as
    // the caller's string may be gone by then.
    set = [&global, name](const std::string&, const Json& value) {
      set_or_refuse("global." + name, [&] { assign_from(value, global); });
    };
  }
  register_global_path(name, [&global](const std::string&) { return Json(global); }, std::move(set));
}

// An absent document reads as null, an existing empty one as "".
Json get_document(const std::string& key) { return as_json(loadDataUnsafe(key)); }

// Goes straight to the files, not through saveData. Numbers are stored in the %.14g form; a
// boolean is refused, so a flag document must be set as 1 or 0. False means the runtime's call
// failed.
bool write_raw_document(const std::string& key, const Json& value) {
  if (value.is_null()) return rt::delete_document(key);
  if (value.is_string()) return rt::write_document(key, value.get<std::string>());
  if (value.is_number()) return rt::write_document(key, number_text(value.get<double>()));
  throw rt::DriverError("doc." + key + ": a text, a number or null");
}

void set_document(const std::string& key, const Json& value) {
  if (!write_raw_document(key, value)) throw rt::DriverError("doc." + key + " cannot be written");
}

}  // namespace

// A repeated name is passed to the runtime again, but listed only once.
void register_global_path(const std::string& name, rt::PathGetter get, rt::PathSetter set) {
  rt::register_path("global." + name, std::move(get), std::move(set));
  if (std::find(global_names.begin(), global_names.end(), name) == global_names.end())
    global_names.push_back(name);
}

void register_global(const std::string& name, bool& global, Access access) {
  register_plain_global(name, global, access);
}
void register_global(const std::string& name, int& global, Access access) {
  register_plain_global(name, global, access);
}
void register_global(const std::string& name, double& global, Access access) {
  register_plain_global(name, global, access);
}
void register_global(const std::string& name, std::string& global, Access access) {
  register_plain_global(name, global, access);
}

// Refers to the live list, so later registrations and reset_driver_paths show through it.
const std::vector<std::string>& global_path_names() { return global_names; }

// Read-only fields are included, so a listed name is not necessarily settable.
std::vector<std::string> main_field_names() {
  std::vector<std::string> names;
  for (const FieldAccess& f : main_fields()) names.push_back(f.name);
  return names;
}

// Forgets only the names listed here; the paths themselves stay in the runtime's registry until
// that is cleared.
void reset_driver_paths() { global_names.clear(); }

// "main." and "doc." are prefixes: one getter and setter pair serves all names after the dot,
// while each global gets a path of its own.
void register_driver_paths() {
  rt::register_path("main.", get_main, set_main);
  register_global("current_ship", current_ship);
  register_global("switch_to_subuniverse", switch_to_subuniverse);
  register_global("language", language);
  register_global("new_year", new_year);
  register_global("size_coeff", size_coeff);
  register_global("forgot_to_auto_save", forgot_to_auto_save);
  rt::register_path("doc.", get_document, set_document);
}

}  // namespace vx
