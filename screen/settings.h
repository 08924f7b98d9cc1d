// The settings of the right-hand column and the game's audio: sound, music and battery economy,
// the sounds loaded at start-up, the music player and the two audio gates.
//
// Owns `main.sounds`, the save keys "soundOn", "musicOn" and "lowgraphic" (written by the
// toggles) and the gates' last passed starts. Every start of a sound but the music's very first
// goes through a gate: the music gate (music and explosions) or the effects gate (shots and
// fleet blasts). A gate lets a start through only 0.3 s after the last one it let through; a
// start it refuses is dropped, not delayed.
#pragma once

#include "runtime/audio.h"

namespace vx {

enum class AudioGate { music, effects };

// True when the gate lets a start through now; it then records the time.
bool pass_gate(AudioGate gate);
// Plays a sound through a gate while sound is on (`main.soundOn`).
void play_sound_through(AudioGate gate, rt::SoundId sound);
// Track n (1..3) when music is on; at its end a random track follows through the music gate.
void play_music(int track);

// Start-up: the shot and blast sounds, then the first music track (not gated).
void load_sounds_and_start_music();
// Both gates open again.
void reset_audio_gates();

// The toggles of the sound, music and battery economy buttons, with their documents.
void toggle_sound();
void toggle_music();
void toggle_battery_economy();

}  // namespace vx
