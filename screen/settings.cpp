// Sound, music and battery economy, the sounds of the game and the music player. See settings.h.
#include "screen/settings.h"

#include <array>
#include <optional>

#include "core/core.h"
#include "runtime/clock.h"
#include "runtime/random.h"

namespace vx {

namespace {

constexpr double gate_s = 0.3;

// The process-clock time of the last start each gate let through; none before the first.
std::array<std::optional<double>, 2> last_passed;

std::optional<double>& last_passed_by(AudioGate gate) {
  return last_passed[gate == AudioGate::music ? 0 : 1];
}

// The music's very first start at start-up is the only one that skips the gate.
void start_track(int track, bool gated) {
  if (!main.musicOn) return;
  if (gated && !pass_gate(AudioGate::music)) return;
  rt::play_music("sounds/music" + number_text(track) + ".mp3", [] { play_music(rt::random_int(3)); });
}

}  // namespace

bool pass_gate(AudioGate gate) {
  std::optional<double>& last = last_passed_by(gate);
  double now = rt::process_seconds();
  if (last && now < *last) last = now;  // a clock that went back restarts the gate
  if (last && now - *last <= gate_s) return false;
  last = now;
  return true;
}

void play_sound_through(AudioGate gate, rt::SoundId sound) {
  if (main.soundOn && pass_gate(gate)) rt::play_sound(sound);
}

void play_music(int track) { start_track(track, true); }

void reset_audio_gates() { last_passed = {}; }

void load_sounds_and_start_music() {
  reset_audio_gates();
  for (size_t i = 0; i < main.sounds.collection.size(); ++i)
    main.sounds.collection[i] = rt::load_sound("sounds/" + std::to_string(i + 1) + ".wav");
  for (size_t i = 0; i < main.sounds.blast.size(); ++i)
    main.sounds.blast[i] = rt::load_sound("sounds/blast" + std::to_string(i + 1) + ".wav");
  start_track(rt::random_int(3), false);
}

void toggle_sound() {
  main.soundOn = !main.soundOn;
  saveFlag(&Main::soundOn);
}

void toggle_music() {
  main.musicOn = !main.musicOn;
  saveFlag(&Main::musicOn);
  rt::stop_all_audio();
  if (main.musicOn) play_music(rt::random_int(3));
}

void toggle_battery_economy() {
  main.lowgraphic = !main.lowgraphic;
  if (main.lowgraphic) {
    show_add_string(selectLang({"Экономия батареи\nвключена", "Battery economy\nenabled  "}), 5000);
  } else {
    show_add_string(selectLang({"Экономия батареи\nвыключена", "Battery economy\ndisabled  "}), 5000);
  }
  saveFlag(&Main::lowgraphic);
}

}  // namespace vx
