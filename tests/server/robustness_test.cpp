// Hostile input, SQL-injection texts, and a server killed in the middle of saving.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server_suite.h"

namespace vx::test {
namespace {

bool healthy(HttpClient& c) {
  Answer a = c.send("GET", "/health", "");
  return a.status == 200 && a.body == "ok";
}

TEST_F(ServerSuite, MalformedRequestsGetACleanRefusal) {
  Player p = player("fuzzTarget");
  const std::string creds = "login=fuzzTarget&pass=pw-fuzzTarget";
  std::string deep(10000, '[');
  deep += std::string(10000, ']');
  struct Case {
    std::string path, body;
    unsigned status;
  };
  const Case cases[] = {
      {"/vexilon/try_login.php", "login=fuzz%zzTarget&pass=x", 400},    // bad %-escape
      {"/vexilon/try_login.php", "login=fuzzTarget&pass=pw%2", 400},    // cut %-escape
      {"/vexilon/try_login.php", "login=fuzzTarget", 400},             // missing field
      {"/vexilon/try_login.php", creds + "&login=other", 400},         // duplicate field
      {"/vexilon/try_login.php", creds + "&novalue", 400},             // pair without "="
      {"/vexilon/try_login.php", "login=%FF%FE&pass=x", 200},          // invalid UTF-8: "no"
      {"/vexilon/try_save.php", creds + "&save=" + form_encode(deep), 200},  // "no"
      {"/vexilon/try_save.php", creds + "&save=" + form_encode("{\"a\":\"\xC3\x28\"}"), 200},
      {"/vexilon/no_such.php", creds, 404},
  };
  for (const auto& c : cases) {
    Answer a = client_.send("POST", c.path, c.body);
    EXPECT_EQ(a.status, c.status) << c.body.substr(0, 40);
    EXPECT_EQ(a.body, "no") << c.body.substr(0, 40);
  }
  EXPECT_EQ(client_.send("GET", "/vexilon/try_login.php", "").status, 405u);
  EXPECT_EQ(client_.send("POST", "/health", "").status, 405u);

  // A 10 MB body is refused without being read, and the answer still reaches the client.
  Answer huge = client_.send("POST", "/vexilon/try_save.php",
                             creds + "&save=" + std::string(10 * 1024 * 1024, 'a'));
  EXPECT_EQ(huge.status, 413u);
  EXPECT_TRUE(healthy(client_));
  EXPECT_EQ(ask_as(p, "/vexilon/try_login.php"), "ok") << "the server lives on";
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// A 1 MB body of 125,000 empty fields once held a network thread for seconds. It is refused
// as fast as a log-in of the same size is answered, and /health answers all the while.
TEST_F(ServerSuite, ManySmallFieldsAreRefusedAtOnce) {
  Player p = player("fieldFlood");
  std::string flood;
  char field[16];
  for (int i = 0; i < 125000; ++i) {
    std::snprintf(field, sizeof field, "%06d=&", i);
    flood += field;
  }
  std::string login_body = "login=" + p.login + "&pass=" + p.pass + "&pad=";
  login_body += std::string(flood.size() - login_body.size(), 'x');
  ASSERT_EQ(client_.send("POST", "/vexilon/try_login.php", login_body).body, "ok");

  auto fastest_ms = [&](const std::string& body, const char* expected) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      Answer a = client_.send("POST", "/vexilon/try_login.php", body);
      best = std::min(best, elapsed_ms(t0));
      EXPECT_EQ(a.body, expected);
    }
    return best;
  };
  double login_ms = fastest_ms(login_body, "ok");
  double flood_ms = fastest_ms(flood, "no");
  EXPECT_LT(flood_ms, 3 * login_ms) << flood_ms << " ms against " << login_ms << " ms";
  EXPECT_EQ(client_.send("POST", "/vexilon/try_login.php", flood).status, 400u);

