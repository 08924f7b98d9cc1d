// The game core: save store, save-key table, numbers and texts, the game state's loading and the
// one reset, the first-time alerts, income clock. The driver's paths are in driver_paths.h.
//
// Design decisions:
// - The core includes only the runtime. Where it must tell a folder above it something (the
//   income clock the screen), it takes listeners that the composition root (app/) gives it.
// - Everything runs on the runtime's single event thread; nothing here locks.
// - The save store has no cache: every read and write goes to its document (coalesce_saves holds
//   writes back only while its one call runs).
// - Texts shown to the player come in Russian/English pairs picked by `language`.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/game_state.h"

namespace vx {

// ---------------------------------------------------------------------------------------------
// Save store: one document per key in the documents directory.

// A value for saveData: the stored text, or none (nothing is written). Numbers take the %.14g
// form; texts are stored unchanged. Passing a boolean is refused at compile time: flags are
// written as "1" and "0".
struct SaveValue {
  std::optional<std::string> text;
  SaveValue(double number);
  SaveValue(int number) : SaveValue(static_cast<double>(number)) {}
  SaveValue(const char* value) : text(value) {}
  SaveValue(std::string value) : text(std::move(value)) {}
  SaveValue(std::string_view value) : text(std::string(value)) {}
  SaveValue(std::nullopt_t) {}
  SaveValue(std::optional<double> number);
  SaveValue(std::optional<std::string> value) : text(std::move(value)) {}
  SaveValue(bool) = delete;
};

struct AsText {};
inline constexpr AsText as_text{};

// The whole document, or none when it does not exist.
std::optional<std::string> loadDataUnsafe(std::string_view key);
// The document read as a number; none when absent or not a number.
std::optional<double> loadData(std::string_view key);
// The document as text (an existing empty document gives the empty text).
std::optional<std::string> loadData(std::string_view key, AsText);
// Writes the value's text; a missing value writes nothing and logs "error save KEY". A document
// that cannot be written keeps its old content, with one console line until a write succeeds. A
// document that already holds the text is left as it is.
void saveData(std::string_view key, const SaveValue& value);
// Runs `saves` with the documents it saves held back, then writes each of them once, with its
// last value, in the order they were first saved; reads meanwhile see the held values. A load's
// reset and its record save most documents twice.
void coalesce_saves(const std::function<void()>& saves);
// The numeric read of a document's text: optional sign, digits, fraction, exponent, white space
// around; anything else (hexadecimal, inf, nan, trailing garbage, empty) is none.
std::optional<double> parse_number(std::string_view text);
// A stored flag is true only when the document holds a number equal to 1.
std::optional<bool> loadFlag(std::string_view key);

// ---------------------------------------------------------------------------------------------
// The save-key table: every key, the field it mirrors, its default and the groups that write it.

enum SaveGroup : unsigned {
  autosave_group = 1,        // the 60 s autosave's first group
  autosave_star_group = 2,   // the autosave's 6 s follow-up (star research results)
  suspend_group = 4,         // the save at application suspend
};

struct NumberKey {
  const char* key;
  double Main::*field = nullptr;    // null for documents that mirror no field of `main`
  std::optional<double> fallback;   // default when absent; none: the reader decides
  unsigned groups = 0;              // SaveGroup bits
  bool holds_wall_clock = false;    // written as the wall clock's whole seconds ("ostime")
  bool read_at_startup = true;      // false: the field keeps its fixed start value
};

struct FlagKey {
  const char* key;
  bool Main::*field;
  bool fallback;                    // value when absent or not a number
};

struct TextKey {
  const char* key;
  std::optional<std::string> Main::*field = nullptr;
  bool in_credential_store = false; // kept in the protected credential store, not a document
};

struct FamilyKey {
  const char* prefix;               // key = prefix + number in decimal
  NumberList Main::*list;
  int count;                        // numbers 1..count are loaded and saved
  double (*fallback)(int number);   // default of element `number`
};

std::span<const NumberKey> number_keys();
std::span<const FlagKey> flag_keys();
std::span<const TextKey> text_keys();
std::span<const FamilyKey> family_keys();

// The one document that mirrors no field of `main` and is read back: the wall-clock second of
// the last save, which the offline bonus counts from.
inline constexpr const char* ostime_key = "ostime";
// The alien combo, which mirrors no field of `main` either: the alien waves keep it beside.
inline constexpr const char* comboaliens_key = "comboaliens";
// The day of the year a promo code last succeeded, as three digits: the promo codes read it.
inline constexpr const char* lasttimeusedpromo_key = "lasttimeusedpromo";

// The table's answers, so that no call site spells a key: the key of a number field, of a flag,
// and the family of a per-number list. A field the table does not hold is a programming error
// and throws std::logic_error.
const char* save_field(double Main::*field);
const char* save_flag(bool Main::*flag);
const FamilyKey& save_family(NumberList Main::*list);
// Writes the live value of a flag under its key, as "1" or "0".
void saveFlag(bool Main::*flag);

// Writes every number key of the group, in table order, from the live state.
void save_group(SaveGroup group);
// "craft_" + id with the count of every item of the catalogue.
void save_craft_counts();
std::string craft_key(int id);
std::string family_key(const FamilyKey& family, int number);

// ---------------------------------------------------------------------------------------------
// Numbers and texts.

struct TextPair {
  std::string_view RUS;
  std::string_view ENG;
};

std::string selectLang(const TextPair& pair);
std::string rusLang(const std::array<std::string_view, 2>& pair);  // Russian first
// The %.14g text of a number, used wherever a number is joined into a text.
std::string number_text(double x);
// The display text of an energy amount, with scale words from "mln" to "gugol".
std::string format_number(double x);
std::optional<std::string> format_number(std::optional<double> x);
// The server save table's number: 0 when missing, else floor(x * 10000) / 10000 as %f text.
std::variant<double, std::string> round(std::optional<double> x);
// "ru" when the preference holds "ru", else "en".
std::string language_for(std::string_view preference);
// Start-up: logs "PREF LANG = " and fixes `language` ("eng" when the platform gives none).
void choose_language(std::optional<std::string> preference);
// The platform's preferred language, none when it gives none.
std::optional<std::string> platform_language();
// A floating message that rises by 0.1 VH and fades out over duration_ms; x defaults to W/2,
// y to 0.2 VH.
void show_add_string(const std::string& text, double duration_ms = 1000,
                     std::optional<double> x = std::nullopt,
                     std::optional<double> y = std::nullopt);
// A first-time explanation: while its "ever" flag is false, the flag is set and saved as "1" and
// the alert shows with the message in the game's language and "OK". True when it showed.
bool first_time_alert(bool Main::*flag, const std::string& title, const TextPair& message);

// ---------------------------------------------------------------------------------------------
// Game state and start-up.

// Screen quantities: the content area's width and height in the current orientation and its
// visible height. Positions and sizes are fractions of these; size_coeff (game_state.h) scales
// fonts, cards and sprites on large displays.
double W();
double H();
double VH();

// size_coeff from the display's inches (each 3 when unknown); 0.75 in the desktop simulator.
double compute_size_coeff(std::optional<double> width_in, std::optional<double> height_in,
                          bool simulator);
// New-year mode: days 361..366 and 1..6.
bool is_new_year(int day_of_year);
// Reads every scalar key of the table into `main` with its default.
void load_game_state();
// Reads the indexed families into `main` with their defaults.
void load_parameters();
// 1,000,000,000 plus a random whole number from 1 to 1,000,000,000.
double new_game_cycle_id();
// Start-up step 3: size_coeff from the platform, with its console line.
void set_size_coeff();

// ---------------------------------------------------------------------------------------------
// The one reset.

// Every value of the game beside the runtime back to its start: `main`, the globals beside it
// and every file's own state. Each file that keeps state offers its own reset, and the
// composition root calls them all in one list (app/state_reset.cpp) that a new folder adds its
// line to. Start-up runs it first, the test fixtures before every test. The runtime's own state
// (timers, tweens, the display list, listeners, the driver's registry) is the runtime's to clear.
void reset_all_state();
// The core's parts of it.
void reset_game_state();    // `main` and the globals beside it
void reset_language();      // `language`
void reset_income_clock();  // the clock's listeners

// ---------------------------------------------------------------------------------------------
// Income clock, autosave and offline bonus.

inline constexpr double energy_cap = 1.000001e100;

// One 200 ms tick: income, game time, time acceleration, cap.
void income_tick();
// The time acceleration as the game reads it: a stored rate or time left that is not a finite
// number or is below zero counts as none (rate 1, 0 s left).
double acceleration_rate();
double acceleration_seconds();
// The 60 s autosave: its first group now, the craft counts 3 s and the star results 6 s later.
void autosave();
// The save at application suspend.
void suspend_save();

// What an offline bonus pays: credited seconds and the energy, and the new bonusseconds.
struct OfflineBonus {
  double credited = 0;
  double bonus = 0;
  double bonusseconds = 0;
  bool bonusseconds_changed = false;
};
// The arithmetic of the bonus for `away` wall-clock seconds, at start-up or on resume.
OfflineBonus offline_bonus(double away, bool on_resume);
// Pays the bonus for the time since "ostime", shows its alert and rewrites "ostime".
void pay_offline_bonus(bool on_resume);
// What the income clock tells the layers above it; the composition root wires them at start-up.
struct IncomeClockListeners {
  std::function<void()> balance_changed;  // after each tick's gain, before the cap
  std::function<void()> resumed;          // one second after a resume
};
void set_income_clock_listeners(IncomeClockListeners listeners);
// Start-up: the income tick every 200 ms and the autosave every 60 s.
void start_income_clock();
// Start-up: the suspend save and the resume bonus on the device's events.
void register_system_events();

}  // namespace vx
