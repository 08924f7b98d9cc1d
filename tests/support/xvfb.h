// Shared by the tests that open the real window: an X server of their own (Xvfb, whose GL is
// Mesa's llvmpipe, as on a machine with no GPU) on a free display, for as long as the object
// lives. display is empty when Xvfb cannot run here.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vx::test {

struct Xvfb {
  pid_t pid = -1;
  std::string display;  // ":N"

  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::dup2(::open("/dev/null", O_WRONLY), 2);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x1024x24", nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    char buf[32] = {};
    ssize_t n = ::read(fds[0], buf, sizeof buf - 1);  // the display number, once it serves
    ::close(fds[0]);
    std::string number(buf, n > 0 ? static_cast<size_t>(n) : 0);
    if (!number.empty()) display = ":" + number.substr(0, number.find('\n'));
  }
  ~Xvfb() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
};

}  // namespace vx::test
