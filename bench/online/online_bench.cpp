// The online services' cost on the game's event thread: a whole save and load round trip of a
// played game through a real vexilon-server on loopback (the save table built and sent, the
// record decoded, the full reset and the record applied with their documents written, and the
// reads the load sends after it), loading the game the documents hold or another one, and the
// full reset of a played game on its own. The CPU column is the event
// thread's: the HTTP worker and the server run elsewhere.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../tests/online/online_startup.h"
#include "../../tests/server/support.h"
#include "core/core.h"
#include "online/online.h"
#include "runtime/clock.h"
#include "runtime/credentials.h"
#include "runtime/display.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/loop.h"
#include "runtime/settings.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "runtime/ui.h"

namespace vx {
namespace {

std::string make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// Game `g` of a player: every value away from its start and from every other game's, so that
// loading one game over another rewrites every document.
void play_game(int g) {
  main.stars = 1234 + g;
  main.energyNumber = 5.5e40 + g * 1e36;
  main.energyNumberEver = 4.4e24 + g * 1e20;
  main.addEnergyOnSec = 3.3e30 + g * 1e26;
  main.start_power = 180 + g;
  main.aliendrop = 4 + g;
  for (const auto& item : main.crafttable) item->count = item->id * 3 + g;
  for (const FamilyKey& family : family_keys())
    for (int i = 1; i <= family.count; ++i) (main.*family.list)[i] = i + 1 + g;
}

// The reduced start-up of what the online services touch, over fresh directories, logged in to a
// server on loopback.
class OnlineGame {
 public:
  OnlineGame() : dir_(make_temp_dir()) {
    ::setenv("VX_SERVER_BIN", VX_SERVER_BIN, 0);
    server_.start();
    rt::use_simulated_clock(1700000000, 318);
    rt::init_documents_dir(dir_ + "/docs");
    rt::set_user_config_dir(dir_ + "/config");
    rt::use_credential_backend(rt::CredentialBackend::file);
    std::string settings = dir_ + "/settings.json";
    std::ofstream(settings) << R"({"serverBaseAddress":"http://127.0.0.1:)" << server_.port()
                            << "\"}";
    rt::load_settings(settings);
    reset_all_state();
    test::start_online_parts();
    test::HttpClient client(server_.port());
    client.post("/vexilon/try_register.php", {{"login", "Bench1"}, {"pass", "pw1"}});
    main.login = "Bench1";
    main.pass = "pw1";
  }
  ~OnlineGame() {
    rt::shutdown_runtime();
    std::filesystem::remove_all(dir_);
  }

 private:
  std::string dir_;
  test::ServerProcess server_;
};

// The documents of the game in `main`, as the autosave and the purchases leave them.
void store_game() {
  for (const NumberKey& row : number_keys())
    if (row.field) saveData(row.key, main.*row.field);
  save_craft_counts();
  for (const FamilyKey& family : family_keys())
    for (int i = 1; i <= family.count; ++i) saveData(family_key(family, i), (main.*family.list)[i]);
}

// What the rounds leave behind that no frame runs here: timers, tweens and the reset's flash.
void settle() {
  rt::clear_alerts();
  rt::clear_timers();
  rt::clear_tweens();
  while (rt::Obj flash = rt::find_named("reset_flash")) flash->removeSelf();
}

// Runs every answer and what it sends in turn, as frames would.
void deliver() {
  for (int round = 0; round < 10 && !rt::wait_external_idle(0); ++round) {
    rt::wait_external_idle(60);
    rt::run_posted();
  }
  rt::run_posted();
}

// The save and the load of one game; another_game: each round a game other than the one the
// documents hold (a load on another device), else the one they hold (saved here, loaded back).
void save_and_load(benchmark::State& state, bool another_game) {
  OnlineGame game;
  play_game(0);
  store_game();
  for (int round = 1; state.KeepRunning(); ++round) {
    state.PauseTiming();
    play_game(another_game ? round : 0);
    state.ResumeTiming();
    saveSave(main.login, main.pass);
    deliver();
    loadSave(main.login, main.pass);
    deliver();
    state.PauseTiming();
    if (rt::open_alerts().size() != 2) state.SkipWithError("the save or the load failed");
    settle();
    state.ResumeTiming();
  }
}

void BM_SaveAndLoadTheGameTheDocumentsHold(benchmark::State& state) { save_and_load(state, false); }
BENCHMARK(BM_SaveAndLoadTheGameTheDocumentsHold)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadAnotherGame(benchmark::State& state) { save_and_load(state, true); }
BENCHMARK(BM_SaveAndLoadAnotherGame)->Unit(benchmark::kMillisecond);

void BM_FullReset(benchmark::State& state) {
  OnlineGame game;
  main.login.reset();  // the reset's balance read stays away
  for (int round = 1; state.KeepRunning(); ++round) {
    state.PauseTiming();
    play_game(round);
    store_game();
    state.ResumeTiming();
    full_reset();
    state.PauseTiming();
    settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullReset)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
