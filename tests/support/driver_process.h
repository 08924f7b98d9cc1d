// Shared by the driver scenario tests: the real `vexilon --headless` run as a child process,
// a script of driver commands on its input and one JSON answer per line of its output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx::test {

// A configuration directory of the test's own under `dir`, whose settings send the game's
// requests to a port where nothing listens, so that neither the user's settings and stored
// password nor a server the user runs on the default address meet a test. A test that wants a
// server passes --settings.
inline std::string test_config_dir(const std::string& dir) {
  std::string config = dir + "/config";
  std::filesystem::create_directories(config + "/vexilon");
  std::ofstream(config + "/vexilon/settings.json") << R"({"serverBaseAddress": "http://127.0.0.1:1"})";
  return config;
}

// Runs `args` (the program first) with `commands` as its whole input, its error output
// dropped, its configuration directory test_config_dir(dir); the script and the answers are
// files in `dir`. Fails the test unless the program exits with 0. Returns one parsed answer per
// line. VX_HEADLESS_PROGRAM, when set, runs in the program's place: the browser's stand-in
// (web/test/driver-bridge.mjs) runs the same scenarios.
inline std::vector<nlohmann::json> run_driver_process(std::vector<std::string> args,
                                                      const std::string& commands,
                                                      const std::string& dir) {
  if (const char* stand_in = std::getenv("VX_HEADLESS_PROGRAM"); stand_in && *stand_in) args[0] = stand_in;
  std::string script = dir + "/script";
  std::string answers = dir + "/answers";
  std::string config = test_config_dir(dir);
  std::ofstream(script) << commands;  // the end of input ends the run
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::dup2(::open(script.c_str(), O_RDONLY), 0);
    ::dup2(::open(answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open("/dev/null", O_WRONLY), 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::vector<nlohmann::json> out;
  std::ifstream in(answers);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace vx::test