  // Two clients flooding, one asking for /health: every health check is answered.
  std::atomic<bool> done{false};
  std::vector<std::thread> flooders;
  for (int t = 0; t < 2; ++t) {
    flooders.emplace_back([&] {
      HttpClient c(server().port());
      while (!done) c.send("POST", "/vexilon/try_login.php", flood);
    });
  }
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(healthy(client_));
  done = true;
  for (auto& t : flooders) t.join();
}

// A raw connection from a loopback address, answers waited for at most 30 s.
int raw_connection(const char* from, unsigned short port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, from, &a.sin_addr);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  a.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  timeval wait{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}

void send_text(int fd, const std::string& text) {
  EXPECT_EQ(send(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
}

// A connection with the start of a request sent, and nothing more.
int half_sent_request(const char* from, unsigned short port) {
  int fd = raw_connection(from, port);
  send_text(fd, "POST /vexilon/try_login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  return fd;
}

// Sends bytes on a fresh connection and reads until the server closes it.
std::string raw_exchange(unsigned short port, const std::string& bytes) {
  int fd = raw_connection("127.0.0.1", port);
  send_text(fd, bytes);
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return got;
}

// The bodies of the responses in text, in order.
std::vector<std::string> bodies_of(const std::string& text) {
  std::vector<std::string> bodies;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n\r\n", at), length = text.find("Content-Length: ", at);
    if (end == std::string::npos || length == std::string::npos) break;
    std::size_t n = std::stoul(text.substr(length + 16));
    bodies.push_back(text.substr(end + 4, n));
    at = end + 4 + n;
  }
  return bodies;
}

// Requests sent back to back are answered in order, 2,000 at a time as well; HTTP/1.0 closes
// after its answer and a chunked body is refused.
TEST_F(ServerSuite, PipelinedRequestsAreAnsweredInOrder) {
  const std::string body = "login=Guest&pass=427";
  const std::string chat = "POST /chat/try_load.php HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string health = "GET /health HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string chat_text = ask("/chat/try_load.php", {{"login", "Guest"}, {"pass", "427"}});
  std::string got = raw_exchange(server().port(), health + chat + "GET /health HTTP/1.0\r\n\r\n");
  EXPECT_EQ(bodies_of(got), (std::vector<std::string>{"ok", chat_text, "ok"}));
  EXPECT_NE(got.find("Connection: close\r\n\r\nok"), std::string::npos) << "HTTP/1.0";

  std::string many;
  for (int i = 0; i < 2000; ++i) many += health;
  many += "GET /health HTTP/1.1\r\nConnection: close\r\n\r\n";
  EXPECT_EQ(bodies_of(raw_exchange(server().port(), many)).size(), 2001u);

  EXPECT_EQ(raw_exchange(server().port(),
                         "POST /chat/try_load.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "14\r\n" + body + "\r\n0\r\n\r\n")
                .substr(0, 12),
            "HTTP/1.1 411");
}

// A client that waits for "100 Continue" before sending its body gets it.
TEST_F(ServerSuite, ExpectContinueIsAnswered) {
  const std::string body = "login=Guest&pass=427";
  int fd = raw_connection("127.0.0.1", server().port());
  send_text(fd, "POST /chat/try_load.php HTTP/1.1\r\nExpect: 100-continue\r\n"
                "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  char buf[4096];
  ssize_t n = recv(fd, buf, sizeof buf, 0);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "HTTP/1.1 100 Continue\r\n\r\n");
  send_text(fd, body);
  n = recv(fd, buf, sizeof buf, 0);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0).substr(0, 15), "HTTP/1.1 200 OK");
  close(fd);
}

// True while the server keeps the connection open (nothing to read, no end of stream).
bool still_open(int fd) {
  char c;
  return recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
}

// One host holding half-sent requests once shut everyone out. With 20 slots, one client holds
// at most a quarter of them and another host still gets every request answered.
TEST_F(ServerSuite, OneHostCannotHoldEverySlot) {
  ServerProcess small("slots.db");
  small.start({"--max-connections", "20"});
  std::vector<int> held;
  for (int i = 0; i < 20; ++i) held.push_back(half_sent_request("127.0.0.2", small.port()));
  int answered = 0;
  for (int i = 0; i < 60; ++i) {
    HttpClient c(small.port());
    try {
      answered += c.post("/chat/try_load.php", {{"login", "Guest"}, {"pass", "427"}}).status == 200;
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(answered, 60);
  EXPECT_EQ(std::count_if(held.begin(), held.end(), still_open), 5)
      << "the first quarter of the slots stays with the slow host";
  for (int fd : held) close(fd);
}

// Behind a trusted proxy the client is the one it forwards; anyone else's forwarded header is
// ignored, and the proxy's own connections are not capped.
TEST_F(ServerSuite, OnlyATrustedProxyNamesTheClient) {
  ASSERT_EQ(server().admin({"promo", "add", "PROXIED", "--uses", "9", "--gift", "{}"}).first, 0);
  ServerProcess behind("server.db");
  behind.start({"--trusted-proxy", "127.0.0.6", "--max-connections", "20"});
  const char* path = "/vexilon/try_load_promo_code.php";
  auto try_code = [&](const char* from, const std::string& forwarded, const std::string& code) {
    HttpClient c(behind.port(), from);
    c.set_header("X-Forwarded-For", forwarded);
    return c.post(path, {{"code", code}}).body;
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(try_code("127.0.0.6", "10.1.1.1", "WRONG" + std::to_string(i)), "no");
    EXPECT_EQ(try_code("127.0.0.7", "10.1.1.3", "WRONG" + std::to_string(i)), "no");
  }
  EXPECT_EQ(try_code("127.0.0.6", "10.1.1.1", "PROXIED"), "no") << "the forwarded client waits";
  EXPECT_EQ(try_code("127.0.0.6", "203.0.113.9, 10.1.1.1", "PROXIED"), "no")
      << "entries left of the proxy's are the client's own and may be forged";
  EXPECT_EQ(try_code("127.0.0.6", "10.1.1.2", "PROXIED"), "{}") << "another client behind it";
  EXPECT_EQ(try_code("127.0.0.7", "10.1.1.4", "PROXIED"), "no")
      << "an untrusted peer is itself the client, whatever it forwards";

  std::vector<int> held;
  for (int i = 0; i < 10; ++i) held.push_back(half_sent_request("127.0.0.6", behind.port()));
  EXPECT_EQ(try_code("127.0.0.6", "10.1.1.5", "PROXIED"), "{}");
  EXPECT_EQ(std::count_if(held.begin(), held.end(), still_open), 10);
  for (int fd : held) close(fd);
}

// Each text goes where a player could type it and must come back as plain text, with every
// table still intact afterwards.
TEST_F(ServerSuite, InjectionTextsAreStoredAsPlainText) {
  const std::string texts[] = {
      "'; DROP TABLE accounts; --",
      "\" OR \"1\"=\"1",
      "x'); DELETE FROM saves WHERE ('1'='1",
      "1; UPDATE accounts SET dark_energy = 1e9 --",
  };
  Player keeper = player("keeper1");
  give_dark_energy(keeper, 2);
  int n = 0;
  for (const auto& t : texts) {
    const std::string tag = std::to_string(++n);
    // As a password: the account works with it, and only with it.
    Player p{"inject" + tag, t};
    ASSERT_EQ(ask("/vexilon/try_register.php", {{"login", p.login}, {"pass", t}}), "ok");
    EXPECT_EQ(ask_as(p, "/vexilon/try_login.php"), "ok");
    EXPECT_EQ(ask("/vexilon/try_login.php", {{"login", p.login}, {"pass", "' OR '1'='1"}}), "no");
    // As a login or a clan name: not letters and digits, so refused.
    EXPECT_EQ(ask("/vexilon/try_register.php", {{"login", t}, {"pass", "x"}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_create_clan.php", {{"clan_name", t}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_join_clan.php", {{"clan_name", t}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_load_clan_stats.php", {{"clan_name", t}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_load_clan_rating.php", {{"clan_name", t}}), "no");
    // In the save record.
    const std::string record = nlohmann::json{{"note", t}}.dump();
    EXPECT_EQ(ask_as(p, "/vexilon/try_save.php", {{"save", record}}), "ok");
    EXPECT_EQ(ask_as(p, "/vexilon/try_load.php"), record);
    // As a slogan, a chat message, a promo code, a number, a credit recipient, cycle ids.
    ASSERT_EQ(ask_as(p, "/vexilon/try_create_clan.php", {{"clan_name", "Inject " + tag}}), "ok");
    EXPECT_EQ(ask_as(p, "/vexilon/try_save_slogan.php", {{"slogan", t}}), "ok");
    EXPECT_EQ(ask_as(p, "/vexilon/try_load_clan_stats.php"),
              "VAR_NAME=Inject " + tag + "VAR_SLOGAN=" + t + "VAR_TAX=0VAR_LID=" + p.login);
    EXPECT_EQ(ask_as(p, "/chat/try_save.php", {{"message", t}}), "ok");
    std::string chat = ask("/chat/try_load.php", {{"login", "Guest"}, {"pass", "427"}});
    EXPECT_EQ(chat.substr(0, chat.find('\n')), p.login + " [Inject " + tag + "]: " + t);
    EXPECT_EQ(ask("/vexilon/try_load_promo_code.php", {{"code", t}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_save_darkenergy.php", {{"darkenergy", t}}), "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_save_tax.php", {{"tax", t}}), "no");
    EXPECT_EQ(ask("/vexilon/try_save_darkenergy.php",
                  {{"login", t}, {"darkenergy", "0"}, {"only_add", "YES"},
                   {"sender_login", p.login}, {"sender_pass", p.pass}}),
              "no");
    EXPECT_EQ(ask_as(p, "/vexilon/try_save_game_cycles.php",
                     {{"game_cycles", nlohmann::json::array({t}).dump()}}),
              "no");
  }
  // Nothing above reached another account or a table.
  EXPECT_EQ(dark_energy(keeper), "2");
  EXPECT_EQ(ask_as(keeper, "/vexilon/try_login.php"), "ok");
  EXPECT_NE(ask("/vexilon/try_load_rating.php", {{"login", "Guest"}, {"pass", "427"}})
                .find(" keeper1 2"),
            std::string::npos);
}

std::string integrity_check(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    result = sqlite3_step(st) == SQLITE_ROW
                 ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                 : sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// The network threads share their port, which a second server of the same user could then
// quietly share too and take half the connections; it must fail to start instead.
TEST_F(ServerSuite, ASecondServerCannotShareThePort) {
  ServerProcess second("second.db");
  EXPECT_THROW(second.start({"--listen", "127.0.0.1:" + std::to_string(server().port())}),
               std::runtime_error);
  second.stop();
  EXPECT_TRUE(healthy(client_));
}

unsigned mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The SQLite file holds the password hashes; it and its -wal and -shm were made 0644.
TEST_F(ServerSuite, TheDatabaseFileIsTheOwnersAlone) {
  ServerProcess own("private.db");
  if (!own.on_sqlite()) GTEST_SKIP() << "a SQLite file only";
  own.start();
  HttpClient c(own.port());
  ASSERT_EQ(c.post("/vexilon/try_register.php", {{"login", "modeCheck"}, {"pass", "pw"}}).body,
            "ok");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_EQ(mode_of(own.sqlite_path() + suffix), 0600u) << suffix;
  }
  own.stop();
  ASSERT_EQ(chmod(own.sqlite_path().c_str(), 0644), 0);
  EXPECT_THROW(own.start(), std::runtime_error) << "a file others may read is refused";
  own.stop();
  own.start({"--allow-readable-db"});
  HttpClient again(own.port());
  EXPECT_TRUE(healthy(again)) << "unless the operator says so";
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log of the local server grew without end. A log file now stops at its bound and moves
// to FILE.1, whole lines only, and nothing older is kept.
TEST_F(ServerSuite, TheLogStaysWithinItsBound) {
  const std::string dir = temp_dir() + "/bounded-log";
  std::filesystem::create_directory(dir);
  ServerProcess logged("bounded.db");
  logged.start({"--log", dir + "/server.log", "--log-max-bytes", "4096", "--access-log", "-"});
  HttpClient c(logged.port());
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(healthy(c));
  logged.stop();  // writes out what is buffered

  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    files.push_back(f.path().filename());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"server.log", "server.log.1"}));
  const std::string now = file_text(dir + "/server.log"), before = file_text(dir + "/server.log.1");
  EXPECT_LE(now.size(), 4096u);
  EXPECT_LE(before.size(), 4096u);
  EXPECT_GT(before.size(), 4000u) << "a file moves on only when full";
  EXPECT_TRUE(before.starts_with("20") && before.ends_with("ms\n")) << "whole lines";
  EXPECT_NE(now.rfind(" /health 200 "), std::string::npos);
}

// Players save as fast as they can; once enough saves were answered the server is killed.
// After a restart every save answered "ok" is there (the one in flight may be too).
TEST_F(ServerSuite, KilledMidSaveKeepsEverySaveAnsweredOk) {
  ServerProcess victim("crash.db");  // its own SQLite file; the suite's PostgreSQL database
  victim.start();
  constexpr int players = 6;
  std::vector<Player> who;
  {
    HttpClient c(victim.port());
    for (int i = 0; i < players; ++i) {
      Player p{"crashSaver" + std::to_string(i), "pw"};
      ASSERT_EQ(c.post("/vexilon/try_register.php", {{"login", p.login}, {"pass", p.pass}}).body,
                "ok");
      who.push_back(p);
    }
  }
  std::vector<int> last_ok(players, 0);
  std::mutex m;
  std::condition_variable enough;
  int answered = 0, finished = 0;
  auto save_until_refused = [&](HttpClient& c, int i) {
    for (int seq = 1;; ++seq) {
      std::string record = nlohmann::json{{"seq", seq}, {"pad", std::string(2000, 'p')}}.dump();
      try {
        if (c.post("/vexilon/try_save.php",
                   {{"login", who[i].login}, {"pass", who[i].pass}, {"save", record}})
                .body != "ok") {
          return;
        }
      } catch (const std::exception&) {
        return;  // the server is gone
      }
      std::lock_guard lock(m);
      last_ok[i] = seq;
      if (++answered == 300) enough.notify_one();
    }
  };
  std::vector<std::thread> savers;
  for (int i = 0; i < players; ++i) {
    savers.emplace_back([&, i] {
      HttpClient c(victim.port());
      save_until_refused(c, i);
      std::lock_guard lock(m);
      ++finished;
      enough.notify_one();
    });
  }
  {
    std::unique_lock lock(m);
    enough.wait(lock, [&] { return answered >= 300 || finished == players; });
    EXPECT_GE(answered, 300) << "every saver stopped before the kill";
  }
  victim.kill_hard();
  for (auto& t : savers) t.join();

  if (victim.on_sqlite()) {
    EXPECT_EQ(integrity_check(victim.sqlite_path()), "ok");
  }
  victim.start();
  HttpClient c(victim.port());
  for (int i = 0; i < players; ++i) {
    std::string text = c.post("/vexilon/try_load.php",
                              {{"login", who[i].login}, {"pass", who[i].pass}}).body;
    auto record = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(record.is_object()) << text.substr(0, 40);
    int seq = record["seq"].get<int>();
    EXPECT_GE(seq, last_ok[i]) << who[i].login;
    EXPECT_LE(seq, last_ok[i] + 1) << who[i].login;
  }
}

}  // namespace
}  // namespace vx::test
