// Dark energy and finished game cycles. The Dark Energy count (catalogue position 49) is the
// device's copy of the server balance and every successful read overwrites it; the server keeps
// the list of finished cycles, and while it holds `main.game_cycle_id` no balance is read, so one
// cycle is never rewarded twice.
#include <cmath>

#include "online/online.h"
#include "screen/background.h"
#include "screen/flagship.h"

namespace vx {

namespace {

constexpr int dark_energy_position = 49;

const TextPair cycle_already_finished = {
    "Данный игровой цикл уже был завершён победой. Вы не сможете получить тёмную энергию за его "
    "повторное завершение. Чтобы начать новый, загрузите игру с сервера или сделайте сброс.",
    "This gamecycle already was finished. You can't get reward by completing it again. Load game "
    "or do reset to earn more dark energy"};

void call(const FailureHandler& handler) {
  if (handler) handler();
}

// Ids are compared as numbers, whether the list holds them as numbers or as decimal texts.
bool holds_current_cycle(const Json& list) {
  for (const Json& id : list)
    if (json_number(id) == main.game_cycle_id) return true;
  return false;
}

// A whole id travels as a JSON number; anything odd that a record brought, as its text.
Json cycle_id_json(double id) {
  if (id == std::floor(id) && std::abs(id) < 9e15) return static_cast<long long>(id);
  return number_text(id);
}

// The flagship's picture set and the background depend on the count.
void take_balance(double balance) {
  CraftItem* dark_energy = craft_at(dark_energy_position);
  if (!dark_energy || dark_energy->count == balance) return;
  ship_refresh_pending = true;
  dark_energy->count = balance;
  bg_init();
}

void set_dark_energy_count(double count) {
  if (CraftItem* dark_energy = craft_at(dark_energy_position)) dark_energy->count = count;
}

}  // namespace

void loadgamecycleid(const std::optional<std::string>& login,
                     const std::optional<std::string>& password, ListHandler on_list,
                     FailureHandler on_failure) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  send_request("/vexilon/try_load_game_cycles.php", account_fields(*account),
               [on_list, on_failure](bool transport_error, const std::string& answer) {
                 if (transport_error) return call(on_failure);
                 std::optional<Json> list = answer_json(answer);
                 if (!list || !list->is_array()) return on_list(std::nullopt);
                 if (holds_current_cycle(*list)) {
                   online_alert("Hack", cycle_already_finished);
                   return call(on_failure);
                 }
                 on_list(list);
               });
}

void savegamecycleid(const std::optional<std::string>& login,
                     const std::optional<std::string>& password, double id) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  loadgamecycleid(login, password, [account = *account, id](const std::optional<Json>& list) {
    Json cycles = list ? *list : Json::array();
    cycles.push_back(cycle_id_json(id));
    FormFields fields = account_fields(account);
    fields.emplace_back("game_cycles", cycles.dump());
    send_request("/vexilon/try_save_game_cycles.php", fields,
                 [](bool transport_error, const std::string& answer) {
                   if (transport_error) return;
                   if (answer == "ok") online_alert("ok", progress_saved);
                   else if (answer == "no") online_alert("error", save_error);
                 });
  });
}

void loadDarkEnergy(const std::optional<std::string>& login,
                    const std::optional<std::string>& password, ValueHandler on_value,
                    FailureHandler on_failure) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  auto read_balance = [account = *account, on_value, on_failure](const std::optional<Json>&) {
    send_request("/vexilon/try_load_darkenergy.php", account_fields(account),
                 [on_value, on_failure](bool transport_error, const std::string& answer) {
                   std::optional<double> balance =
                       transport_error ? std::nullopt : answer_number(answer);
                   if (!balance) return call(on_failure);
                   take_balance(*balance);
                   if (on_value) on_value(*balance);
                 });
  };
  loadgamecycleid(login, password, read_balance, on_failure);
}

void saveDarkEnergy(const std::optional<std::string>& login,
                    const std::optional<std::string>& password, double value) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return;
  FormFields fields = account_fields(*account);
  fields.emplace_back("darkenergy", number_text(value));
  send_request("/vexilon/try_save_darkenergy.php", fields,
               [](bool transport_error, const std::string& answer) {
                 if (transport_error) return online_alert("Error", server_not_responding);
                 if (answer == "no") online_alert("error", save_error);
               });
}

void addDarkEnergy(const std::optional<std::string>& recipient, std::optional<double> amount) {
  std::optional<Account> sender = account_of(main.login, main.pass);
  if (!recipient || !amount || !sender) return;
  FormFields fields = {{"login", *recipient},
                       {"darkenergy", number_text(*amount)},
                       {"only_add", "YES"},
                       {"sender_login", sender->login},
                       {"sender_pass", sender->pass}};
  send_request("/vexilon/try_save_darkenergy.php", fields,
               [](bool transport_error, const std::string&) {
                 if (transport_error) online_alert("Error", server_not_responding);
               });
}

// The server's balance decides what is written; one below the price buys nothing, rather than
// sending a negative balance the server refuses while the device keeps the purchase.
void spend_dark_energy(double price, ValueHandler paid, FailureHandler failed) {
  loadDarkEnergy(
      main.login, main.pass,
      [price, paid, failed](double balance) {
        if (balance < price) return call(failed);
        double rest = balance - price;
        saveDarkEnergy(main.login, main.pass, rest);
        set_dark_energy_count(rest);
        if (paid) paid(rest);
      },
      failed);
}

}  // namespace vx
