/*
 * Maps a request's path and form fields to the row that says how to serve it. The table is built
 * once and the lookups scan it from the top, so the order of rows decides which one a request
 * gets. known_path looks at the path alone while find_endpoint also needs the fields, which lets a
 * caller tell an unknown path from a known one with an unfit body. Access and work are only
 * carried in the rows: nothing here checks credentials or picks a thread.
 */
#include "endpoints.h"

#include "accounts.h"

namespace vx::server {

// The pair was checked before the handler runs, so a log-in that gets here is accepted.
std::string handle_login(Db&, const Request&) { return "ok"; }

std::string handle_register(Db& db, const Request& req) {
  return req.accounts->register_account(db, req.form.at("login"), req.form.at("pass"));
}

const std::vector<Endpoint>& endpoint_table() {
  using A = Access;
  using W = Work;
  // The row conditioned on only_add must stand before the plain one for the same path. In the
  // other order a credit form would meet the plain row first and be refused for its lack of pass.
  static const std::vector<Endpoint> table = {
      {"/vexilon/try_register.php", "", {"login", "pass"}, A::Open, handle_register, W::Hash},
      {"/vexilon/try_login.php", "", {"login", "pass"}, A::Account, handle_login, W::Read},
      {"/vexilon/try_save.php", "", {"login", "pass", "save"}, A::Account, handle_save, W::Write},
      {"/vexilon/try_load.php", "", {"login", "pass"}, A::Account, handle_load, W::Read},
      {"/vexilon/try_load_darkenergy.php", "", {"login", "pass"}, A::Account,
       handle_load_dark_energy, W::Read},
      // The credit form shares its path with the balance write; only_add tells them apart.
      {"/vexilon/try_save_darkenergy.php", "only_add",
       {"login", "darkenergy", "only_add", "sender_login", "sender_pass"}, A::Sender,
       handle_credit_dark_energy, W::Write},
      {"/vexilon/try_save_darkenergy.php", "", {"login", "pass", "darkenergy"}, A::Account,
       handle_save_dark_energy, W::Write},
      {"/vexilon/try_load_game_cycles.php", "", {"login", "pass"}, A::Account,
       handle_load_game_cycles, W::Read},
      {"/vexilon/try_save_game_cycles.php", "", {"login", "pass", "game_cycles"}, A::Account,
       handle_save_game_cycles, W::Write},
      {"/vexilon/try_load_promo_code.php", "", {"code"}, A::Open, handle_promo_code, W::Write},
      {"/vexilon/try_create_clan.php", "", {"login", "pass", "clan_name"}, A::Account,
       handle_create_clan, W::Write},
      {"/vexilon/try_join_clan.php", "", {"login", "pass", "clan_name"}, A::Account,
       handle_join_clan, W::Write},
      {"/vexilon/try_leave_clan.php", "", {"login", "pass"}, A::Account, handle_leave_clan,
       W::Write},
      {"/vexilon/try_load_clan_stats.php", "", {"login", "pass", "clan_name?"}, A::Account,
       handle_clan_stats, W::Read},
      {"/vexilon/try_load_am_i_cl.php", "", {"login", "pass"}, A::Account, handle_am_i_leader,
       W::Read},
      {"/vexilon/try_load_clan_goods.php", "", {"login", "pass"}, A::Account,
       handle_load_clan_goods, W::Read},
      {"/vexilon/try_save_clan_goods.php", "", {"login", "pass", "save"}, A::Account,
       handle_save_clan_goods, W::Write},
      {"/vexilon/try_save_slogan.php", "", {"login", "pass", "slogan"}, A::Account,
       handle_save_slogan, W::Write},
      {"/vexilon/try_save_tax.php", "", {"login", "pass", "tax"}, A::Account, handle_save_tax,
       W::Write},
      {"/chat/try_load.php", "", {"login", "pass", "clan_name?"}, A::Reader, handle_chat_read,
       W::Read},
      {"/chat/try_save.php", "", {"login", "pass", "message"}, A::Account, handle_chat_post,
       W::Write},
      {"/vexilon/try_load_rating.php", "", {"login", "pass", "clan_name?"}, A::Reader,
       handle_rating, W::Read},
      {"/vexilon/try_load_clan_list_detail.php", "", {"login", "pass", "clan_name?"}, A::Reader,
       handle_clan_list, W::Read},
      {"/vexilon/try_load_clan_rating.php", "", {"login", "pass", "clan_name"}, A::Reader,
       handle_clan_members, W::Read},
  };
  return table;
}

bool known_path(std::string_view path) {
  for (const auto& e : endpoint_table()) {
    if (e.path == path) return true;
  }
  return false;
}

// The first row whose path and condition fit is final: a missing required field ends the search
// instead of trying later rows. A credit form without sender_pass therefore gives nullptr and is
// not taken for a balance write.
const Endpoint* find_endpoint(std::string_view path, const Form& form) {
  for (const auto& e : endpoint_table()) {
    if (e.path != path || (!e.when.empty() && !form.has(e.when))) continue;
    for (std::string_view field : e.fields) {
      // An optional field is skipped here without a lookup, and body fields the row does not list
      // are ignored.
      if (!field.ends_with('?') && !form.has(field)) return nullptr;
    }
    // Points into the static table, so callers may keep it and must not free it.
    return &e;
  }
  return nullptr;
}

}  // namespace vx::server
