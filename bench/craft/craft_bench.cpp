// Crafting's speed: the totals of a scheme page, the recipe walk and one total per listed item
// as the page's cards ask for them, for the deepest items and the longest scheme; and the whole
// scheme page of the deepest items, every card with its texts, buttons and total, in the game
// started with the generated assets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_entry.h"
#include "bench/support/fresh_game.h"
#include "craft/craft.h"
#include "runtime/files.h"
#include "runtime/timers.h"
#include "screen/bottom_panel.h"

namespace vx {
namespace {

std::string temporary_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// The catalogue over an empty documents directory, once for the whole run.
void register_once() {
  if (!main.crafttable.empty()) return;
  rt::init_documents_dir(temporary_dir());
  register_craft_catalogue();
}

void BM_SchemeTotals(benchmark::State& state, CraftItem* const* global) {
  register_once();
  CraftItem& item = **global;
  size_t listed = 0;
  for (auto _ : state) {
    std::vector<CraftItem*> scheme = recursiv_craft({}, item);
    for (CraftItem* entry : scheme)
      benchmark::DoNotOptimize(recursiv_how_match_i_need_in_recipe(*entry, item, 1));
    listed = scheme.size();
  }
  state.counters["items_listed"] = static_cast<double>(listed);
}

BENCHMARK_CAPTURE(BM_SchemeTotals, station_4, &DM_STATION_4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SchemeTotals, round_turret, &T4)->Unit(benchmark::kMicrosecond);
// The longest scheme: a turret of level 3 lists 22 items.
BENCHMARK_CAPTURE(BM_SchemeTotals, front_turret_3, &FT3)->Unit(benchmark::kMicrosecond);

// The whole game started once, with the generated assets.
void start_game_once() {
  static bool started = false;
  if (started) return;
  started = true;
  bench::fresh_documents("craft-bench", 1);
  rt::run_startup_once(run_startup);
}

// What the panel's schedule spreads over its first second and a half: the Back card and one
// scheme card per listed item, each with its picture, texts, buttons and total.
void BM_SchemePage(benchmark::State& state, CraftItem* const* global) {
  start_game_once();
  CraftItem& item = **global;
  std::vector<int> positions = scheme_positions(item);
  for (auto _ : state) {
    state.PauseTiming();
    empty_bottom_panel();
    rt::clear_timers();  // the refreshes of the cards of the last round
    main.but_count = 0;
    state.ResumeTiming();
    createNewCraft(0);
    for (int pos : positions) createNewCraft(pos, &item);
  }
  state.counters["cards"] = static_cast<double>(positions.size() + 1);
}

BENCHMARK_CAPTURE(BM_SchemePage, station_4, &DM_STATION_4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SchemePage, round_turret, &T4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SchemePage, front_turret_3, &FT3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
