// Reliability load for vexilon-server: N connections, each a player who saves (a record with
// a sequence number), reads its balance and reads the chat, for a bounded time. Afterwards
// every player's save is loaded back and must be the last one answered "ok".
//
//   server_soak --port PORT [--connections 256] [--seconds 60]
//
// Exits non-zero on any error answer, transport error or lost save. Loopback only.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace {

using vx::test::HttpClient;

struct Totals {
  std::atomic<long> requests{0}, bad_answers{0}, transport_errors{0};
};

bool is_number(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

// One player's loop; returns the sequence number of the last save answered "ok".
int play(unsigned short port, const std::string& login,
         std::chrono::steady_clock::time_point until, Totals& totals) {
  HttpClient c(port);
  const vx::test::Fields creds = {{"login", login}, {"pass", "soak-pass"}};
  auto with = [&](vx::test::Fields extra) {
    extra.insert(extra.begin(), creds.begin(), creds.end());
    return extra;
  };
  int last_ok = 0;
  for (int seq = 1; std::chrono::steady_clock::now() < until; ++seq) {
    try {
      std::string record = nlohmann::json{{"seq", seq},
                                          {"energyNumber", "12345.000000"},
                                          {"pad", std::string(2000, 'p')}}
                               .dump();
      auto saved = c.post("/vexilon/try_save.php", with({{"save", record}}));
      auto balance = c.post("/vexilon/try_load_darkenergy.php", creds);
      auto chat = c.post("/chat/try_load.php", creds);
      totals.requests += 3;
      if (saved.status == 200 && saved.body == "ok") {
        last_ok = seq;
      } else {
        ++totals.bad_answers;
      }
      if (balance.status != 200 || !is_number(balance.body)) ++totals.bad_answers;
      if (chat.status != 200 || chat.body.empty()) ++totals.bad_answers;
    } catch (const std::exception&) {
      ++totals.transport_errors;
    }
  }
  return last_ok;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned short port = 0;
  int connections = 256, seconds = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--port")) {
      port = static_cast<unsigned short>(std::atoi(argv[i + 1]));
    }
    if (!std::strcmp(argv[i], "--connections")) connections = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
  }
  if (!port || connections < 1 || seconds < 1 || seconds > 3600) {
    std::fprintf(stderr, "usage: server_soak --port PORT [--connections N] [--seconds S]\n");
    return 2;
  }
  std::vector<std::string> logins;
  {
    HttpClient c(port);
    for (int i = 0; i < connections; ++i) {
      logins.push_back("soak" + std::to_string(i));
      const vx::test::Fields creds = {{"login", logins.back()}, {"pass", "soak-pass"}};
      c.post("/vexilon/try_register.php", creds);  // "no" when an earlier run made it
      if (c.post("/vexilon/try_login.php", creds).body != "ok") {
        std::fprintf(stderr, "cannot log in %s\n", logins.back().c_str());
        return 1;
      }
    }
  }
  Totals totals;
  std::vector<int> last_ok(connections);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> players;
  for (int i = 0; i < connections; ++i) {
    players.emplace_back([&, i] { last_ok[i] = play(port, logins[i], until, totals); });
  }
  for (auto& t : players) t.join();

  long lost = 0;
  HttpClient c(port);
  for (int i = 0; i < connections; ++i) {
    auto text = c.post("/vexilon/try_load.php", {{"login", logins[i]}, {"pass", "soak-pass"}}).body;
    auto record = nlohmann::json::parse(text, nullptr, false);
    int seq = record.is_object() && record.contains("seq") ? record["seq"].get<int>() : 0;
    if (seq != last_ok[i]) ++lost;
  }
  std::printf("requests: %ld in %d s over %d connections (%.0f/s)\n", totals.requests.load(),
              seconds, connections, totals.requests.load() / double(seconds));
  std::printf("error answers: %ld, transport errors: %ld, lost saves: %ld\n",
              totals.bad_answers.load(), totals.transport_errors.load(), lost);
  return totals.bad_answers || totals.transport_errors || lost ? 1 : 0;
}
