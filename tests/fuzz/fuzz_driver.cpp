// The headless driver's command handling: any script, one command a line, gets exactly one JSON
// object a line back, each line after the other, without a fault. The script runs on the real
// driver over a small scene (a pressable group, a text, a text field, an alert, timers and a
// settable path), rebuilt for every input so each one replays alone.
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "check.h"
#include "runtime/headless/headless.h"
#include "tests/support/fresh_runtime.h"

namespace {

using namespace vx::rt;
using vx::fuzz::check;

// Each command runs at most two simulated seconds, so one input stays quick.
constexpr double advance_limit_ms = 2000;

void fresh_driver() {
  vx::test::fresh_runtime();
  set_url_opener(nullptr);
  register_builtin_commands();
  limit_advance_ms(advance_limit_ms);
}

void build_scene(Json& values) {
  Obj ship = new_group();
  ship->name = "flagship";
  ship->x = 270;
  ship->y = 480;
  new_rect(0, 0, 100, 50, ship);
  ship->touch = [](const TouchEvent& e) {
    if (e.phase == Phase::ended) transition_to(e.target, {.time = 300, .xScale = 1.2});
    return true;
  };
  new_text({.text = "Press the ship", .x = 270, .y = 100, .fontSize = 20})->name = "energy_caption";
  Obj field = new_text_field({.x = 270, .y = 800});
  field->name = "web/1/field1";
  field->userInput = [](const InputEvent& e) {
    if (e.phase == InputPhase::submitted) show_alert("Sent", e.text, {"OK"});
  };
  show_alert("Rate me", "If you like this game", {"I like it!", "No"}, [](int b) {
    if (b == 1) open_url("https://store.example/vexilon");
  });
  every(200, [] {});
  on_orientation([](const std::string&) {});
  register_path("main.", [&values](const std::string& rest) { return values.value(rest, Json()); },
                [&values](const std::string& rest, const Json& v) { values[rest] = v; });
}

// The script without `screenshot`, which writes wherever its line says.
std::string harmless(std::string_view input, int& lines) {
  std::string script;
  std::istringstream in{std::string(input)};
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("screenshot", 0) == 0) continue;
    script += line + '\n';
    ++lines;
    if (line.substr(0, line.find_first_of(" \r")) == "quit") break;
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  fresh_driver();
  Json values = Json::object();
  build_scene(values);
  // Fonts and images go at exit, as at the end of a run; registered once the scene made them,
  // so it runs before their caches are destroyed.
  static const bool closes_at_exit = std::atexit(shutdown_runtime) == 0;
  check(closes_at_exit, "the runtime is shut down at exit");
  int lines = 0;
  std::istringstream in(harmless(vx::fuzz::bytes(data, size), lines));
  std::ostringstream out;
  run_driver(in, out);

  std::istringstream answers(out.str());
  int answered = 0;
  for (std::string answer; std::getline(answers, answer); ++answered) {
    Json parsed = Json::parse(answer, nullptr, false);
    check(parsed.is_object(), "every answer is one JSON object on one line");
  }
  check(answered == lines, "every line gets exactly one answer");
  return 0;
}
