// The window backend for real: the vexilon executable on an X server of its own (Xvfb), and the
// renderer choice behind it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/sdl/renderer_choice.h"
#include "tests/support/xvfb.h"
#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

// ---- The choice -------------------------------------------------------------------------------

TEST(RendererChoice, ASoftwareGlOrNoGpuTakesTheOwnRasteriser) {
  using R = RendererRequest;
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const struct {
    R request;
    const char* video;
    const char* render;
    std::optional<std::string> gl;
    bool soft;
  } cases[] = {
      {R::automatic, "", "", llvmpipe, true},
      {R::automatic, "x11", "", "softpipe", true},
      {R::automatic, "", "", "Software Rasterizer", true},  // swrast
      {R::automatic, "", "", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {R::automatic, "wayland", "", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {R::automatic, "", "software", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},  // SDL's own
      {R::automatic, "dummy", "", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
      {R::automatic, "", "", std::nullopt, true},  // no GL at all
      {R::gpu, "", "", llvmpipe, false},
      {R::soft, "", "", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
  };
  for (const auto& c : cases) {
    RendererChoice got = decide_renderer(c.request, c.video, c.render, c.gl);
    EXPECT_EQ(got.soft, c.soft) << c.gl.value_or("no GL") << " / " << c.video << " / " << c.render;
    EXPECT_FALSE(got.reason.empty());
  }
  EXPECT_EQ(decide_renderer(R::automatic, "x11", "", llvmpipe).reason, "GL is " + llvmpipe + ", a software rasteriser");
}

// ---- The real window --------------------------------------------------------------------------

// The window game on that display, its console in a file.
struct Game {
  pid_t pid = -1;
  std::string log;

  Game(const vx::test::Xvfb& x, const TempDir& dir, std::vector<std::string> env) : log((dir.path / "console.txt").string()) {
    std::string data = (dir.path / "docs").string();
    std::string suppressions = (dir.path / "lsan.supp").string();
    // SDL's session-bus connection keeps a buffer it never frees.
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    env.push_back("DISPLAY=" + x.display);
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("LSAN_OPTIONS=suppressions=" + suppressions);
    std::filesystem::remove(log);  // a line of an earlier game would pass for this one's
    pid = fork();
    if (pid == 0) {
      dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      unsetenv("SDL_VIDEODRIVER");
      for (std::string& e : env) putenv(e.data());
      execl(VX_EXE, VX_EXE, "--data", data.c_str(), "--screen", "400x700", nullptr);
      _exit(127);
    }
  }

  std::string console() const {
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Waits (real time: a process of its own) until its console has a line starting with what.
  std::string line_starting(const std::string& what) const {
    for (int i = 0; i < 300; ++i) {
      std::istringstream lines(console());
      for (std::string line; std::getline(lines, line);)
        if (line.starts_with(what)) return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  int threads_named(const std::string& prefix) const {
    int n = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d) return -1;
    while (dirent* e = readdir(d)) {
      std::ifstream comm(tasks + "/" + e->d_name + "/comm");
      std::string name;
      if (std::getline(comm, name) && name.starts_with(prefix)) ++n;
    }
    closedir(d);
    return n;
  }

  // Sends sig and waits for the exit status.
  int end_with(int sig) {
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

  ~Game() {
    if (pid > 0) end_with(SIGKILL);
  }
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x.display.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  }
  vx::test::Xvfb x;
  TempDir dir;
};

TEST_F(Window, OnLlvmpipeTheOwnRasteriserDrawsAndNoGlThreadRuns) {
  Game game(x, dir, {});
  std::string line = game.line_starting("renderer: ");
  bool llvmpipe = line.starts_with("renderer: own rasteriser (GL is llvmpipe");
  EXPECT_TRUE(llvmpipe || line == "renderer: own rasteriser (no OpenGL on this display)") << game.console();
  ASSERT_FALSE(game.line_starting("audio: ").empty()) << "start-up comes next";
  EXPECT_EQ(game.threads_named("llvmpipe"), 0);
  EXPECT_EQ(game.end_with(SIGTERM), 0) << game.console();
}

// The same display with its GL said to be a GPU's: the accelerated path, whose llvmpipe threads
// show what the own rasteriser spares.
TEST_F(Window, AGlThatSaysItIsAGpuTakesTheAcceleratedPath) {
  Game game(x, dir, {"VEXILON_GL_RENDERER=Mesa Intel(R) UHD Graphics 620 (KBL GT2)"});
  std::string line = game.line_starting("renderer: ");
  if (line.find("no GPU renderer") != std::string::npos) GTEST_SKIP() << "no OpenGL here at all: " << line;
  EXPECT_TRUE(line.starts_with("renderer: GPU through opengl")) << game.console();
  ASSERT_FALSE(game.line_starting("audio: ").empty());
  EXPECT_GT(game.threads_named("llvmpipe"), 0);
  game.end_with(SIGKILL);  // Mesa's own allocations are not this test's business
}

// Closing the window, Ctrl-C and a closed terminal all end the game cleanly, saving first.
TEST_F(Window, EveryWayTheGameEndsSavesAndExitsCleanly) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::filesystem::remove_all(dir.path / "docs");
    Game game(x, dir, {});
    ASSERT_FALSE(game.line_starting("audio: ").empty()) << game.console();
    EXPECT_FALSE(std::filesystem::exists(dir.path / "docs/energyNumber")) << "saved before the end";
    int status = game.end_with(sig);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(sig) << ": " << game.console();
    EXPECT_TRUE(std::filesystem::exists(dir.path / "docs/energyNumber")) << strsignal(sig);
  }
}

}  // namespace
}  // namespace vx::rt::test
