#include "runtime/files.h"

#include "../support/console_lines.h"
#include "../support/ordinary_user.h"
#include "temp_dir.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::rt {
namespace {

using test::console_of;
using test::lines_naming;
using test::TempDir;

void write_raw(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(init_documents_dir(dir.path()), "");
    // A read that blocks would hang the run: fail it within seconds instead.
    ::alarm(20);
  }
  void TearDown() override { ::alarm(0); }

  TempDir dir;
};

TEST(DocumentsDir, IsCreatedWithItsParents) {
  TempDir base;
  std::string nested = base / "a/b c/data";
  EXPECT_EQ(init_documents_dir(nested), "");
  EXPECT_EQ(documents_dir(), nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(DocumentsDir, ThatCannotBeCreatedGivesAClearError) {
  TempDir base;
  write_raw(base / "plain file", "x");
  std::string impossible = base / "plain file/data";
  std::string error = init_documents_dir(impossible);
  EXPECT_NE(error.find(impossible), std::string::npos) << error;
}

TEST_F(Documents, NameWithSpacesIsStoredUnderExactlyThatName) {
  ASSERT_TRUE(write_document("Energy per sec", "1.5e+25"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"Energy per sec"});
  EXPECT_EQ(read_document("Energy per sec"), "1.5e+25");
}

TEST_F(Documents, AbsentIsNoValueAndEmptyIsEmptyText) {
  EXPECT_EQ(read_document("login"), std::nullopt);
  ASSERT_TRUE(write_document("login", ""));
  EXPECT_EQ(read_document("login"), "");
}

TEST_F(Documents, RewriteReplacesContentAndLeavesNoTemporaryFiles) {
  ASSERT_TRUE(write_document("price7", "a much longer first value"));
  ASSERT_TRUE(write_document("price7", "2"));
  EXPECT_EQ(read_document("price7"), "2");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"price7"});
}

TEST_F(Documents, DeleteRemovesAndAbsentDeleteSucceeds) {
  ASSERT_TRUE(write_document("pass", "secret"));
  EXPECT_TRUE(delete_document("pass"));
  EXPECT_EQ(read_document("pass"), std::nullopt);
  EXPECT_TRUE(delete_document("pass"));
}

TEST_F(Documents, NamesThatWouldLeaveTheDirectoryAreRefused) {
  for (const char* name : {"../escape", "sub/name", ".", "..", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(write_document(name, "x"));
    EXPECT_EQ(read_document(name), std::nullopt);
    EXPECT_FALSE(delete_document(name));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape"));
  EXPECT_TRUE(dir.entries().empty());
}

// Nothing but a regular file of the directory is read: a FIFO would block the open for ever, a
// link could reach any file of the player's. Each reads as no value, with a line naming it.
TEST_F(Documents, WhatIsNotARegularFileOfTheDirectoryReadsAsNoValueAndIsNamed) {
  TempDir outside;
  write_raw(outside / "secret", "12345");
  ASSERT_EQ(::mkfifo((dir / "energyNumber").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "seconds");
  std::filesystem::create_symlink(outside / "secret", dir / "Energy per sec");
  std::filesystem::create_symlink(outside / "missing", dir / "stars");
  for (const char* name : {"energyNumber", "seconds", "Energy per sec", "stars"}) {
    SCOPED_TRACE(name);
    std::optional<std::string> content;
    // Read twice, as start-up reads "rate.txt": said once.
    EXPECT_EQ(lines_naming(console_of([&] {
                           content = read_document(name);
                           read_document(name);
                         }), name), 1);
    EXPECT_EQ(content, std::nullopt);
    EXPECT_TRUE(document_exists(name));
  }
  EXPECT_EQ(lines_naming(console_of([] { read_document("login"); }), "login"), 0);  // absent is no news
  EXPECT_FALSE(document_exists("login"));
}

TEST_F(Documents, DeviceFileIsNotRead) {
  // The numbers of /dev/zero, which would never end if it were read.
  if (::mknod((dir / "seconds").c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0)
    GTEST_SKIP() << "making a device node needs root: " << std::strerror(errno);
  std::optional<std::string> content;
  EXPECT_EQ(lines_naming(console_of([&] { content = read_document("seconds"); }), "seconds"), 1);
  EXPECT_EQ(content, std::nullopt);
}

// A write renames a new regular file over whatever held the name, so it never goes through a
// link or into a FIFO; only a directory stays in the way.
TEST_F(Documents, WriteReplacesALinkOrFifoButNotItsTarget) {
  TempDir outside;
  write_raw(outside / "secret", "12345");
  std::filesystem::create_symlink(outside / "secret", dir / "Energy per sec");
  ASSERT_EQ(::mkfifo((dir / "energyNumber").c_str(), 0600), 0);
  ASSERT_TRUE(write_document("Energy per sec", "7"));
  ASSERT_TRUE(write_document("energyNumber", "8"));
  EXPECT_EQ(read_document("Energy per sec"), "7");
  EXPECT_EQ(read_document("energyNumber"), "8");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "Energy per sec"));
  EXPECT_EQ(read_file(outside / "secret"), "12345");
}

// The autosave writes every minute: a document that cannot be written is said once, not every
// minute, and again only when it fails anew after a write that worked.
TEST_F(Documents, DirectoryInTheWayFailsTheWriteWithOneLineUntilAWriteWorks) {
  std::filesystem::create_directory(dir / "seconds");
  EXPECT_EQ(lines_naming(console_of([] {
              for (int minute = 0; minute < 5; ++minute) EXPECT_FALSE(write_document("seconds", "5"));
            }), "seconds"),
            1);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"seconds"});
  EXPECT_EQ(lines_naming(console_of([] { EXPECT_TRUE(write_document("stars", "1")); }), "stars"), 0);

  std::filesystem::remove(dir / "seconds");
  EXPECT_EQ(lines_naming(console_of([] { EXPECT_TRUE(write_document("seconds", "6")); }), "seconds"), 0);
  std::filesystem::remove(dir / "seconds");
  std::filesystem::create_directory(dir / "seconds");
  EXPECT_EQ(lines_naming(console_of([] { EXPECT_FALSE(write_document("seconds", "7")); }), "seconds"), 1);
}

