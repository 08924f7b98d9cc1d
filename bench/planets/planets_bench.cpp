// The planets' speed figure: one simulated hour of a late game, start-up included. All 39
// planets conquered, each with a working building (mines on planets 1 to 4, factories of
// positions 5 to 39 on the others, so that several want the same ingredients), every laboratory
// technology and star research at level 50, all 41 ship types owned and flying, the planets tab
// open with its 39 cards refreshing.
//
// `planets_bench --write-documents DIR` writes that game's documents for the headless driver
// (driver_figures.sh); without it the benchmark runs the same hour in-process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_entry.h"
#include "bench/support/fresh_game.h"
#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/files.h"
#include "screen/bottom_panel.h"

namespace vx {
namespace {

constexpr int research_level = 50;
constexpr double raw_stock = 1000;  // of each raw material, so that the factories start at once

// The value a research starts from: the default of its save document.
double start_value(double Main::*field) {
  for (const NumberKey& row : number_keys())
    if (row.field == field) return row.fallback.value_or(0);
  return 0;
}

// Level 50 of every row of a research table, and the values that fifty purchases of each row
// leave: a value two rows share (the fleet power) is stepped by both.
using Values = std::vector<std::pair<double Main::*, double>>;

void write_research(std::span<const Research> table, NumberList Main::*levels, Values& values) {
  for (size_t k = 0; k < table.size(); ++k) {
    const Research& r = table[k];
    saveData(family_key(save_family(levels), static_cast<int>(k + 1)), research_level);
    auto at = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == r.value; });
    if (at == values.end()) at = values.insert(values.end(), {r.value, start_value(r.value)});
    for (int step = 0; step < research_level; ++step) at->second = at->second * r.factor + r.addend;
  }
}

// Into the documents directory in use.
void write_late_game() {
  for (int i = 1; i <= ships_total; ++i) saveData(family_key(save_family(&Main::t_ships), i), 1);
  for (int i = 1; i <= planets_total; ++i) {
    saveData(family_key(save_family(&Main::t_planets), i), 1);
    saveData(family_key(save_family(&Main::t_planets_fact), i), i);
    saveData(family_key(save_family(&Main::t_planets_fact_power), i), 1);
  }
  Values values;
  write_research(laboratory_technologies(), &Main::t_ups, values);
  write_research(star_researches(), &Main::t_star_ups, values);
  for (auto [field, value] : values) saveData(save_field(field), value);
  for (int id = 1; id <= 4; ++id) saveData(craft_key(id), raw_stock);
  for (const char* flag : {"evermeteor", "everalien", "everseparatist"}) saveData(flag, "1");
}

double items_held() {
  double n = 0;
  for (const auto& item : main.crafttable) n += item->count;
  return n;
}

void BM_OneSimulatedHourWith39Buildings(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::Run run = bench::fresh_documents("planets-bench", 1);
    write_late_game();
    state.ResumeTiming();
    rt::run_startup_once(run_startup);
    bench::play(run, 1100);
    loadStaffPlanets(planets_total);
    bench::play(run, 3600000);
    state.PauseTiming();
    state.counters["items_held_at_end"] = items_held();
    state.counters["timespeed"] = main.timespeed;
    rt::shutdown_runtime();
    std::filesystem::remove_all(run.dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OneSimulatedHourWith39Buildings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-documents") {
    std::filesystem::create_directories(argv[2]);
    if (!vx::rt::init_documents_dir(argv[2]).empty()) return 1;
    vx::write_late_game();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
