// The fixture of the server suite: one server process (SQLite or PostgreSQL, see
// support.h) for the whole suite, and players registered through it. Each test uses players
// of its own, so the tests do not depend on each other's order.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace vx::test {

// The server's default time between raises of a player's own balance.
constexpr std::int64_t self_raise_interval_ms = 15 * 60 * 1000;

struct Player {
  std::string login;
  std::string pass;
};

class ServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  static ServerProcess& server() { return *server_; }

  Answer post(const std::string& path, const Fields& fields) { return client_.post(path, fields); }
  // The answer text of a POST.
  std::string ask(const std::string& path, const Fields& fields) { return post(path, fields).body; }
  // The answer text of a POST with the player's login and pass first, then extra.
  std::string ask_as(const Player& p, const std::string& path, const Fields& extra = {});

  // Registers login (password "pw-" + login); fails the test unless the server says "ok".
  Player player(const std::string& login);
  // Raises the player's balance from 0 to n the only way the game can: 1 at a time, each after
  // the server's interval between raises.
  void give_dark_energy(const Player& p, int n);
  std::string dark_energy(const Player& p);

  HttpClient client_{server_->port()};

 private:
  static ServerProcess* server_;
};

}  // namespace vx::test
