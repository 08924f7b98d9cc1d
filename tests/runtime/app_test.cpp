// The real executable, driven through its stdin and stdout as tests and bots drive it.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

// One finished run: answers holds one parsed value for each line of stdout, in order. status is
// the raw wait status from pclose, so the tests pass it through WEXITSTATUS; an exit code of 1 is
// not stored here as 1.
struct ExeRun {
  std::vector<nlohmann::json> answers;
  std::string stderr_text;
  int status = -1;
};

// Runs `vexilon --headless ARGS` with the script on stdin.
ExeRun run_exe(const std::string& args, const std::string& script, const TempDir& dir, const std::string& env = "") {
  // Both paths are put in single quotes in the shell command, so a temp path with a space works
  // but one with a quote would not. A second run in the same dir overwrites both files, so
  // stderr_text belongs to the latest run alone.
  std::string in = (dir.path / "script.txt").string(), err = (dir.path / "stderr.txt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the shell opens it.
  std::ofstream(in) << script;
  // env stands before the executable so that the shell takes NAME='value' as a variable for this
  // one command. args goes in unquoted: callers quote their own paths.
  std::string cmd = env + " " + std::string(VX_EXE) + " --headless " + args + " < '" + in + "' 2> '" + err + "'";
  ExeRun run;
  FILE* out = popen(cmd.c_str(), "r");
  char buf[4096];
  std::string text;
  // Reads until fread returns 0, when the program has closed its stdout. Calling pclose with
  // output still unread could cut the program off in the middle of a write.
  for (size_t n; (n = fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  run.status = pclose(out);
  std::istringstream lines(text);
  // parse throws on a line that is not JSON, so a stray print to stdout fails the calling test.
  for (std::string line; std::getline(lines, line);) run.answers.push_back(nlohmann::json::parse(line));
  std::ifstream e(err);
  run.stderr_text.assign(std::istreambuf_iterator<char>(e), {});
  return run;
}

TEST(App, HeadlessAnswersOneJsonLinePerCommandUntilEndOfInput) {
  TempDir dir;
  std::string png = (dir.path / "start.png").string();
  // Eight commands must give eight answers: the unknown one in second place gets an error, and the
  // six after it still run.
  ExeRun run = run_exe("--data '" + (dir.path / "docs").string() + "' --seed 7 --screen 600x900",
                    "get global.W\nno-such-command 1 2\nget global.VH\nadvance 1000\nscreenshot " + png +
                        "\nsounds\nurls\nalerts\n",
                    dir);
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.stderr_text;
  ASSERT_EQ(run.answers.size(), 8u) << run.stderr_text;
  EXPECT_EQ(run.answers[0], (nlohmann::json{{"value", 600}}));
  EXPECT_TRUE(run.answers[1].contains("error"));
  EXPECT_EQ(run.answers[2], (nlohmann::json{{"value", 900}}));
  EXPECT_EQ(run.answers[3], (nlohmann::json{{"now_ms", 1000}}));
  EXPECT_EQ(run.answers[4], (nlohmann::json{{"ok", true}}));
  EXPECT_TRUE(run.answers[5].contains("sounds"));
  SDL_Surface* shot = IMG_Load(png.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 600);
  EXPECT_EQ(shot->h, 900);
  // Something was drawn: not every pixel is the clear colour.
  bool drawn = false;
  // i counts pixels row by row: at width 600, i = 1201 is row 2, column 1. The loop ends at the
  // first pixel that is not black.
  for (int i = 0; i < shot->w * shot->h && !drawn; ++i) {
    Uint8 r, g, b;
    Uint32 px = 0;
    SDL_LockSurface(shot);
    // The loaded PNG may have 3 or 4 bytes a pixel, so just BytesPerPixel bytes are copied into a
    // px that starts at zero. Rows are pitch bytes apart, which can be more than w *
    // BytesPerPixel.
    std::memcpy(&px, static_cast<Uint8*>(shot->pixels) + (i / shot->w) * shot->pitch + (i % shot->w) * shot->format->BytesPerPixel,
                shot->format->BytesPerPixel);
    SDL_UnlockSurface(shot);
    SDL_GetRGB(px, shot->format, &r, &g, &b);
    drawn = r || g || b;
  }
  EXPECT_TRUE(drawn);
  SDL_FreeSurface(shot);
}

TEST(App, QuitEndsTheRunAndLaterLinesAreNotRead) {
  TempDir dir;
  ExeRun run = run_exe("--data '" + dir.str() + "'", "advance 10\nquit\nadvance 10\n", dir);
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Three commands but two answers: quit itself is answered, the advance after it is not.
  ASSERT_EQ(run.answers.size(), 2u);
  EXPECT_EQ(run.answers[1], (nlohmann::json{{"ok", true}}));
}

TEST(App, BadStartsExitWithAClearMessage) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"--data /dev/null/docs", ""},  // a documents directory that cannot be made
      {"--bogus", "unknown option"},
      {"--screen 5", "bad value for --screen"},
      {"--date 2025-02-30", "bad value for --date"},
      {"--inches 3", "needs 2 value"},
  };
  for (const auto& [args, message] : cases) {
    ExeRun run = run_exe(args, "get global.W\n", dir);
    EXPECT_NE(WEXITSTATUS(run.status), 0) << args;
    // The script holds a valid command, so an empty answer list shows that the bad option ended
    // the run before any command was answered.
    EXPECT_TRUE(run.answers.empty()) << args;
    EXPECT_NE(run.stderr_text.find("vexilon: "), std::string::npos) << args;
    EXPECT_NE(run.stderr_text.find(message), std::string::npos) << args << ": " << run.stderr_text;
  }
}

TEST(App, WithoutAnyFontTheGameRunsAndSaysSoOnce) {
  TempDir dir;
  std::string conf = (dir.path / "fonts.conf").string();
  // The only font directory named here is never created, so fontconfig finds no fonts even on a
  // machine that has them. The cache stays in the temp directory too.
  std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir.path / "no-fonts").string()
                      << "</dir><cachedir>" << (dir.path / "cache").string() << "</cachedir></fontconfig>";
  std::string shot = (dir.path / "shot.png").string();
  ExeRun run = run_exe("--data '" + (dir.path / "docs").string() + "'", "advance 2000\nscreenshot " + shot + "\nget global.W\n",
                       dir, "FONTCONFIG_FILE='" + conf + "'");
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.stderr_text;
  ASSERT_EQ(run.answers.size(), 3u) << run.stderr_text;
  EXPECT_EQ(run.answers[1], (nlohmann::json{{"ok", true}}));
  EXPECT_EQ(run.answers[2], (nlohmann::json{{"value", 540}}));
  const std::string message = "DejaVu Sans not found";
  size_t first = run.stderr_text.find(message);
  ASSERT_NE(first, std::string::npos) << run.stderr_text;
  // Searching from first + 1 finds a second copy of the message if there is one; 2000 ms of
  // running and a screenshot must not repeat it.
  EXPECT_EQ(run.stderr_text.find(message, first + 1), std::string::npos);
}

}  // namespace
}  // namespace vx::rt::test
