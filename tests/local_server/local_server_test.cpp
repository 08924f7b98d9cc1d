// The local server that ./play starts stops when the game ends, however it ends; one the user
// started stays; its log keeps to its cap.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Real time: these are processes of their own. Up to 30 s for what should take a second.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 300; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

// A port the script's server can take a moment later: below the kernel's range for port 0, so
// none of the servers the other tests start on port 0 can be given it meanwhile (one was, and
// the script found it answering and said "already serving").
int free_port() {
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> below_ephemeral(20000, 32000);
  for (;;) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(below_ephemeral(pick)));
    bool bound = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    if (bound) return ntohs(a.sin_port);
  }
}

// One HTTP request on loopback; the status line's code, or 0 when nothing answers.
int get(int port, const std::string& path) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int code = 0;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (write(s, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
      char buf[64] = {};
      if (read(s, buf, sizeof buf - 1) > 12) code = std::atoi(buf + 9);
    }
  }
  close(s);
  return code;
}

bool running(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// The children of pid named name.
std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
  std::vector<pid_t> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string id = e.path().filename();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    size_t close_paren = line.rfind(')');
    if (close_paren == std::string::npos) continue;
    std::string comm = line.substr(line.find('(') + 1, close_paren - line.find('(') - 1);
    int ppid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close_paren + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && comm == name)
      out.push_back(std::stoi(id));
  }
  return out;
}

class LocalServer : public ::testing::Test {
 public:  // for the game played beside it
  void SetUp() override {
    char name[] = "/tmp/vx-local-server-XXXXXX";
    root = mkdtemp(name);
    port = free_port();
    std::ofstream(root / "lsan.supp") << "leak:libdbus-1.so\n";  // SDL's session bus buffer
    env = {"VEXILON_SERVER=" VX_SERVER_EXE, "VEXILON_SERVER_DIR=" + (root / "server").string(),
           "VEXILON_LISTEN=127.0.0.1:" + std::to_string(port), "XDG_DATA_HOME=" + (root / "data").string(),
           "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=suppressions=" + (root / "lsan.supp").string()};
  }
  void TearDown() override {
    run_script({"stop"});
    fs::remove_all(root);
  }

  void put_env() {
    unsetenv("SDL_VIDEODRIVER");
    for (std::string& e : env) putenv(e.data());
  }

