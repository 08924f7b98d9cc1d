// Clans: founding, membership, leadership, the clan record, goods, slogan and entry fee.
//
// A clan keeps its member count beside it so that the clan list is read without counting
// members. A leader who leaves disbands the clan: every member is out of it at once.
//
// Goods are bought by the leader: level l costs 10^l dark energy. The game lowers the
// leader's balance by the price and sends the new levels at once, so a raise is paid like a
// credit (balance.h): from the leader's unused decreases, then from the balance. A raise that
// cannot be paid answers "no" and changes nothing; lowering a level is free.
#include <algorithm>
#include <cmath>

#include "balance.h"
#include "handlers.h"
#include "records.h"
#include "text.h"

namespace vx::server {
namespace {

constexpr std::size_t slogan_max_bytes = 100;

// The texts the game looks for in the clan record; a slogan holding one would break it.
constexpr std::string_view record_markers[] = {"VAR_NAME=", "VAR_SLOGAN=", "VAR_TAX=", "VAR_LID="};


std::string locked_clan_of(Db& db, std::string_view login) {
  std::string sql = "SELECT clan FROM accounts WHERE login = ?";
  sql += db.lock_rows();
  auto rows = db.query(sql, {login});
  return rows.empty() || rows[0].null(0) ? "" : rows[0].text(0);
}

// The clan the player leads, or "".
std::string led_clan(Db& db, std::string_view login) {
  auto rows = db.query("SELECT name FROM clans WHERE leader = ?", {login});
  return rows.empty() ? "" : rows[0].text(0);
}

std::string clan_record(Db& db, std::string_view name) {
  auto rows = db.query("SELECT name, slogan, fee, leader FROM clans WHERE name = ?", {name});
  if (rows.empty()) return "no";
  const Row& r = rows[0];
  return "VAR_NAME=" + r.text(0) + "VAR_SLOGAN=" + r.text(1) +
         "VAR_TAX=" + format_number(r.number(2)) + "VAR_LID=" + r.text(3);
}

// Runs change on the clan the player leads: "ok" when it returns true, "no" when it returns
// false (having changed nothing) and for anyone but the leader.
template <class Change>
std::string as_leader(Db& db, const Request& req, Change change) {
  return write_transaction(db, [&]() -> std::string {
    std::string clan = led_clan(db, req.login);
    if (clan.empty()) return "no";
    return change(clan) ? "ok" : "no";
  });
}

// The price of raising a good from one level to a higher one: 10^from + ... + 10^(to - 1).
double raise_price(std::int64_t from, std::int64_t to) {
  if (to <= from) return 0;
  return std::pow(10.0, static_cast<double>(from)) *
         (std::pow(10.0, static_cast<double>(to - from)) - 1) / 9;
}

}  // namespace

std::string clan_of(Db& db, std::string_view login) {
  auto rows = db.query("SELECT clan FROM accounts WHERE login = ?", {login});
  return rows.empty() || rows[0].null(0) ? "" : rows[0].text(0);
}

std::string handle_create_clan(Db& db, const Request& req) {
  std::string_view name = req.form.at("clan_name");
  if (!valid_clan_name(name)) return "no";
  try {
    return write_transaction(db, [&]() -> std::string {
      if (!locked_clan_of(db, req.login).empty()) return "no";
      db.exec("INSERT INTO clans (name, leader, members, created_ms) VALUES (?, ?, 1, ?)",
              {name, req.login, req.now_ms});
      db.exec("UPDATE accounts SET clan = ? WHERE login = ?", {name, req.login});
      return "ok";
    });
  } catch (const DbError& e) {
    if (e.duplicate) return "no";  // the name is taken
    throw;
  }
}

std::string handle_join_clan(Db& db, const Request& req) {
  std::string_view name = req.form.at("clan_name");
  if (!valid_clan_name(name)) return "no";
  return write_transaction(db, [&]() -> std::string {
    std::string current = locked_clan_of(db, req.login);
    // The founder joins the new clan like anyone else right after founding it.
    if (current == name) return "ok";
    if (!current.empty()) return "no";
    if (db.exec("UPDATE clans SET members = members + 1 WHERE name = ?", {name}) == 0) {
      return "no";
    }
    db.exec("UPDATE accounts SET clan = ? WHERE login = ?", {name, req.login});
    return "ok";
  });
}

std::string handle_leave_clan(Db& db, const Request& req) {
  return write_transaction(db, [&]() -> std::string {
    std::string clan = locked_clan_of(db, req.login);
    if (clan.empty()) return "no";
    if (led_clan(db, req.login) == clan) {
      // The clan row goes first: a join running at the same time holds or waits for that row,
      // so it is either seen by the member sweep below or finds no clan to join.
      db.exec("DELETE FROM clans WHERE name = ?", {clan});
      db.exec("UPDATE accounts SET clan = NULL WHERE clan = ?", {clan});
    } else {
      db.exec("UPDATE accounts SET clan = NULL WHERE login = ?", {req.login});
      db.exec("UPDATE clans SET members = members - 1 WHERE name = ?", {clan});
    }
    return "ok";
  });
}

std::string handle_clan_stats(Db& db, const Request& req) {
  auto named = req.form.get("clan_name");
  std::string clan = named ? std::string(*named) : clan_of(db, req.login);
  return clan.empty() ? "no" : clan_record(db, clan);
}

std::string handle_am_i_leader(Db& db, const Request& req) {
  return led_clan(db, req.login).empty() ? "no" : "yes";
}

std::string handle_load_clan_goods(Db& db, const Request& req) {
  auto rows = db.query(
      "SELECT c.good_start_power, c.good_start_supply, c.good_long_tap"
      " FROM accounts a JOIN clans c ON c.name = a.clan WHERE a.login = ?",
      {req.login});
  if (rows.empty()) return "no";
  nlohmann::json goods;
  for (std::size_t i = 0; i < 3; ++i) {
    goods[std::string(clan_goods_fields[i])] = rows[0].integer(i);
  }
  return goods.dump();
}

// Levels are whole numbers >= 0; a field the record leaves out keeps its level.
std::string handle_save_clan_goods(Db& db, const Request& req) {
  auto sent = parse_clan_goods(req.form.at("save"));
  if (!sent) return "no";
  return as_leader(db, req, [&](const std::string& clan) {
    Balance leader = locked_balance(db, req.login);
    auto rows = db.query("SELECT good_start_power, good_start_supply, good_long_tap"
                         " FROM clans WHERE name = ?",
                         {clan});
    if (rows.empty()) return false;
    const Row& current = rows[0];
    std::vector<Param> levels;
    double price = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      std::int64_t level = (*sent)[i].value_or(current.integer(i));
      price += raise_price(current.integer(i), level);
      levels.emplace_back(level);
    }
    if (price > 0) {
      if (!pay(leader, price)) return false;
      store_balance(db, req.login, leader);
    }
    levels.emplace_back(std::string_view(clan));
    db.exec("UPDATE clans SET good_start_power = ?, good_start_supply = ?, good_long_tap = ?"
            " WHERE name = ?",
            levels);
    return true;
  });
}

std::string handle_save_slogan(Db& db, const Request& req) {
  std::string_view sent = req.form.at("slogan");
  std::string_view slogan = utf8_prefix(sent, slogan_max_bytes);
  // The game cuts the slogan by bytes, which can break its last character; those few bytes are
  // dropped. Broken UTF-8 anywhere else is refused.
  std::size_t window = std::min(sent.size(), slogan_max_bytes);
  if (window - slogan.size() > 3 || !valid_utf8(slogan)) return "no";
  for (auto marker : record_markers) {
    if (slogan.find(marker) != std::string_view::npos) return "no";
  }
  return as_leader(db, req, [&](const std::string& clan) {
    db.exec("UPDATE clans SET slogan = ? WHERE name = ?", {slogan, clan});
    return true;
  });
}

std::string handle_save_tax(Db& db, const Request& req) {
  auto fee = parse_whole(req.form.at("tax"));
  if (!fee) return "no";
  return as_leader(db, req, [&](const std::string& clan) {
    db.exec("UPDATE clans SET fee = ? WHERE name = ?", {*fee, clan});
    return true;
  });
}

}  // namespace vx::server
