// Clans: the clan state and goods reads of the online refresh, founding, joining, leaving and
// disbanding, the leader's slogan, entry fee and goods, donations to the leader, and the clan
// start bonuses of a new game.
//
// Owns no state beside the clan fields of `main`, the device's copy of what the server keeps,
// which every read overwrites; writes no save document. Every payment goes through the spending
// rule (spend_dark_energy): the server's fresh balance decides.
#include <cmath>

#include "craft/craft.h"
#include "online/online.h"
#include "runtime/ui.h"

namespace vx {

namespace {

constexpr size_t field_max_bytes = 100;  // the slogan, and what is read of the fee field
// 10^level must stay a finite number for the price and the bonuses.
constexpr double max_good_level = 308;

// Shared by the handlers for joining, leaving and reading a clan by name, which show it when the
// server answers "no".
const TextPair wrong_clan_name = {"Несуществующий клан.", "Wrong clan name."};
const TextPair leave_clan_label = {"Покинуть клан", "Leave clan"};
const TextPair join_clan_label = {"Вступить в клан", "Join clan"};
const TextPair pay_button = {"Заплатить", "Pay"};
const TextPair cancel_button = {"Отмена", "Cancel"};
const TextPair really = {"Точно?", "Realy?"};

// Ties a level in `main` to its key in the saved record. The pointer to member lets reading,
// writing, pricing and buying share one table, so a new good needs a row here and not a branch in
// every function.
struct ClanGood {
  std::optional<double> Main::*level;
  const char* field;  // of the clan goods record
};
const ClanGood clan_goods[clan_goods_total] = {
    {&Main::clanGoodStartPower, "clanGoodStartPower"},
    {&Main::clanGoodStartSupply, "clanGoodStartSupply"},
    {&Main::clanGoodLongTap, "clanGoodLongTap"},
};

// A request with the player's own account.
bool send_as_player(std::string_view path, FormFields extra, AnswerHandler on_answer) {
  // The login and password are taken from `main` at the moment of sending, so a request made from
  // a late callback uses the account held then.
  return send_account_request(main.login, main.pass, path, std::move(extra), std::move(on_answer));
}

void relabel(const rt::Obj& label, const TextPair& text) {
  // Server answers come late, when the window and its label may be gone, hence the test before the
  // text is set.
  if (rt::exists(label)) label->setText(selectLang(text));
}

// A question with "Pay" and "Cancel"; pay runs on the first.
void ask_to_pay(const std::string& message, std::function<void()> pay) {
  rt::show_alert(selectLang(really), message, {selectLang(pay_button), selectLang(cancel_button)},
                 [pay = std::move(pay)](int button) {
                   if (button == 1) pay();
                 });
}

void not_enough(const std::string& message) { rt::show_alert(selectLang(really), message, {"Ok"}); }

// A fee or an amount fit to pay: a finite number of 0 or more.
bool payable(std::optional<double> amount) { return amount && *amount >= 0; }

// The level a goods record gives: absent 0; else a whole number from 0 to the largest level.
std::optional<double> record_level(const Json& record, const char* field) {
  // A missing key is a good never bought and counts as level 0, unlike a key with a bad value,
  // which rejects the level.
  if (!record.contains(field)) return 0;
  std::optional<double> level = json_number(record[field]);
  // Level 2 passes; -1, 1.5 and 309 do not. A NaN is caught by the last test, since it is unequal
  // even to itself.
  if (!level || *level < 0 || *level > max_good_level || *level != std::floor(*level))
    return std::nullopt;
  return level;
}

// ---- Joining ----------------------------------------------------------------------------------

void send_join(const std::string& name, const ClanRecord& clan, const rt::Obj& label) {
  // The fee is present here because tryToJoinClan lets a record through only when payable accepts
  // it. Fee and leader are copied, as the answer comes after the reference to the record has
  // ended.
  double fee = *clan.tax;
  std::string leader = clan.leader;
  send_as_player("/vexilon/try_join_clan.php", {{"clan_name", name}},
                 [name, fee, leader, label](bool transport_error, const std::string& answer) {
                   if (transport_error) return online_alert("Error", try_join_clan_not_responding);
                   if (answer == "no") return online_alert("error", wrong_clan_name);
                   if (answer != "ok") return;
                   // Set at once, so the status lines and the join button follow without waiting
                   // for the next read, which replaces it with the name in the server's record.
                   main.clan = name;
                   relabel(label, leave_clan_label);
                   online_alert("ok", {"Вы успешно присоединились к клану.",
                                       "You have joined clan successfully."});
                   // Paid once the server has taken the player in: a refused join costs nothing.
                   spend_dark_energy(fee, [leader, fee](double) { addDarkEnergy(leader, fee); });
                 });
}

void offer_to_join(const std::string& name, const ClanRecord& clan, const rt::Obj& label) {
  std::string fee = number_text(*clan.tax);
  // A first test against the device's own count, made without a request: a fee of 50 with 40 in
  // hand ends here. It is only an early refusal, since the count may be out of date.
  if (*clan.tax > dark_energy_count()) {
    return not_enough(selectLang({"Вступление в клан '" + clan.name + "' стоит " + fee +
                                      " тёмной энергии. К сожалению, у вас её недостаточно.",
                                  "Entry fee of '" + clan.name + "' clan if " + fee +
                                      " of Dark Energy. Sorry, but you have not enough"}));
  }
  ask_to_pay(selectLang({"Вступление в клан '" + clan.name + "' стоит " + fee +
                             " тёмной энергии. Желаете заплатить?",
                         "Entry fee of '" + clan.name + "' clan is " + fee +
                             " of Dark Energy. Would you like to pay?"}),
             [name, clan, label] {
               // The fresh balance must cover the fee before the join is asked for.
               loadDarkEnergy(main.login, main.pass, [name, clan, label](double balance) {
                 // With a fee of 50, a fresh balance of 50 goes on and 49 ends without a join
                 // request. The payment itself is still made later, in send_join.
                 if (balance >= *clan.tax) send_join(name, clan, label);
               });
             });
}

// ---- Goods ------------------------------------------------------------------------------------

const ClanGood* good_of(int good) {
  // Goods are numbered from 1, the table from 0. The pointer leads into a constant table that
  // lives as long as the program, so callbacks may keep it.
  if (good < 1 || good > clan_goods_total) return nullptr;
  return &clan_goods[good - 1];
}

void buy_good_level(const ClanGood& good, double price) {
  // The level rises inside the callback, after the payment, so a refused payment changes nothing.
  // The member pointer is captured, not the level, so the value held at that later moment is the
  // one raised.
  spend_dark_energy(price, [level = good.level](double) {
    if (!(main.*level)) return;
    *(main.*level) += 1;
    // Must follow the increase, because the saved record is composed from the fields of `main`.
    saveClanSave();
  });
}

}  // namespace

// ---- The clan state ---------------------------------------------------------------------------

std::optional<std::string> clan_name() {
  // The field holds a string for a clan, `false` after a server "no", or nothing after leaving.
  // The last two and an empty string all read as no clan, so callers should ask here and not look
  // at the field.
  const std::string* name = std::get_if<std::string>(&main.clan);
  if (!name || name->empty()) return std::nullopt;
  return *name;
}

// A flag that has not been read yet counts as not being the leader.
bool is_clan_leader() { return main.clanLider.value_or(false); }

// Reads the clan first and the leader flag after it, with the same login and password for both,
// even if `main` changes account in between. A transport error leaves the fields as they are,
// while "no" marks the player as clanless.
void loadClanState(const std::optional<std::string>& login,
                   const std::optional<std::string>& password) {
  send_account_request(login, password, "/vexilon/try_load_clan_stats.php", {},
                       [login, password](bool transport_error, const std::string& answer) {
                         if (transport_error) return;
                         if (answer == "no") {
                           main.clan = false;
                           return;
                         }
                         std::optional<ClanRecord> clan = parse_clan_record(answer);
                         if (!clan) return;  // not a record: what the device holds stands
                         main.clan = clan->name;
                         main.clanLosung = clan->slogan;
                         main.clanTax = clan->tax;
                         // Started from inside the answer, so the flag is asked for once a clan
                         // record has been read and stored.
                         loadClanAmILider(login, password);
                       });
}

// Looks a clan up by name and hands its record to on_record without touching `main`. The handler
// runs only for a readable record: a missing name, a transport error, a "no" or an unreadable
// answer ends the caller's operation here.
void loadClanNameState(const std::optional<std::string>& login,
                       const std::optional<std::string>& password,
                       const std::optional<std::string>& name, ClanRecordHandler on_record) {
  if (!name) return;
  send_account_request(login, password, "/vexilon/try_load_clan_stats.php", {{"clan_name", *name}},
                       [on_record](bool transport_error, const std::string& answer) {
                         if (transport_error) return;
                         if (answer == "no") return online_alert("error", wrong_clan_name);
                         if (std::optional<ClanRecord> clan = parse_clan_record(answer))
                           on_record(*clan);
                       });
}

void loadClanAmILider(const std::optional<std::string>& login,
                      const std::optional<std::string>& password) {
  send_account_request(login, password, "/vexilon/try_load_am_i_cl.php", {},
                       [](bool transport_error, const std::string& answer) {
                         // Any answer but "yes" clears the flag; a transport error keeps the old
                         // one.
                         if (!transport_error) main.clanLider = answer == "yes";
                       });
}

// ---- Founding, joining, leaving ---------------------------------------------------------------

void createClan(const std::optional<std::string>& name) {
  if (!logged_in() || !name) return;
  // Tested on the device's copy, which saves a request; the server still has its say through the
  // answer.
  if (clan_name()) {
    return online_alert("ok",
                        {"Вы не можете создать клан, пока состоите в другом. Покиньте ваш клан.",
                         "You can not create the clan until you are part of another one."});
  }
  send_as_player(
      "/vexilon/try_create_clan.php", {{"clan_name", *name}},
      [name = *name](bool transport_error, const std::string& answer) {
        if (transport_error) return online_alert("Error", try_create_clan_not_responding);
        if (answer == "no") {
          return online_alert("error", {"Такой клан уже существует.", "This clan already exist."});
        }
        if (answer != "ok") return;
        main.clan = name;
        // The name is stored before the alert opens. Closing it starts the ordinary joining steps
        // for the new clan, whichever button number arrives.
        rt::show_alert(
            "ok",
            selectLang({"Вы успешно создали клан. Теперь вы можете пригласить в него друзей.",
                        "You created account successfully. Now you can invite your friends."}),
            {"OK"}, [name](int) { tryToJoinClan(name); });
      });
}

// First step of joining: read the record, compare the fee with the device's count, ask the player,
// check the fresh balance, send the join, then pay. A record whose fee is missing or negative
// stops after the first step.
void tryToJoinClan(const std::optional<std::string>& name, rt::Obj label) {
  if (!logged_in() || !name) return;
  loadClanNameState(main.login, main.pass, name, [name = *name, label](const ClanRecord& clan) {
    if (payable(clan.tax)) offer_to_join(name, clan, label);
  });
}

// Serves both a member's leaving and a leader's disbanding: the request carries nothing that tells
// them apart. The question is put by the caller, so a call from elsewhere acts without one.
void tryToLeaveClan(rt::Obj label) {
  send_as_player("/vexilon/try_leave_clan.php", {},
                 [label](bool transport_error, const std::string& answer) {
                   if (transport_error) return online_alert("Error", tryToLeaveClan_not_responding);
                   if (answer == "no") return online_alert("error", wrong_clan_name);
                   if (answer != "ok") return;
                   // Cleared only after "ok", so a failed request leaves the player in the clan on
                   // the device as well. The emptied field makes clan_name return nothing, which
                   // turns the join button back to joining.
                   main.clan = std::monostate{};
                   relabel(label, join_clan_label);
                   online_alert("ok", {"Вы покинули свой клан.", "You have leaved your clan."});
                 });
}

// ---- Goods ------------------------------------------------------------------------------------

std::optional<double>& clan_good_level(int good) { return main.*(good_of(good)->level); }

void tryToUpgradeClanGood(int good) {
  const ClanGood* g = good_of(good);
  // An unknown good or a level not yet read has no price, so nothing is asked.
  if (!g || !(main.*(g->level))) return;
  // The price is ten to the power of the present level: going from 2 to 3 costs 100. It is fixed
  // here, so the player pays the amount shown in the question.
  double price = std::pow(10, *(main.*(g->level)));
  std::string cost = number_text(price);
  if (price > dark_energy_count()) {
    return not_enough(selectLang(
        {"Улучшение стоит " + cost + " тёмной энергии. К сожалению, у вас её недостаточно.",
         "Upgrade cost is " + cost + " of Dark Energy.Sorry, but you have not enough"}));
  }
  ask_to_pay(selectLang({"Улучшение стоит " + cost + " тёмной энергии. Желаете заплатить?",
                         "Upgrade cost is " + cost + " of Dark Energy. Would you like to pay?"}),
             [g, price] { buy_good_level(*g, price); });
}

// Composes the record that applyClanSaveTable reads back, with the same keys from the same table.
// Levels 2, absent and 1 are written as 2, 0 and 1.
std::string makeClanSaveTable() {
  Json record = Json::object();
  for (const ClanGood& good : clan_goods) {
    double level = (main.*good.level).value_or(0);
    // The levels are held as doubles but are whole numbers, and are written as integers.
    record[good.field] = static_cast<long long>(level);
  }
  return record.dump();
}

// Takes the record whole or not at all. Levels are gathered aside first, so that a bad one cannot
// leave the fields half new: 2, 1.5 and 4 set all three goods to 0.
void applyClanSaveTable(const std::optional<Json>& record) {
  std::optional<double> levels[clan_goods_total];
  bool whole = record && record->is_object();
  // The loop ends at the first bad level; the flag then tells the last loop to write zeros.
  for (int i = 0; whole && i < clan_goods_total; ++i) {
    levels[i] = record_level(*record, clan_goods[i].field);
    whole = levels[i].has_value();
  }
  for (int i = 0; i < clan_goods_total; ++i) main.*(clan_goods[i].level) = whole ? *levels[i] : 0;
}

void loadClanSave(const std::optional<std::string>& login,
                  const std::optional<std::string>& password) {
  send_account_request(login, password, "/vexilon/try_load_clan_goods.php", {},
                       [](bool transport_error, const std::string& answer) {
                         // A transport error keeps the levels held, but an answer that is no
                         // proper record resets them to 0.
                         if (!transport_error) applyClanSaveTable(answer_json(answer));
                       });
}

void saveClanSave() {
  // Sends all the levels, not just the one bought. The answer is ignored, so success or failure
  // shows up in the next read of the goods.
  send_as_player("/vexilon/try_save_clan_goods.php", {{"save", makeClanSaveTable()}},
                 [](bool, const std::string&) {});
}

// ---- Slogan, entry fee, donation --------------------------------------------------------------

void saveSlogan(const std::optional<std::string>& login, const std::optional<std::string>& password,
                const std::string& slogan) {
  send_account_request(
      login, password, "/vexilon/try_save_slogan.php", {{"slogan", slogan}},
      [](bool transport_error, const std::string& answer) {
        if (transport_error) return online_alert("Error", server_not_responding);
        if (answer == "ok")
          online_alert("Error", {"Вы поменяли лозунг клана.", "You have shanged clan's slogan."});
      });
}

void saveTax(const std::optional<std::string>& login, const std::optional<std::string>& password,
             double fee) {
  // The sign and the fraction are dropped before sending, so -12.7 goes out as 12.
  send_account_request(login, password, "/vexilon/try_save_tax.php",
                       {{"tax", number_text(std::floor(std::abs(fee)))}},
                       [](bool transport_error, const std::string& answer) {
                         if (transport_error) return online_alert("Error", server_not_responding);
                         if (answer == "ok") {
                           online_alert("Error", {"Вы изменили вступительный взнос.",
                                                  "You have shanged clan's entry fee."});
                         }
                       });
}

void change_clan_slogan(const std::string& field) {
  // The limit counts bytes, and a Cyrillic letter takes two in UTF-8. Cutting with utf8_prefix and
  // not substr avoids ending in the middle of a letter.
  std::string slogan = utf8_prefix(field, field_max_bytes);
  // The device shows the new slogan before the server has answered; a later clan read puts back
  // whatever the server holds.
  main.clanLosung = slogan;
  saveSlogan(main.login, main.pass, slogan);
}

void change_clan_entry_fee(const std::string& field) {
  std::optional<double> fee = parse_number(field.substr(0, field_max_bytes));
  // Text that gives no number changes neither the device nor the server.
  if (!fee) return;
  main.clanTax = fee;
  saveTax(main.login, main.pass, *fee);
}

void donate_to_clan_leader(const std::string& field) {
  // Text that gives no number counts as 0, and -25 counts as 25, so the sign cannot turn a gift
  // into a withdrawal.
  double amount = std::abs(parse_number(field.substr(0, field_max_bytes)).value_or(0));
  // The clan is read anew to learn who its leader is now, as `main` keeps no leader's name.
  // Without a clan the name is empty and the donation ends at once.
  loadClanNameState(main.login, main.pass, clan_name(), [amount](const ClanRecord& clan) {
    std::string a = number_text(amount);
    if (amount > dark_energy_count()) {
      return not_enough(selectLang({"Вы хотите передать лидеру клана '" + clan.name + "' стоит " +
                                        a + " тёмной энергии. К сожалению, у вас её недостаточно.",
                                    "You want to give " + a + " of Dark Energy to leader of '" +
                                        clan.name + "' clan. Sorry, but you have not enoug"}));
    }
    std::string leader = clan.leader;
    ask_to_pay(selectLang({"Вы хотите передать лидеру клана '" + clan.name + "' стоит " + a +
                               " тёмной энергии. Уверены?",
                           "You want to give " + a + " of Dark Energy to leader of '" + clan.name +
                               "' clan. Continue?"}),
               [leader, amount] {
                 // The leader is credited from the callback, after the player's own payment, so a
                 // payment that does not go through gives nobody energy.
                 spend_dark_energy(amount, [leader, amount](double) {
                   addDarkEnergy(leader, amount);
                   online_alert("ok", {"Вы успешно передали энергию клану.",
                                       "You have transfered energy to clan successfully."});
                 });
               });
  });
}

// ---- Start bonuses ----------------------------------------------------------------------------

void apply_clan_start_bonuses() {
  // Works on a started game by assigning, not adding, so it must run after the ordinary start
  // values are set or they would overwrite it.
  double power = main.clanGoodStartPower.value_or(0);
  // Level 1 gives 10000 and level 2 gives 100000000, up to energy_cap. Level 0 is left out because
  // 10000 to the power 0 is 1, which would replace the ordinary start energy.
  if (power > 0) main.energyNumber = std::min(std::pow(10000, power), energy_cap);
  double supply = main.clanGoodStartSupply.value_or(0);
  // Level 0 again means no bonus and leaves the counts alone, where the formula would set them to
  // 1.
  if (supply <= 0) return;
  // All four items get the same count, so supply level 3 sets each to 1000, whatever it held
  // before.
  for (CraftItem* raw : {P, N, S, Q}) raw->count = std::pow(10, supply);
}

}  // namespace vx
