// Crafting's speed: the totals of a scheme page, the recipe walk and one total per listed item
// as the page's cards ask for them, for the deepest items and the longest scheme.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "craft/craft.h"
#include "runtime/files.h"

namespace vx {
namespace {

// The catalogue over an empty documents directory, once for the whole run.
void register_once() {
  if (!main.crafttable.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
  rt::init_documents_dir(::mkdtemp(pattern.data()));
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

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
