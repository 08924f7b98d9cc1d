// The endpoint handlers, one group per file. Each runs on a worker thread with that worker's
// database connection, after the endpoint table's access check has passed, and returns the
// answer text: a word ("ok", "no", "yes"), a number, JSON, the clan record or a display text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "form.h"
#include "storage.h"

namespace vx::server {

class Accounts;

struct Request {
  const Form& form;
  std::string_view login;  // the checked account; empty for open endpoints and the guest
  bool guest = false;
  std::int64_t now_ms = 0;  // wall clock
  Accounts* accounts = nullptr;
  std::string_view client;  // who sent it (client_address.h)
  // A player raises their own balance (by 1) at most once in this time.
  std::int64_t self_raise_interval_ms = 15 * 60 * 1000;
};

using Handler = std::string (*)(Db& db, const Request& req);

// accounts.cpp / endpoints.cpp
std::string handle_register(Db& db, const Request& req);
std::string handle_login(Db& db, const Request& req);

// saves.cpp
std::string handle_save(Db& db, const Request& req);
std::string handle_load(Db& db, const Request& req);

// dark_energy.cpp
std::string handle_load_dark_energy(Db& db, const Request& req);
std::string handle_save_dark_energy(Db& db, const Request& req);
std::string handle_credit_dark_energy(Db& db, const Request& req);
std::string handle_load_game_cycles(Db& db, const Request& req);
std::string handle_save_game_cycles(Db& db, const Request& req);

// promo.cpp
std::string handle_promo_code(Db& db, const Request& req);

// clans.cpp
std::string handle_create_clan(Db& db, const Request& req);
std::string handle_join_clan(Db& db, const Request& req);
std::string handle_leave_clan(Db& db, const Request& req);
std::string handle_clan_stats(Db& db, const Request& req);
std::string handle_am_i_leader(Db& db, const Request& req);
std::string handle_load_clan_goods(Db& db, const Request& req);
std::string handle_save_clan_goods(Db& db, const Request& req);
std::string handle_save_slogan(Db& db, const Request& req);
std::string handle_save_tax(Db& db, const Request& req);

// chat.cpp
std::string handle_chat_read(Db& db, const Request& req);
std::string handle_chat_post(Db& db, const Request& req);
std::string handle_rating(Db& db, const Request& req);
std::string handle_clan_list(Db& db, const Request& req);
std::string handle_clan_members(Db& db, const Request& req);

// The clan a player belongs to, or "" outside a clan (clans.cpp; chat.cpp uses it too).
std::string clan_of(Db& db, std::string_view login);

// Display texts stop short of this many bytes, the most the chat panel shows.
inline constexpr std::size_t display_text_max = 2000;

}  // namespace vx::server
