// Shared by the online tests: the core fixture (temporary documents and config directories, the
// simulated clock, the credential file), a real vexilon-server on loopback with a temporary
// SQLite file, a direct HTTP client to look at what the server holds, and the start-up of the
// parts the online services touch. OnlineGameTest has the same on the whole game's fixture, with
// pictures for every card and the driver's commands.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "../app/played_game.h"
#include "../core/support.h"
#include "../server/support.h"
#include "craft/craft.h"
#include "online/online.h"
#include "online_startup.h"
#include "runtime/loop.h"
#include "runtime/settings.h"
#include "screen/background.h"
#include "screen/hud.h"
#include "scripted_peer.h"

namespace vx::test {

template <class Base>
class OnlineFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ::setenv("VX_SERVER_BIN", VX_SERVER_BIN, 0);
  }

  // The game's serverBaseAddress points at this loopback port.
  void use_port(unsigned short port) {
    std::string file = this->config.path() + "/test-settings.json";
    std::ofstream(file)
        << rt::Json{{"serverBaseAddress", "http://127.0.0.1:" + std::to_string(port)}}.dump();
    rt::load_settings(file);
  }
  void start_server() {
    server.start();
    use_port(server.port());
  }
  // A port where nobody listens: every request there is a transport error. Port 1, as the
  // fixtures' default: a port another test's server was just given could answer instead.
  void use_closed_port() { use_port(1); }

  void start_online_game() { start_online_parts(); }

  // Lets every request in flight be answered and handled, and the requests those handlers send
  // in turn, without moving the simulated clock. An answer can arrive before the next look, so
  // the rounds do not stop at the first idle moment; no chain of the game's requests is longer
  // than a few.
  void deliver() {
    for (int round = 0; round < 10; ++round) {
      ASSERT_TRUE(rt::wait_external_idle(60)) << "a request got no answer within a minute";
      rt::run_posted();
    }
    ASSERT_TRUE(rt::wait_external_idle(0)) << "the answers kept sending requests";
  }
  // Moves the simulated clock frame by frame, each request answered and handled in the frame it
  // went out, as over a network without delay: a timed read that falls in the window cannot land
  // at a frame that depends on the host's speed.
  void advance_answered(double ms) {
    double end = rt::now_ms() + ms;
    while (rt::now_ms() < end) {
      advance(std::min(rt::frame_ms, end - rt::now_ms()));
      deliver();
    }
  }

  // The open alerts as "title|message", oldest first; closes them.
  std::vector<std::string> take_alerts() {
    std::vector<std::string> out;
    for (const rt::AlertInfo& a : rt::open_alerts()) out.push_back(a.title + "|" + a.message);
    rt::clear_alerts();
    return out;
  }

  // An account made on the server directly, and the game logged in with it.
  void log_in_as(const std::string& login, const std::string& pass) {
    ASSERT_EQ(post("/vexilon/try_register.php", {{"login", login}, {"pass", pass}}), "ok");
    main.login = login;
    main.pass = pass;
  }

  // What the server answers to a request sent past the game.
  std::string post(const std::string& path, const Fields& fields) {
    if (!client) client = std::make_unique<HttpClient>(server.port());
    return client->post(path, fields).body;
  }
  std::string server_balance() {
    return post("/vexilon/try_load_darkenergy.php", {{"login", *main.login}, {"pass", *main.pass}});
  }
  // Raises the balance one by one, as the server lets a player's own writes do: by one at a time,
  // a quarter of an hour apart on its clock.
  void raise_balance_to(int balance) {
    for (int b = 1; b <= balance; ++b) {
      advance_server_clock(16 * 60 * 1000);
      ASSERT_EQ(
          post("/vexilon/try_save_darkenergy.php",
               {{"login", *main.login}, {"pass", *main.pass}, {"darkenergy", std::to_string(b)}}),
          "ok");
    }
  }

  // A database of this test's own, so that tests run in one process do not meet each other's
  // accounts.
  static std::string own_database() {
    static int tests = 0;
    return "online-" + std::to_string(++tests) + ".db";
  }

  ServerProcess server{own_database()};
  std::unique_ptr<HttpClient> client;
};

using OnlineTest = OnlineFixture<GameTest>;
using OnlineGameTest = OnlineFixture<PlayedGame>;

// Logged in as "Ann42" to a real server, on the start-up of what the online services touch.
class LoggedInTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    start_server();
    start_online_game();
    log_in_as("Ann42", "pw1");
  }
};

}  // namespace vx::test
