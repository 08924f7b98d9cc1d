// A writer killed at random moments never leaves an empty or partial save document: each one
// holds a complete value of some round.
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace vx {
namespace {

constexpr size_t big_text_size = 64 * 1024;

// The writer, in a forked child: the autosave's first group and one large text, each round with
// new values, one byte on `progress` after every document. It runs until it is killed.
[[noreturn]] void write_rounds(int progress) {
  for (long round = 1;; ++round) {
    for (const NumberKey& row : number_keys()) {
      if (!(row.groups & autosave_group)) continue;
      saveData(row.key, 1e13 + round);
      if (::write(progress, "d", 1) != 1) ::_exit(1);
    }
    saveData("login", std::string(big_text_size, static_cast<char>('a' + round % 26)));
    if (::write(progress, "d", 1) != 1) ::_exit(1);
  }
}

std::pair<pid_t, int> start_writer() {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    write_rounds(fds[1]);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Waits, without sleeping, until the writer has finished `documents` documents.
bool wait_for_documents(int fd, int documents) {
  char buffer[64];
  while (documents > 0) {
    ssize_t n = ::read(fd, buffer, std::min<size_t>(sizeof buffer, documents));
    if (n <= 0) return false;
    documents -= static_cast<int>(n);
  }
  return true;
}

void expect_complete_number(const std::string& key, const std::string& content) {
  std::optional<double> value = parse_number(content);
  ASSERT_TRUE(value.has_value()) << key << " holds \"" << content << '"';
  EXPECT_GT(*value, 1e13) << key << " holds \"" << content << '"';
  EXPECT_EQ(content, number_text(*value)) << key;
}

void expect_complete_text(const std::string& content) {
  ASSERT_EQ(content.size(), big_text_size) << "login was cut";
  EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos) << "login is mixed";
}

TEST(CrashSafety, KilledWriterLeavesOldOrNewValuesOnly) {
  test::TempDir docs;
  ASSERT_EQ(rt::init_documents_dir(docs.path()), "");
  // "ostime" holds the wall clock, not a round's value; the other rows all take the round's.
  std::vector<std::string> keys;
  for (const NumberKey& row : number_keys())
    if ((row.groups & autosave_group) && !row.holds_wall_clock) keys.push_back(row.key);
  int per_round = static_cast<int>(keys.size()) + 2;

  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> documents(per_round, 2 * per_round);
  for (int kill = 1; kill <= 200; ++kill) {
    auto [pid, fd] = start_writer();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_for_documents(fd, documents(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    for (const std::string& key : keys) {
      std::optional<std::string> content = rt::read_document(key);
      ASSERT_TRUE(content.has_value()) << key;
      expect_complete_number(key, *content);
    }
    std::optional<double> ostime = loadData("ostime");
    ASSERT_TRUE(ostime.has_value()) << "ostime";
    EXPECT_GT(*ostime, 1e9);
    std::optional<std::string> login = rt::read_document("login");
    ASSERT_TRUE(login.has_value());
    expect_complete_text(*login);
    ASSERT_FALSE(HasFailure()) << "after kill " << kill;
  }
}

}  // namespace
}  // namespace vx
