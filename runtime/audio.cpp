// Owns the audio backend, the sound cache, the current music track and the recorder's list.
#include "runtime/audio.h"

#include "runtime/console.h"
#include "runtime/loop.h"
#include "runtime/timers.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <unordered_map>

namespace vx::rt {
namespace {

constexpr int mixer_channels = 16;
// The recorder keeps the newest paths only: a driver that never asks must not grow for ever (a
// fleet starts some 20,000 sounds a simulated hour).
constexpr size_t recorded_sounds_kept = 10000;

struct Sound {
  std::string path;            // as the game gave it
  Mix_Chunk* chunk = nullptr;  // device backend only
};

struct Audio {
  AudioBackend backend = AudioBackend::recorder;
  bool recording = false;  // only a recorder asked for records; a fallback would grow for ever
  std::string root;        // asset root the game's paths are relative to
  std::vector<Sound> sounds;                         // SoundId = index + 1
  std::unordered_map<std::string, SoundId> by_path;  // missing files too, as 0
  std::deque<std::string> started;
  Mix_Music* music = nullptr;
  std::function<void()> on_complete;
  std::uint64_t music_generation = 0;  // moves on at every start and stop
  TimerId music_timer = 0;             // recorder: ends the track on loop time
};

Audio& audio() {
  static Audio a;
  return a;
}

// The generation of the track SDL_mixer is playing, read by its hook on the audio thread.
std::atomic<std::uint64_t> playing_generation{0};

std::string file_of(const std::string& path) {
  if (path.starts_with('/') || audio().root.empty()) return path;
  return audio().root + "/" + path;
}

bool readable_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Event thread: a track ended by itself. Stale ends (stopped or replaced tracks) are ignored.
void music_ended(std::uint64_t generation) {
  Audio& a = audio();
  if (generation == 0 || generation != a.music_generation || !a.on_complete) return;
  std::function<void()> done = std::move(a.on_complete);
  a.on_complete = nullptr;
  a.music_timer = 0;
  done();
}

// Audio thread (or inside Mix_HaltMusic): may not call SDL_mixer, so it only posts.
void mixer_music_finished() {
  std::uint64_t generation = playing_generation.load();
  post([generation] { music_ended(generation); });
}

void stop_music() {
  Audio& a = audio();
  ++a.music_generation;
  playing_generation = 0;
  a.on_complete = nullptr;
  if (a.music_timer) cancel(a.music_timer);
  a.music_timer = 0;
  if (a.music) {
    Mix_HaltMusic();
    Mix_FreeMusic(a.music);
    a.music = nullptr;
  }
}

void record_start(const std::string& path) {
  Audio& a = audio();
  if (!a.recording) return;
  a.started.push_back(path);
  if (a.started.size() > recorded_sounds_kept) a.started.pop_front();
}

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes a screenful of its own errors to stderr when there is no sound card; what went
// wrong reaches the console anyway, in one line, through SDL_GetError. SDL loads the same
// library later, so the handler set here is the one it uses.
void silence_alsa_messages() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(ignore_alsa_message);
}

bool open_mixer() {
  silence_alsa_messages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(mixer_channels);
  Mix_HookMusicFinished(mixer_music_finished);
  return true;
}

void close_mixer() {
  Mix_HookMusicFinished(nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundId add_sound(const std::string& path, Mix_Chunk* chunk) {
  Audio& a = audio();
  a.sounds.push_back({path, chunk});
  return static_cast<SoundId>(a.sounds.size());
}

SoundId open_sound(const std::string& path) {
  std::string file = file_of(path);
  if (audio().backend == AudioBackend::recorder) {
    if (readable_file(file)) return add_sound(path, nullptr);
    console("audio: missing sound " + path);
    return 0;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (chunk) return add_sound(path, chunk);
  console("audio: cannot load sound " + path + ": " + Mix_GetError());
  return 0;
}

bool start_device_music(const std::string& file, const std::string& path) {
  Audio& a = audio();
  a.music = Mix_LoadMUS(file.c_str());
  if (!a.music) {
    console("audio: cannot load music " + path + ": " + Mix_GetError());
    return false;
  }
  playing_generation = a.music_generation;
  if (Mix_PlayMusic(a.music, 1) == 0) return true;
  console("audio: cannot play music " + path + ": " + Mix_GetError());
  stop_music();
  return false;
}

bool start_recorded_music(const std::string& file, const std::string& path) {
  Audio& a = audio();
  if (!readable_file(file)) {
    console("audio: missing music " + path);
    return false;
  }
  record_start(path);
  if (std::optional<double> length = audio_file_length_ms(file)) {
    std::uint64_t generation = a.music_generation;
    a.music_timer = after(*length, [generation] { music_ended(generation); });
  }
  return true;
}

}  // namespace

void init_audio(AudioBackend backend, const std::string& asset_root) {
  shutdown_audio();
  Audio& a = audio();
  a.root = asset_root;
  a.recording = backend == AudioBackend::recorder;
  a.backend = backend;
  if (backend != AudioBackend::device) return;
  if (open_mixer()) {
    console(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver());
  } else {
    console(std::string("audio: no sound device (") + SDL_GetError() + "); playing nothing");
    a.backend = AudioBackend::recorder;
  }
}

void shutdown_audio() {
  stop_all_audio();
  Audio& a = audio();
  for (Sound& s : a.sounds) Mix_FreeChunk(s.chunk);
  if (a.backend == AudioBackend::device) close_mixer();
  std::uint64_t generation = a.music_generation;
  a = Audio{};
  a.music_generation = generation;  // answers of the closed backend stay stale
}

AudioBackend audio_backend() { return audio().backend; }

SoundId load_sound(const std::string& path) {
  Audio& a = audio();
  auto known = a.by_path.find(path);
  if (known != a.by_path.end()) return known->second;
  SoundId id = open_sound(path);
  a.by_path[path] = id;
  return id;
}

bool play_sound(SoundId sound) {
  Audio& a = audio();
  if (sound < 1 || sound > static_cast<SoundId>(a.sounds.size())) return false;
  const Sound& s = a.sounds[sound - 1];
  if (a.backend == AudioBackend::device) return Mix_PlayChannel(-1, s.chunk, 0) >= 0;
  record_start(s.path);
  return true;
}

bool play_music(const std::string& path, std::function<void()> on_complete) {
  stop_music();
  Audio& a = audio();
  a.on_complete = std::move(on_complete);
  std::string file = file_of(path);
  bool started = a.backend == AudioBackend::device ? start_device_music(file, path)
                                                   : start_recorded_music(file, path);
  if (!started) a.on_complete = nullptr;
  return started;
}

void stop_all_audio() {
  if (audio().backend == AudioBackend::device) Mix_HaltChannel(-1);
  stop_music();
}

std::vector<std::string> take_started_sounds() {
  std::deque<std::string> started;
  started.swap(audio().started);
  return {std::make_move_iterator(started.begin()), std::make_move_iterator(started.end())};
}

}  // namespace vx::rt
