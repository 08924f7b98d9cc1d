// Requests whose answers never come hold nothing up: the whole game, started as it starts, keeps
// its frames, timers and taps while a server holds every connection open.
#include "../support/asset_files.h"
#include "app/game_entry.h"
#include "online_support.h"
#include "runtime/assets.h"

namespace vx::test {
namespace {

using ResponsivenessTest = OnlineTest;

TEST_F(ResponsivenessTest, HeldAnswersLeaveFramesAndTapsWorking) {
  TempDir assets;
  for (int i = 1; i <= ships_total; ++i)
    write_bmp(assets.path() + "/images/ships/" + std::to_string(i) + ".png", 40, 80);
  rt::set_asset_root(assets.path());
  ScriptedPeer silent;
  use_port(silent.port());
  start_game();
  main.login = "Ann42";
  main.pass = "pw1";

  makeLogin("Ann42", "pw1");
  saveSave(main.login, main.pass);
  loadSave(main.login, main.pass);
  loadDarkEnergy(main.login, main.pass);
  ASSERT_TRUE(silent.wait_for_requests(4));

  // Frames run as the window's loop runs them, never waiting for an answer.
  double played = main.seconds;
  advance(30000);
  EXPECT_NEAR(main.seconds - played, 30, 0.5) << "the income tick kept its pace";

  rt::Bounds b = rt::content_bounds(*main.player_ship);
  double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
  double energy = main.energyNumber;
  rt::dispatch_touch(rt::Phase::began, x, y, 1);
  rt::dispatch_touch(rt::Phase::ended, x, y, 1);
  EXPECT_GT(main.energyNumber, energy) << "the flagship took the tap";

  EXPECT_FALSE(rt::wait_external_idle(0)) << "the four requests are still waiting";
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_EQ(silent.requests().size(), 4u);
}

}  // namespace
}  // namespace vx::test
