// The chat panel's cost on the event thread, with the generated assets, in the whole game after
// its layout pass: a read's answer of 2000 bytes (chat lines in English and Russian) handled and
// the next frame drawn by the software renderer at 540 x 960, its new text rendered; and a
// frame drawn while a finger scrolls a full chat, beside a frame of the same screen left still.
// The answers come from a scripted peer on loopback; the wait for them is outside the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/online/scripted_peer.h"
#include "../support/fresh_game.h"
#include "app/game_entry.h"
#include "online/online.h"
#include "runtime/loop.h"
#include "runtime/render.h"
#include "runtime/settings.h"
#include "runtime/touch.h"
#include "screen/hud.h"

namespace vx {
namespace {

constexpr size_t answer_bytes = 2000;

// Chat lines as the server writes them, to 2000 bytes; every `variant` is another text.
std::string full_chat(int variant) {
  const std::string lines[] = {
      "Ann [Star Wolves]: Who wants to join Star Wolves? The entry fee is only 5 dark energy.",
      "Vera [Северный ветер]: Привет! Северный ветер набирает игроков, взнос не нужен.",
      "Bob [Star Wolves]: Just beat the separatist boss twice, the null-bomb is ready",
      "Oleg: Кто знает, как быстрее получить тёмную энергию? Я на втором цикле.",
  };
  std::string text;
  for (int i = 0; text.size() < answer_bytes; ++i)
    text += std::to_string(variant) + " " + lines[i % 4] + "\n";
  return utf8_prefix(text, answer_bytes);
}

struct ChatGame {
  bench::Run run;
  test::ScriptedPeer peer;
  int answers = 0;

  ChatGame()
      : run(bench::fresh_documents("chat-bench", 5)),
        peer([this](const test::ScriptedPeer::Request&) { return full_chat(answers++); }) {
    std::string settings = run.dir + "/settings.json";
    std::ofstream(settings) << R"({"serverBaseAddress":"http://127.0.0.1:)" << peer.port() << "\"}";
    rt::load_settings(settings);
    rt::run_startup_once(run_startup);
    bench::play(run, 1500);  // the layout pass, the first read and its text sliding in
    rt::wait_external_idle(10);
    bench::play(run, 1000);
  }
  ~ChatGame() {
    rt::shutdown_runtime();
    std::filesystem::remove_all(run.dir);
  }
};

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

void report(benchmark::State& state, std::vector<double>& ms, const char* name) {
  std::sort(ms.begin(), ms.end());
  state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
  state.counters[std::string(name) + "_max_ms"] = ms.back();
}

// A read's answer handled on the event thread (the text cut and set, its lines laid out), then
// the next frame drawn with the new text's picture made.
void BM_ChatAnswerReadAndRedraw(benchmark::State& state) {
  ChatGame game;
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);
  std::vector<double> read_ms, redraw_ms, both_ms;
  for (auto _ : state) {
    state.PauseTiming();
    loadChat();
    rt::wait_external_idle(10);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::run_posted();
    double read = elapsed_ms(start);
    auto drawn = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    double redraw = elapsed_ms(drawn);
    read_ms.push_back(read);
    redraw_ms.push_back(redraw);
    both_ms.push_back(read + redraw);
  }
  report(state, read_ms, "read");
  report(state, redraw_ms, "redraw");
  report(state, both_ms, "both");
  state.counters["text_bytes"] = static_cast<double>(rt::find_named("chat_text")->text().size());
  state.counters["reads"] = static_cast<double>(game.peer.requests().size());
}
BENCHMARK(BM_ChatAnswerReadAndRedraw)->Unit(benchmark::kMillisecond)->Iterations(200);

// 30 frames a second of the same screen: still, and with a finger dragging the full chat up 3 px
// a frame (and back down, so it never leaves the panel). Each frame's update is outside the
// figure; its software drawing is the figure.
void scroll_frames(benchmark::State& state, bool scrolling) {
  ChatGame game;
  SDL_Surface* target = rt::software_surface();
  rt::Obj panel = rt::find_named("chat_panel");
  double x = panel->x, y = panel->y;
  if (scrolling) rt::dispatch_touch(rt::Phase::began, x, y, 9);
  rt::render_frame_to(target);
  std::vector<double> ms;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (scrolling) {
      y += (frame++ / 40) % 2 ? 3 : -3;
      rt::dispatch_touch(rt::Phase::moved, x, y, 9);
    }
    bench::play(game.run, rt::frame_ms);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    ms.push_back(elapsed_ms(start));
  }
  report(state, ms, "frame");
  state.counters["text_y"] = rt::find_named("chat_text")->y;
}
void BM_StillChatFrameSoftwareRender(benchmark::State& state) { scroll_frames(state, false); }
void BM_ScrollingChatFrameSoftwareRender(benchmark::State& state) { scroll_frames(state, true); }
BENCHMARK(BM_StillChatFrameSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_ScrollingChatFrameSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
