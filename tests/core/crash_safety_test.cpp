// A writer killed at random moments never leaves an empty or partial save document: each one
// holds a complete value of some round.
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace vx {
namespace {

// Starts the writer on dir with its stdout on a pipe; returns its pid and the pipe's read end.
std::pair<pid_t, int> start_writer(const std::string& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(VX_SAVE_WRITER, VX_SAVE_WRITER, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Waits, without sleeping, until the writer has finished `rounds` rounds.
bool read_rounds(int fd, int rounds) {
  char buffer[64];
  while (rounds > 0) {
    ssize_t n = ::read(fd, buffer, std::min<size_t>(sizeof buffer, rounds));
    if (n <= 0) return false;
    rounds -= static_cast<int>(n);
  }
  return true;
}

// A value of the writer: 1e13 + round in the %.14g form, or the wall clock for "ostime".
void expect_complete_number(const std::string& key, const std::string& content) {
  std::optional<double> value = parse_number(content);
  ASSERT_TRUE(value.has_value()) << key << " holds \"" << content << '"';
  if (key == "ostime") {
    EXPECT_GT(*value, 1e9) << key << " holds \"" << content << '"';
  } else {
    EXPECT_GT(*value, 1e13) << key << " holds \"" << content << '"';
    EXPECT_EQ(content, number_text(*value)) << key;
  }
}

void expect_complete_text(const std::string& content) {
  ASSERT_EQ(content.size(), 64u * 1024) << "login was cut";
  EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos) << "login is mixed";
}

TEST(CrashSafety, KilledWriterLeavesOldOrNewValuesOnly) {
  test::TempDir docs;
  ASSERT_EQ(rt::init_documents_dir(docs.path()), "");
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> rounds(1, 40);
  for (int kill = 0; kill < 200; ++kill) {
    auto [pid, fd] = start_writer(docs.path());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(read_rounds(fd, rounds(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    for (const NumberKey& row : number_keys()) {
      if (!(row.groups & autosave_group)) continue;
      std::optional<std::string> content = rt::read_document(row.key);
      ASSERT_TRUE(content.has_value()) << row.key;
      expect_complete_number(row.key, *content);
    }
    std::optional<std::string> login = rt::read_document("login");
    ASSERT_TRUE(login.has_value());
    expect_complete_text(*login);
    if (HasFailure()) FAIL() << "after kill " << kill + 1;
  }
}

}  // namespace
}  // namespace vx
