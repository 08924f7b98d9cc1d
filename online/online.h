// Online services: the server protocol and the online refresh, accounts, the server save table,
// dark energy and finished game cycles, the window cards, clans and the clan window, the chat
// and ratings panel, promo codes and gifts.
//
// Design decisions:
// - Every request is one asynchronous form-encoded POST through the runtime's HTTP client; its
//   handler runs later on the event thread. Nothing waits for an answer, nothing is queued,
//   retried or cancelled: a lost request is simply lost.
// - Nothing of a request (address, body, login, password) is written to the console.
// - Operations that need the account take login and password as optionals and return at once,
//   sending nothing, unless both are given.
// - Answers are outside input. Words match exactly; numbers must be finite; JSON is refused
//   beyond a nesting of 64 before any document is built; a save record is read whole into a
//   copy before any of it reaches `main` or the save store.
// - The password lives only in the protected credential store (runtime/credentials.h), under
//   "pass"; the login in the save document "login".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/core.h"
#include "runtime/http.h"
#include "screen/cards.h"

namespace vx {

using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Protocol (protocol.cpp)

// Form fields in body order: name, value.
using FormFields = std::vector<std::pair<std::string, std::string>>;
using AnswerHandler = rt::HttpHandler;  // (transport_error, answer text)

// The body of a request: name=value joined by "&", both percent-encoded.
std::string form_body(const FormFields& fields);
// POSTs the fields to serverBaseAddress + path with exactly the game's two headers.
void send_request(std::string_view path, const FormFields& fields, AnswerHandler on_answer);

// Logged in: both `main.login` and `main.pass` are present.
bool logged_in();
// The account's pair when both are given.
struct Account {
  std::string login;
  std::string pass;
};
std::optional<Account> account_of(const std::optional<std::string>& login,
                                  const std::optional<std::string>& password);
// The fields "login" and "pass" that lead most requests.
FormFields account_fields(const Account& account);
// Sends the account's "login" and "pass" followed by `extra`; nothing, and false, unless both
// login and password are given.
bool send_account_request(const std::optional<std::string>& login,
                          const std::optional<std::string>& password, std::string_view path,
                          FormFields extra, AnswerHandler on_answer);

// A number answer: the text read as a finite decimal number, else none.
std::optional<double> answer_number(const std::string& text);
// A JSON answer: the decoded document, or none when it does not decode or nests beyond 64.
std::optional<Json> answer_json(const std::string& text);
// A JSON value read as a finite number: a JSON number, or a text holding a decimal number.
std::optional<double> json_number(const Json& value);

// The clan record "VAR_NAME=…VAR_SLOGAN=…VAR_TAX=…VAR_LID=…"; each part runs to the next marker,
// the leader's login to the end. None unless all four markers stand in this order.
struct ClanRecord {
  std::string name;
  std::string slogan;
  std::optional<double> tax;  // none when the fee is not a number
  std::string leader;
};
std::optional<ClanRecord> parse_clan_record(const std::string& text);
// The first max_bytes of a text, less a character that the cut broke in two.
std::string utf8_prefix(std::string_view text, size_t max_bytes);

// An alert of the online services: the title, one message by the language and "OK".
void online_alert(const std::string& title, const TextPair& message);

// Messages several operations share.
extern const TextPair server_not_responding;  // transport error of saves, posts, writes, credits
extern const TextPair promo_not_responding;   // transport error of a promo code
extern const TextPair save_error;             // refusal of a save or a dark energy or cycle write
extern const TextPair log_in_please;          // an account action while logged out
// Transport errors of the six operations that name themselves.
extern const TextPair makeLogin_not_responding;
extern const TextPair makeRegister_not_responding;
extern const TextPair loadSave_not_responding;
extern const TextPair try_create_clan_not_responding;
extern const TextPair try_join_clan_not_responding;
extern const TextPair tryToLeaveClan_not_responding;

// One refresh of the online state: the achievement sync, the dark energy read, the clan state
// read and the clan goods read, sent at once.
void refresh_online_state();
// Start-up: a refresh 500 ms from now if logged in, then every 60 s while logged in at the
// tick, its reads 1, 2, ... seconds after it.
void start_online_refresh();

// ---------------------------------------------------------------------------------------------
// Accounts (accounts.cpp)

// Sends the typed pair to be registered; does not log in.
void makeRegister(const std::string& login, const std::string& password);
// Tries the typed pair; on "ok" it becomes the account, stored in the credential store and the
// document "login".
void makeLogin(const std::string& login, const std::string& password);
// Log-out's account part: the pair leaves `main`, then the stored password, then "login".
void forget_account();
// Start-up, before the credentials are read: a plain document "pass" moves into the credential
// store and is deleted.
void migrate_plain_password();
// Log-out: the account is forgotten, the game on the device starts over and the five
// achievements are cleared. The server is not asked.
void log_out();

// ---------------------------------------------------------------------------------------------
// Save table and server save/load (save_table.cpp)

// The JSON text of the save table built from the game state.
std::string makeSaveTable();
extern const TextPair progress_saved;  // the alert of a successful save

// Uploads the save table; its alerts tell the outcome.
void saveSave(const std::optional<std::string>& login, const std::optional<std::string>& password);
// Downloads the save record and applies it in place of the progress on the device.
void loadSave(const std::optional<std::string>& login, const std::optional<std::string>& password);
// Applies a decoded record to the game state and the save store; a non-object applies nothing.
void applySaveTable(const Json& record);
// The silent achievement sync: the server record's achievements merged into the game state.
void loadAchievState(const std::optional<std::string>& login,
                     const std::optional<std::string>& password);
void applyAchievStateTable(const Json& record);

// ---------------------------------------------------------------------------------------------
// Dark energy and game cycles (dark_energy.cpp)

using ListHandler = std::function<void(const std::optional<Json>& list)>;
using ValueHandler = std::function<void(double value)>;
using FailureHandler = std::function<void()>;

// The cycle check: the finished-cycle list, refused with the "Hack" alert while it holds the
// current id. on_list gets the list, or none when the answer was not a JSON array.
void loadgamecycleid(const std::optional<std::string>& login,
                     const std::optional<std::string>& password, ListHandler on_list,
                     FailureHandler on_failure = nullptr);
// Appends id to the finished-cycle list on the server.
void savegamecycleid(const std::optional<std::string>& login,
                     const std::optional<std::string>& password, double id);
// Reads the balance after the cycle check into the Dark Energy count.
void loadDarkEnergy(const std::optional<std::string>& login,
                    const std::optional<std::string>& password, ValueHandler on_value = nullptr,
                    FailureHandler on_failure = nullptr);
// Writes the balance.
void saveDarkEnergy(const std::optional<std::string>& login,
                    const std::optional<std::string>& password, double value);
// Credits another player from the player's own account.
void addDarkEnergy(const std::optional<std::string>& recipient, std::optional<double> amount);
// A purchase with dark energy: reads the balance, writes it less the price and sets the Dark
// Energy count to the same; then `paid` runs with the new balance. A failed read, or a balance
// below the price, writes nothing and calls `failed`; while logged out nothing happens at all.
void spend_dark_energy(double price, ValueHandler paid, FailureHandler failed = nullptr);

// ---------------------------------------------------------------------------------------------
// Dark matter (dark_matter.cpp)

// The buyFunction of dark matter, run after each craft of it: the craft is undone at once (one
// Dark Energy back, one dark matter less) and made good when the server has taken one unit of
// the balance. While a confirmation waits, or while logged out, a craft stays undone.
void craftDarkMatter(CraftItem& dark_matter);
// The mark back to its start.
void reset_dark_matter();

// ---------------------------------------------------------------------------------------------
// The full reset (full_reset.cpp) and the null-bomb (null_bomb.cpp)

// Starts a new game cycle on the device: the cycle's values back to their start, every craft
// count but the dark matter and subuniverse ships (which add their starting EPS) to 0, a new
// cycle id, the clan start bonuses, a white flash, and 60 s without alien waves, separatists
// and fleet flights. The account, the settings and the five achievements stay.
void full_reset();
// The per-cycle flags of Defencer and Shinobi cleared and stored as 0.
void reset_achievs_flags();
// The five achievements cleared and stored as 0 (the log-out only).
void reset_achievs();
void reset_full_reset();

// The buyFunction of the Null-bomb, after its Launch took one: the bomb turns back into a
// Universe Core unless a reward run starts, which reads the balance, unlocks the achievements
// the cycle kept, writes the balance plus one and the ended cycle's id, resets the game and
// uploads it twice. While a run is marked, a launch only turns back into a Universe Core.
void launchNullBomb(CraftItem& null_bomb);
void reset_null_bomb();

// ---------------------------------------------------------------------------------------------
// The web window (web_window.cpp), tab 100

// Card k of the web window: 1 create account, 2 log in or out, 3 save, 4 load, 5 chat message,
// 6 reset, 7 promo code.
void createNewWebWindow(int k);
// Start-up: the web window's cards come from createNewWebWindow.
void register_web_cards();

// ---------------------------------------------------------------------------------------------
// Window cards (window_cards.cpp): the frame that the web and clan windows' cards share

inline constexpr rt::Color window_button_fill{0.06, 0.22, 0.5, 1};

// A framed card of a top window at the next slot: a help text over its upper part, a status line
// in bold below its centre, text fields between them and a main button at its bottom.
struct WindowCard {
  rt::Obj card;
  CardButton button;  // null parts on a card without one
  rt::Obj label;      // the button's label, KIND/KEY/label
  rt::Obj status;     // KIND/KEY/status
};
WindowCard new_window_card(CardKind kind, int key, const std::string& help);
// Where a field of the card goes: its centre's share of the card's width, its width's share.
struct FieldPlace {
  double x = 0;
  double width = 0.9;
};
rt::Obj add_window_field(const WindowCard& card, const char* part, const std::string& text,
                         FieldPlace place = {}, bool secure = false);
// The main button with its white label and thin bar. Pressing shrinks it to 90 %; a release on
// it runs the action and, with a bar time above 0, grows the bar across the button in that time
// and snaps it back, after which on_snap_back runs (when given and the card still exists).
void add_window_button(WindowCard& card, const std::string& label, double bar_ms,
                       std::function<void()> action, rt::Color fill = window_button_fill,
                       std::function<void()> on_snap_back = nullptr);
// The status line shows text() now and every 500 ms for as long as the card exists.
void show_window_status(const WindowCard& card, std::function<std::string()> text);

// ---------------------------------------------------------------------------------------------
// Clans (clans.cpp)

// The clan name `main.clan` holds, none while it is false or absent.
std::optional<std::string> clan_name();
bool is_clan_leader();  // `main.clanLider` is true

// The online refresh's clan state read: the player's clan record, then the leader check.
void loadClanState(const std::optional<std::string>& login,
                   const std::optional<std::string>& password);
// The record of the clan called `name`; "no" shows "Wrong clan name.".
using ClanRecordHandler = std::function<void(const ClanRecord& record)>;
void loadClanNameState(const std::optional<std::string>& login,
                       const std::optional<std::string>& password,
                       const std::optional<std::string>& name, ClanRecordHandler on_record);
void loadClanAmILider(const std::optional<std::string>& login,
                      const std::optional<std::string>& password);

// Founds the clan; the founder then joins it like any player, paying its fee.
void createClan(const std::optional<std::string>& name);
// Asks for the clan's entry fee and, once paid for, joins; `label` (the join card's) reads
// "Leave clan" after the join when it still exists.
void tryToJoinClan(const std::optional<std::string>& name, rt::Obj label = nullptr);
// Leaves the clan, or disbands it when the player leads it; `label` then reads "Join clan".
void tryToLeaveClan(rt::Obj label = nullptr);

// The clan goods: 1 Start energy, 2 Start supply, 3 Assistant. Their levels are
// `main.clanGoodStartPower`, `main.clanGoodStartSupply` and `main.clanGoodLongTap`.
inline constexpr int clan_goods_total = 3;
std::optional<double>& clan_good_level(int good);
// Buys the next level of a good for 10^level dark energy, after a confirmation.
void tryToUpgradeClanGood(int good);
// The goods' levels: read into `main` on the online refresh, written after a purchase.
void loadClanSave(const std::optional<std::string>& login,
                  const std::optional<std::string>& password);
void saveClanSave();
std::string makeClanSaveTable();
// A decoded goods record sets the three levels (0 for a field it lacks); anything else, or
// none, sets all three to 0.
void applyClanSaveTable(const std::optional<Json>& record);

// The leader's slogan (its first 100 bytes) and entry fee (read as a number), as the window's
// fields hold them, and a member's donation to the leader (the field's amount).
void change_clan_slogan(const std::string& field);
void change_clan_entry_fee(const std::string& field);
void donate_to_clan_leader(const std::string& field);
void saveSlogan(const std::optional<std::string>& login,
                const std::optional<std::string>& password, const std::string& slogan);
// Sends the fee's absolute value rounded down.
void saveTax(const std::optional<std::string>& login, const std::optional<std::string>& password,
             double fee);

// The full reset's clan start bonuses, for the levels above 0: 10000^level energy (at most the
// energy cap) and 10^level of each of the four raw materials.
void apply_clan_start_bonuses();

// ---------------------------------------------------------------------------------------------
// Clan window (clan_window.cpp)

// Card k (0 to 7) of the clan window, tab 101.
void createNewClanWindow(int k);
// Start-up: the clan window's cards come from createNewClanWindow.
void register_clan_cards();

// ---------------------------------------------------------------------------------------------
// Chat and ratings panel (chat_panel.cpp)

// The panel's modes: 0 hidden, 1 the chat, 2 the players' rating, 3 the clans, 4 the members of
// the player's clan. Every start opens on the chat.
extern int chat_mode;

// Start-up, after the display layers: the panel in the overlay layer and the input line at the
// top of the screen.
void create_chat_panel();
// Start-up, after the side buttons: the chat button switches the modes and shows their colour.
void connect_chat_button();
// Start-up: a read 1 s from now and every 5 s for the whole run.
void start_chat_refresh();
// Reads the current mode's text, also while logged out (as the guest).
void loadChat();
// Posts a message; "ok" reads the chat at once.
void sendChat(const std::optional<std::string>& login, const std::optional<std::string>& password,
              const std::optional<std::string>& message);
// Switches to the previous mode when backward, else to the next.
void globalChatSwitcher(bool backward);
// The panel forgotten and the mode back to the chat.
void reset_chat_panel();

// ---------------------------------------------------------------------------------------------
// Promo codes and gifts (promo.cpp)

// The promo card's action: one code a calendar day (the year's turn counts as a new day), then
// usePromoCode.
void activate_promo_code(const std::string& code);
// Sends the code; a gift record that comes back is stored as today's redemption and added.
void usePromoCode(const std::optional<std::string>& code);
// Adds a gift record's stars, energy, craft items and ships whole, each saved, and announces
// them; fields it does not know, and amounts that are not finite numbers of 0 or more, add
// nothing.
void addSaveTable(const Json& gift);

}  // namespace vx
