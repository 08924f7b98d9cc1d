// The browser build's HTTP client and credential store on their own, for the browser tests:
// the page calls these through ccall and reads the answers back as JSON.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/clock.h"
#include "runtime/credentials.h"
#include "runtime/http.h"
#include "runtime/loop.h"

namespace {

nlohmann::json answers = nlohmann::json::array();
std::string text;  // what the last call handed back, alive until the next

const char* hand_back(const nlohmann::json& value) {
  text = value.dump();
  return text.c_str();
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

int main() { return 0; }
