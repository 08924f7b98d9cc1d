// Shared by the tests of files that cannot be written: permission bits bind only an ordinary
// user, and CI runs as root. Such a test runs its body as an ordinary user: directly when the
// tests already run as one, otherwise in a forked child that drops to "nobody".
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vx::test {

// Runs body as an ordinary user. Under root, `paths` (directories, with all they hold) are handed
// to "nobody" first, so the child can work in them; the body's expectations are checked in the
// child and its failure fails the test here.
inline void as_ordinary_user(const std::vector<std::string>& paths, const std::function<void()>& body) {
  if (::geteuid() != 0) return body();
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user named nobody to drop to";
  uid_t uid = nobody->pw_uid;
  gid_t gid = nobody->pw_gid;
  for (const std::string& path : paths) {
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
      ::_exit(3);
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child as nobody died: status " << status;
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not drop to nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the body failed as nobody (its messages are above)";
}

}  // namespace vx::test