  // The script with args, its output dropped; its exit status.
  int run_script(std::vector<std::string> args) {
    pid_t pid = fork();
    if (pid == 0) {
      dup2(open("/dev/null", O_WRONLY), 1);
      dup2(open("/dev/null", O_WRONLY), 2);
      put_env();
      std::vector<char*> argv{const_cast<char*>("bash"), const_cast<char*>(VX_SCRIPT)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv("/bin/bash", argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t server_pid() const {
    std::ifstream in(root / "server/server.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  fs::path root;
  int port = 0;
  std::vector<std::string> env;
};

// `with` the window game, in a terminal of its own, as ./play runs it.
struct Played {
  pid_t pid = -1;  // the script
  int terminal = -1;
  std::atomic<bool> reading{true};
  std::mutex mutex;
  std::string seen;  // what the terminal showed
  std::thread reader;

  Played(LocalServer& t, const vx::test::Xvfb& x) {
    std::string docs = (t.root / "docs").string();
    t.env.push_back("DISPLAY=" + x.display);
    pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
      t.put_env();
      execl("/bin/bash", "bash", VX_SCRIPT, "with", VX_EXE, "--data", docs.c_str(), "--screen", "400x700", nullptr);
      _exit(127);
    }
    reader = std::thread([this] {
      char buf[4096];
      while (reading) {
        ssize_t n = read(terminal, buf, sizeof buf);
        if (n <= 0) break;  // hung up, or the script has gone
        std::lock_guard lock(mutex);
        seen.append(buf, static_cast<size_t>(n));
      }
    });
  }
  std::string shown() {
    std::lock_guard lock(mutex);
    return seen;
  }
  pid_t game() const {
    auto games = children_named(pid, "vexilon");
    return games.empty() ? -1 : games.front();
  }
  void close_terminal() {
    if (terminal >= 0) close(terminal);
    terminal = -1;
  }
  // The script's exit status once it has ended.
  int wait_end() {
    int status = -1;
    eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    return status;
  }
  ~Played() {
    if (running(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);
    close_terminal();
    reading = false;
    if (reader.joinable()) reader.join();
  }
};

class GameWithServer : public LocalServer {
 protected:
  void SetUp() override {
    LocalServer::SetUp();
    if (x.display.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  }
  vx::test::Xvfb x;
};

TEST_F(GameWithServer, TheServerStartedForTheGameStopsHoweverTheGameEnds) {
  const struct {
    const char* how;
    std::function<void(Played&)> end;
  } endings[] = {
      {"the window closed", [](Played& p) { kill(p.game(), SIGTERM); }},  // SDL's quit, as the close button
      {"Ctrl-C", [](Played& p) { ASSERT_EQ(write(p.terminal, "\x03", 1), 1); }},
      {"the terminal closed", [](Played& p) { p.close_terminal(); }},
  };
  for (const auto& ending : endings) {
    fs::remove_all(root / "docs");
    Played played(*this, x);
    ASSERT_TRUE(eventually([&] { return played.shown().find("audio: ") != std::string::npos; })) << played.shown();
    EXPECT_NE(played.shown().find("started for this game"), std::string::npos) << played.shown();
    pid_t server = server_pid(), game = played.game();
    ASSERT_TRUE(running(server) && running(game)) << ending.how;
    EXPECT_EQ(get(port, "/health"), 200);
    ending.end(played);
    played.wait_end();
    EXPECT_TRUE(eventually([&] { return !running(game); })) << ending.how;
    EXPECT_FALSE(running(server)) << ending.how << ": the server outlived the game";
    EXPECT_EQ(get(port, "/health"), 0) << ending.how;
    EXPECT_TRUE(fs::exists(root / "docs/energyNumber")) << ending.how << ": the game saved before it ended";
  }
}

TEST_F(GameWithServer, AServerTheUserStartedStaysAfterTheGame) {
  ASSERT_EQ(run_script({"start"}), 0);
  pid_t server = server_pid();
  ASSERT_EQ(get(port, "/health"), 200);
  {
    Played played(*this, x);
    ASSERT_TRUE(eventually([&] { return played.shown().find("audio: ") != std::string::npos; })) << played.shown();
    EXPECT_NE(played.shown().find("already serving"), std::string::npos) << played.shown();
    kill(played.game(), SIGTERM);
    played.wait_end();
  }
  EXPECT_TRUE(running(server));
  EXPECT_EQ(get(port, "/health"), 200);
  EXPECT_EQ(run_script({"status"}), 0);
  EXPECT_EQ(run_script({"stop"}), 0);
  EXPECT_FALSE(running(server));
  EXPECT_EQ(run_script({"status"}), 3) << "not running";
}

TEST_F(LocalServer, ItsFilesAreApartFromTheSavesAndItsLogKeepsToItsCap) {
  const long cap = 4096;  // the least the server takes
  env.push_back("VEXILON_SERVER_LOG_CAP=" + std::to_string(cap));
  ASSERT_EQ(run_script({"start"}), 0);
  EXPECT_TRUE(fs::exists(root / "server/server.db"));
  EXPECT_FALSE(fs::exists(root / "data/vexilon")) << "nothing among the game's documents";
  fs::path log = root / "server/server.log", older = root / "server/server.log.1";
  // An access-log line each, some 45 bytes: the log starts anew several times over.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(get(port, "/health"), 200);
  ASSERT_EQ(run_script({"stop"}), 0) << "a stopped server has written out all its lines";
  ASSERT_TRUE(fs::exists(older)) << "the log was never started anew";
  EXPECT_LE(static_cast<long>(fs::file_size(log)), cap);
  EXPECT_LE(static_cast<long>(fs::file_size(older)), cap);
  EXPECT_GT(static_cast<long>(fs::file_size(older)), cap / 2) << "whole lines, up to the cap";
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(root / "server")) files.push_back(e.path().filename());
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.starts_with("server.log"); }), 2)
      << "at most two logs are kept";
}

}  // namespace