// The disk filling up mid-write: the file size limit makes write() fail part way, as a full
// disk would.
TEST_F(Documents, FailedWriteKeepsTheOldContentAndCleansUp) {
  ASSERT_TRUE(write_document("energyNumber", "100"));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = write_document("energyNumber", std::string(5000, '7'));
  setrlimit(RLIMIT_FSIZE, &old_limit);

  EXPECT_FALSE(written);
  EXPECT_EQ(read_document("energyNumber"), "100");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"energyNumber"});
}

TEST_F(Documents, DirectoryWithoutWritePermissionFailsTheWrite) {
  ASSERT_TRUE(write_document("stars", "3"));
  vx::test::as_ordinary_user({dir.path()}, [&] {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    EXPECT_EQ(lines_naming(console_of([] {
                bool written = write_document("stars", "4");
                int error = errno;
                EXPECT_FALSE(written);
                EXPECT_EQ(error, EACCES);
                EXPECT_FALSE(write_document("stars", "5"));
              }), "stars"),
              1);
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(read_document("stars"), "3");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"stars"});
  });
}

// A child process rewrites one document in a loop, alternating two large contents, and is
// killed at an arbitrary moment; the document must be one of the two, whole.
TEST_F(Documents, KilledWriterLeavesOldOrNewContentNeverPartial) {
  const std::string first(1 << 20, 'a');
  const std::string second(1 << 20, 'b');
  ASSERT_TRUE(write_document("seconds", first));
  for (int round = 0; round < 10; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      for (long i = 0;; ++i) {
        write_document("seconds", i % 2 ? first : second);
        if (i == 0) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char byte;
    bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(started) << "the writer died before its first write";

    std::optional<std::string> content = read_document("seconds");
    ASSERT_TRUE(content);
    ASSERT_TRUE(*content == first || *content == second)
        << "round " << round << ": " << content->size() << " bytes";
  }
}

TEST(DocumentsDir, OpeningSweepsTemporariesOfWritersThatNoLongerRun) {
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  TempDir dir;
  const std::string stale = ".energyNumber." + std::to_string(gone) + ".3.tmp";
  const std::string ours = ".seconds." + std::to_string(::getpid()) + ".1.tmp";
  const std::string not_ours = ".hidden.tmp";
  for (const std::string& name : {stale, ours, not_ours, std::string("energyNumber")}) {
    write_raw(dir / name, "x");
  }
  ASSERT_EQ(init_documents_dir(dir.path()), "");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{not_ours, ours, "energyNumber"}));
}

TEST(ConfigDir, FollowsXdgThenHomeAndTheOverride) {
  ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(user_config_dir(), "/xdg/config");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(user_config_dir(), "/home/player/.config");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(user_config_dir(), "/home/player/.config");
  EXPECT_EQ(app_config_dir(), "/home/player/.config/vexilon");
  set_user_config_dir("/tmp/elsewhere");
  EXPECT_EQ(app_config_dir(), "/tmp/elsewhere/vexilon");
  set_user_config_dir("");
  EXPECT_EQ(user_config_dir(), "/home/player/.config");
}

TEST(PlainFiles, AtomicWriteCreatesWithTheGivenMode) {
  TempDir dir;
  ::umask(022);
  ASSERT_TRUE(write_file_atomic(dir / "secret", "x", 0600));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_file(dir / "secret"), "x");
}

}  // namespace
}  // namespace vx::rt
