/*
 * Starts one server before the tests, registers players on it and acts for them over HTTP. gtest
 * runs the environment's SetUp before a suite's SetUpTestSuite, which copies the process pointer
 * into server_. Each test object then builds its HTTP client from that server's port, so server_
 * must be set first.
 */
#include "server_suite.h"

#include <filesystem>
#include <memory>

namespace vx::test {

namespace {

// One server for every test of the binary; stopped, and its folder removed, at the end.
class SuiteEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    process = std::make_unique<ServerProcess>();
    process->start();
  }
  void TearDown() override {
    // The server must be gone before the folder with its log and clock file is removed.
    process.reset();
    std::filesystem::remove_all(temp_dir());
  }
  std::unique_ptr<ServerProcess> process;
};

auto* const environment =
    static_cast<SuiteEnvironment*>(::testing::AddGlobalTestEnvironment(new SuiteEnvironment));

}  // namespace

ServerProcess* ServerSuite::server_ = nullptr;

void ServerSuite::SetUpTestSuite() { server_ = environment->process.get(); }


std::string ServerSuite::ask_as(const Player& p, const std::string& path, const Fields& extra) {
  Fields fields = {{"login", p.login}, {"pass", p.pass}};
  fields.insert(fields.end(), extra.begin(), extra.end());
  return ask(path, fields);
}

Player ServerSuite::player(const std::string& login) {
  Player p{login, "pw-" + login};
  EXPECT_EQ(ask("/vexilon/try_register.php", {{"login", p.login}, {"pass", p.pass}}), "ok")
      << "registering " << login;
  return p;
}

void ServerSuite::give_dark_energy(const Player& p, int n) {
  for (int v = 1; v <= n; ++v) {
    // Each step moves the clock for every server: n = 3 costs 45 minutes.
    advance_server_clock(self_raise_interval_ms);
    ASSERT_EQ(ask_as(p, "/vexilon/try_save_darkenergy.php", {{"darkenergy", std::to_string(v)}}),
              "ok");
  }
}

std::string ServerSuite::dark_energy(const Player& p) {
  return ask_as(p, "/vexilon/try_load_darkenergy.php");
}

}  // namespace vx::test
