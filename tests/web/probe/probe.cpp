// The browser build's runtime on its own, for the browser tests: its HTTP client and credential
// store called from the page through ccall, answers read back as JSON; and, with the page's
// backend started (the game's own start-up replaced by one text field, "probe_field"), the
// phone keyboard's way into a text field, whose return key lets the keyboard go as the game's
// fields do.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/credentials.h"
#include "runtime/http.h"
#include "runtime/loop.h"
#include "runtime/ui.h"

namespace {

nlohmann::json answers = nlohmann::json::array();
std::string text;  // what the last call handed back, alive until the next

const char* hand_back(const nlohmann::json& value) {
  text = value.dump();
  return text.c_str();
}

void one_text_field() {
  vx::rt::Obj field = vx::rt::new_text_field({.x = 270, .y = 300, .width = 400, .height = 60});
  field->name = "probe_field";
  field->userInput = [](const vx::rt::InputEvent& e) {
    if (e.phase == vx::rt::InputPhase::submitted) vx::rt::set_keyboard_focus(nullptr);
  };
}

}  // namespace

extern "C" {

// Requests from here on go as the headless driver sends them (synchronously, answered at the
// next frame) instead of through fetch.
EMSCRIPTEN_KEEPALIVE void probe_simulate_clock() { vx::rt::use_simulated_clock(0, 1); }

EMSCRIPTEN_KEEPALIVE void probe_post(const char* url, const char* body) {
  vx::rt::http_post(url, {{"Content-Type", "application/x-www-form-urlencoded"}}, body,
                    [](bool transport_error, const std::string& reply) {
                      answers.push_back({{"error", transport_error}, {"body", reply}});
                    });
}

// The answers that have arrived: what the event loop runs at a frame.
EMSCRIPTEN_KEEPALIVE const char* probe_answers() {
  vx::rt::run_posted();
  return hand_back(answers);
}

EMSCRIPTEN_KEEPALIVE int probe_credential_set(const char* name, const char* value) {
  return vx::rt::credential_set(name, value);
}

EMSCRIPTEN_KEEPALIVE const char* probe_credential_get(const char* name) {
  auto value = vx::rt::credential_get(name);
  return hand_back(value ? nlohmann::json(*value) : nlohmann::json());
}

EMSCRIPTEN_KEEPALIVE int probe_credential_delete(const char* name) { return vx::rt::credential_delete(name); }

}  // extern "C"

// With --headless (the page opened with ?headless) the page's backend runs, driver and all.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--headless") return vx::rt::run_headless(argc, argv, one_text_field);
  return 0;
}
