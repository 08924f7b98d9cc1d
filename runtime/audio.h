// Audio: short sounds loaded once and played, one streamed music track with a completion
// callback, stop all.
//
// Design decisions:
// - Two backends chosen by init_audio. The device backend plays through SDL2_mixer. The
//   recorder backend (headless) plays nothing and records the path of every sound and music
//   file started, for the driver's `sounds` command. A window without an audio device falls
//   back to the recorder without its list (nobody would ever take it).
// - Paths are the game's own ("sounds/1.wav"), resolved against the asset root given to
//   init_audio (absolute paths are used as they are); the recorder reports them as the game
//   gave them.
// - Sounds are cached by path: loading a path again returns the same handle. A missing or
//   unreadable file gives one console line and the handle 0, which plays nothing.
// - The music completion runs on the event thread (posted) when the track has played to its
//   end; stopping or replacing a track does not call it. The recorder calls it after the track's
//   length on loop time, read from the WAV or MP3 headers; a track whose length cannot be read
//   never ends there.
// - The device backend says in one console line which driver plays, or that none could open
//   (then without the screenful ALSA would print on a machine with no sound card).
// - Call everything from the event thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::rt {

enum class AudioBackend { device, recorder };

using SoundId = int;  // 0 is no sound

// Selects the backend; the device backend falls back to a silent recorder (one console line)
// when no audio device opens. Loaded sounds of a previous backend are dropped.
void init_audio(AudioBackend backend, const std::string& asset_root);
void shutdown_audio();
AudioBackend audio_backend();

SoundId load_sound(const std::string& path);
// Starts a loaded sound once; false when nothing started (handle 0, no free channel).
bool play_sound(SoundId sound);
// Streams a music file once, replacing the current track; false when the file cannot be opened.
bool play_music(const std::string& path, std::function<void()> on_complete);
// Stops every sound and the music (whose completion is then never called).
void stop_all_audio();

// Recorder: the paths of sounds and music started since the last call, in starting order; at
// most the newest 10,000 of them.
std::vector<std::string> take_started_sounds();

// Playing length of a WAV or MP3 file from its headers, in ms; no value when it cannot be read.
std::optional<double> audio_file_length_ms(const std::string& file);

}  // namespace vx::rt
