/*
 * Checks how a track's length is read from WAV and MP3 headers, and how sounds and music behave on
 * the recorder and device backends. Helpers build small silent files byte by byte, so the expected
 * lengths follow from simple arithmetic. The recorder fixture writes such files into a temporary
 * asset directory and moves loop time by hand, which lets a test step to just before and exactly
 * onto the end of a track. The device fixture builds on it with SDL's dummy driver, and the last
 * tests cover start-up when no sound device opens.
 */
#include "runtime/audio.h"

#include "runtime/clock.h"
#include "runtime/loop.h"
#include "runtime/timers.h"
#include "temp_dir.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>

namespace vx::rt {
namespace {

using test::TempDir;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// ---- Small audio files written by the tests --------------------------------------------------

void put32(std::string& out, std::uint32_t v) {
  // Least significant byte first, as RIFF wants it on whatever host: 1000 (0x3E8) becomes E8 03 00
  // 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v);
  out += static_cast<char>(v >> 8);
}

// 16-bit PCM; an optional LIST chunk before the data, as many editors write.
std::string wav(int rate, int channels, int frames, bool list_chunk = false) {
  // The format fields are gathered apart because the chunk's size is written ahead of them; body
  // is kept apart from out for the same reason.
  std::string fmt, body;
  put16(fmt, 1);
  put16(fmt, static_cast<std::uint16_t>(channels));
  put32(fmt, static_cast<std::uint32_t>(rate));
  // Bytes a second, then below it the bytes of one frame: 16000 and 2 for 8 kHz mono, 176400 and 4
  // for 44.1 kHz stereo.
  put32(fmt, static_cast<std::uint32_t>(rate * channels * 2));
  put16(fmt, static_cast<std::uint16_t>(channels * 2));
  put16(fmt, 16);
  body += "WAVEfmt ";
  put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  if (list_chunk) {
    body += "LIST";
    // The stated size leaves out the pad byte, so a reader that skips just 5 bytes lands on the
    // pad instead of the data chunk.
    put32(body, 5);
    body += "INFOx";
    body += '\0';  // pad byte of the odd-sized chunk
  }
  body += "data";
  // Two bytes a sample: 4000 mono frames make 8000 bytes, which last 500 ms at 16000 bytes a
  // second.
  put32(body, static_cast<std::uint32_t>(frames * channels * 2));
  body += std::string(static_cast<size_t>(frames * channels * 2), '\0');
  std::string out = "RIFF";
  // Counts what follows the size field, from "WAVE" on: 4 + 24 + 8 = 36 for a file without samples
  // or LIST chunk.
  put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

// MP3 frames with valid headers and silent (zero) payloads.
struct Mp3Format {
  unsigned char header[4];
  // The whole frame, its 4 header bytes included, so the next header starts exactly this far on.
  size_t frame_bytes;
  int samples_per_frame;
  int sample_rate;
};
// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 144 * 128000 / 44100 = 417 bytes a frame.
const Mp3Format mpeg1_128k = {{0xFF, 0xFB, 0x90, 0x00}, 417, 1152, 44100};
// MPEG-2 layer III, 64 kbit/s, 22.05 kHz, stereo: 72 * 64000 / 22050 = 208 bytes a frame.
const Mp3Format mpeg2_64k = {{0xFF, 0xF3, 0x80, 0x00}, 208, 576, 22050};

std::string mp3_frame(const Mp3Format& f) {
  std::string frame(f.frame_bytes, '\0');
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>(f.header[i]);
  return frame;
}

std::string mp3(const Mp3Format& f, int frames) {
  std::string out;
  for (int i = 0; i < frames; ++i) out += mp3_frame(f);
  return out;
}

// An ID3v2 tag of the given body size in front (sizes are 7 bits a byte).
std::string id3v2(size_t size) {
  std::string tag = "ID3";
  tag += '\x03';
  tag += '\0';
  tag += '\0';
  // Highest group first, the top bit of each byte clear: 1000 is 7 * 128 + 104, written as 00 00
  // 07 68. The 10 bytes of the tag's own header are not counted.
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((size >> shift) & 0x7F);
  return tag + std::string(size, '\0');
}

// A first frame holding an "Info" tag that counts the frames, as encoders write for CBR files.
std::string mp3_with_info_tag(const Mp3Format& f, std::uint32_t counted, int frames) {
  std::string first = mp3_frame(f);
  std::string tag = "Info";
  // The lowest flag bit says that a frame count follows. The explicit length keeps the leading
  // zero bytes, at which a plain C string would end.
  tag += std::string("\0\0\0\x01", 4);
  for (int shift = 24; shift >= 0; shift -= 8) tag += static_cast<char>(counted >> shift);
  // Overwrites payload instead of inserting, so the frame keeps its 417 bytes and the next header
  // stays where the frame length puts it.
  first.replace(4 + 32, tag.size(), tag);  // after MPEG-1 stereo side information
  return first + mp3(f, frames - 1);
}

// Length from the frame count alone: 100 MPEG-1 frames give 100 * 1000 * 1152 / 44100, about
// 2612.24 ms.
double ms_of(const Mp3Format& f, int frames) {
  return frames * 1000.0 * f.samples_per_frame / f.sample_rate;
}

// ---- Length from headers ---------------------------------------------------------------------

TEST(AudioFileLength, FromWavAndMp3Headers) {
  struct Case {
    const char* what;
    std::string content;
    std::optional<double> ms;
  };
  // The Info case counts 5000 frames but holds 10, so its expected length shows that the tag wins
  // over the frames present. In the cut-off case three header bytes follow 20 whole frames and add
  // nothing. A WAV without samples has a length, 0, while text and an empty file have none.
  const Case cases[] = {
      {"WAV mono 8 kHz", wav(8000, 1, 4000), 500.0},
      {"WAV stereo 44.1 kHz with a LIST chunk", wav(44100, 2, 44100 * 3, true), 3000.0},
      {"WAV without samples", wav(22050, 1, 0), 0.0},
      {"MP3 MPEG-1", mp3(mpeg1_128k, 100), ms_of(mpeg1_128k, 100)},
      {"MP3 MPEG-2", mp3(mpeg2_64k, 50), ms_of(mpeg2_64k, 50)},
      {"MP3 behind an ID3v2 tag", id3v2(1000) + mp3(mpeg1_128k, 40), ms_of(mpeg1_128k, 40)},
      {"MP3 with an Info frame count", mp3_with_info_tag(mpeg1_128k, 5000, 10),
       ms_of(mpeg1_128k, 5000)},
      {"MP3 with a cut-off last frame", mp3(mpeg1_128k, 20) + "\xFF\xFB\x90", ms_of(mpeg1_128k, 20)},
      {"not audio", "just some text, no frames", std::nullopt},
      {"empty", "", std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so the content is written out
    // before it is measured. Each case truncates the one before.
    std::ofstream(dir / "track", std::ios::binary) << c.content;
    std::optional<double> ms = audio_file_length_ms(dir / "track");
    ASSERT_EQ(ms.has_value(), c.ms.has_value());
    if (ms) {
      EXPECT_NEAR(*ms, *c.ms, 1e-6);
    }
  }
  EXPECT_EQ(audio_file_length_ms(dir / "absent.mp3"), std::nullopt);
}

// ---- Recorder backend ------------------------------------------------------------------------

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time is fixed before audio starts, so music begun at the top of a test starts at loop time 0
    // and its end can be computed.
    use_simulated_clock(1.7e9, 100);
    set_loop_time_ms(0);
    std::filesystem::create_directories(assets / "sounds");
    std::ofstream(assets / "sounds/1.wav", std::ios::binary) << wav(8000, 1, 800);
    std::ofstream(assets / "sounds/blast1.wav", std::ios::binary) << wav(8000, 1, 800);
    std::ofstream(assets / "sounds/music1.wav", std::ios::binary) << wav(8000, 1, 4000);  // 500 ms
    std::ofstream(assets / "sounds/music2.mp3", std::ios::binary) << mp3(mpeg1_128k, 100);
    init_audio(AudioBackend::recorder, assets.path());
  }
  void TearDown() override {
    // Completions capture locals of the test body by reference, so none may stay pending once the
    // body has returned.
    shutdown_audio();
    clear_timers();
  }
  // Moves loop time to ms, firing what is due and then what the timers posted.
  void run_until(double ms) {
    // Loop time moves first so that callbacks run at the new time. Posted work comes last, because
    // a timer may post a completion instead of calling it.
    set_loop_time_ms(ms);
    fire_due_timers(ms);
    run_posted();
  }
  TempDir assets;
};

TEST_F(Recorder, RecordsStartedSoundsInOrderUntilTaken) {
  SoundId shot = load_sound("sounds/1.wav");
  SoundId blast = load_sound("sounds/blast1.wav");
  EXPECT_EQ(audio_backend(), AudioBackend::recorder);
  EXPECT_TRUE(play_sound(shot));
  EXPECT_TRUE(play_sound(blast));
  EXPECT_TRUE(play_sound(shot));
  EXPECT_EQ(take_started_sounds(),
            (std::vector<std::string>{"sounds/1.wav", "sounds/blast1.wav", "sounds/1.wav"}));
  EXPECT_TRUE(take_started_sounds().empty());
}

TEST_F(Recorder, KeepsOnlyTheNewestStartsForADriverThatNeverAsks) {
  SoundId shot = load_sound("sounds/1.wav");
  SoundId blast = load_sound("sounds/blast1.wav");
  constexpr int played = 25000;  // more than an hour of a big fleet's shots
  // The whole || is the condition of the ?, so blast plays at i = 15001 and i = 25000 and shot
  // otherwise. Starts 15001 to 25000 are the newest 10,000, which puts a blast at both ends of the
  // kept list; a window shifted by one would show a shot at an end.
  for (int i = 1; i <= played; ++i) play_sound(i == played - 9999 || i == played ? blast : shot);
  std::vector<std::string> kept = take_started_sounds();
  ASSERT_EQ(kept.size(), 10000u);
  EXPECT_EQ(kept.front(), "sounds/blast1.wav") << "the oldest kept is the 10,000th from the end";
  EXPECT_EQ(kept[1], "sounds/1.wav");
  EXPECT_EQ(kept.back(), "sounds/blast1.wav");
}

TEST_F(Recorder, SoundIsLoadedOncePerPath) {
  SoundId first = load_sound("sounds/1.wav");
  EXPECT_NE(first, 0);
  EXPECT_EQ(load_sound("sounds/1.wav"), first);
  EXPECT_NE(load_sound("sounds/blast1.wav"), first);
}

TEST_F(Recorder, MissingSoundGivesOneConsoleLineAndPlaysNothing) {
  CaptureStderr();
  SoundId missing = load_sound("sounds/9.wav");
  SoundId again = load_sound("sounds/9.wav");
  std::string console = GetCapturedStderr();
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(again, 0);
  // Both loads fail with id 0, but the second adds no line: a missing path is reported once.
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
  EXPECT_NE(console.find("sounds/9.wav"), std::string::npos);
  EXPECT_FALSE(play_sound(missing));
  EXPECT_FALSE(play_sound(12345));
  EXPECT_TRUE(take_started_sounds().empty());
}

TEST_F(Recorder, MusicEndsAfterItsLengthOnLoopTime) {
  int ended = 0;
  ASSERT_TRUE(play_music("sounds/music1.wav", [&] { ++ended; }));
  EXPECT_EQ(take_started_sounds(), std::vector<std::string>{"sounds/music1.wav"});
  // 4000 frames at 8 kHz, counted from loop time 0: nothing at 499, the end exactly at 500.
  run_until(499);
  EXPECT_EQ(ended, 0);
  run_until(500);
  EXPECT_EQ(ended, 1);
  run_until(5000);
  EXPECT_EQ(ended, 1) << "a track ends once";
}

TEST_F(Recorder, Mp3MusicEndsAfterItsFrames) {
  int ended = 0;
  ASSERT_TRUE(play_music("sounds/music2.mp3", [&] { ++ended; }));
  double length = ms_of(mpeg1_128k, 100);
  run_until(length - 1);
  EXPECT_EQ(ended, 0);
  run_until(length);
  EXPECT_EQ(ended, 1);
}

TEST_F(Recorder, StoppedOrReplacedMusicNeverCompletes) {
  int first_ended = 0, second_ended = 0;
  ASSERT_TRUE(play_music("sounds/music1.wav", [&] { ++first_ended; }));
  run_until(100);
  stop_all_audio();
  // Well past 500, when the stopped track was due. Loop time stays at 2000, where the next track
  // starts.
  run_until(2000);
  EXPECT_EQ(first_ended, 0);

  ASSERT_TRUE(play_music("sounds/music1.wav", [&] { ++first_ended; }));  // due at 2500
  run_until(2200);
  ASSERT_TRUE(play_music("sounds/music2.mp3", [&] { ++second_ended; }));
  // Past 2500, when the replaced track was due, yet before the second one ends at 2200 + 2612.24,
  // about 4812 ms.
  run_until(2600);
  EXPECT_EQ(first_ended, 0);
  run_until(2200 + ms_of(mpeg1_128k, 100));
  EXPECT_EQ(second_ended, 1);
}

TEST_F(Recorder, MissingMusicIsNotStarted) {
  int ended = 0;
  CaptureStderr();
  EXPECT_FALSE(play_music("sounds/music3.mp3", [&] { ++ended; }));
  EXPECT_NE(GetCapturedStderr().find("sounds/music3.mp3"), std::string::npos);
  EXPECT_TRUE(take_started_sounds().empty());
  run_until(100000);
  EXPECT_EQ(ended, 0);
}

// ---- Device backend (SDL's dummy audio driver: a real mixer with no sound card) -------------

class Device : public Recorder {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver variable is set before SDL opens audio, which is when SDL reads it. The
    // recorder's set-up runs first for its files, then the second init_audio switches backend. If
    // the device does not open, the recorder takes its place, so the backend is asked afterwards.
    Recorder::SetUp();
    init_audio(AudioBackend::device, assets.path());
    if (audio_backend() != AudioBackend::device) GTEST_SKIP() << "SDL has no dummy audio driver";
  }
};

TEST_F(Device, PlaysWithoutRecording) {
  SoundId shot = load_sound("sounds/1.wav");
  ASSERT_NE(shot, 0);
  EXPECT_EQ(load_sound("sounds/1.wav"), shot);
  EXPECT_TRUE(play_sound(shot));
  EXPECT_EQ(load_sound("sounds/9.wav"), 0);
  EXPECT_TRUE(take_started_sounds().empty());
}

TEST_F(Device, StoppingTheMusicDoesNotCallItsCompletion) {
  // One counter serves both tracks: neither being replaced nor being stopped may raise it.
  int ended = 0;
  ASSERT_TRUE(play_music("sounds/music1.wav", [&] { ++ended; }));
  ASSERT_TRUE(play_music("sounds/music2.mp3", [&] { ++ended; }));  // replaces the first
  stop_all_audio();
  run_posted();  // the mixer's finished hook has posted by now; it must be ignored
  EXPECT_EQ(ended, 0);
}

TEST(AudioFallback, NoAudioDeviceFallsBackToSilence) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TempDir assets;
  std::filesystem::create_directories(assets / "sounds");
  std::ofstream(assets / "sounds/1.wav", std::ios::binary) << wav(8000, 1, 80);
  CaptureStderr();
  // SDL knows no driver of this name, so opening fails. The backend then reports itself as
  // recorder and play_sound still succeeds, so a caller goes on as usual.
  init_audio(AudioBackend::device, assets.path());
  EXPECT_NE(GetCapturedStderr(), "");
  EXPECT_EQ(audio_backend(), AudioBackend::recorder);
  EXPECT_TRUE(play_sound(load_sound("sounds/1.wav")));
  EXPECT_TRUE(take_started_sounds().empty()) << "only a recorder asked for keeps a list";
  shutdown_audio();
}

// Without a sound card ALSA itself would print eight lines before SDL gives up on it.
TEST(AudioFallback, NoSoundCardIsOneConsoleLine) {
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  TempDir assets;
  CaptureStderr();
  init_audio(AudioBackend::device, assets.path());
  std::string said = GetCapturedStderr();
  // Asked before shutdown_audio, while the backend is still the one that init_audio settled on.
  bool opened = audio_backend() == AudioBackend::device;
  shutdown_audio();
  if (opened) GTEST_SKIP() << "this machine has a sound card: " << said;
  EXPECT_TRUE(said.starts_with("audio: no sound device (")) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace vx::rt
