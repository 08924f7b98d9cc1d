// Shared by the flagship, panel, settings, orientation and rate-me tests: the game started on
// the simulated clock over an empty documents directory, with small stand-in pictures and
// sounds at every path these screens load, audio recorded, and helpers for touches and for the
// cards a tab's owner would make.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/support.h"
#include "runtime/assets.h"
#include "runtime/headless/headless.h"
#include "runtime/audio.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/settings.h"
#include "runtime/system.h"
#include "screen/bottom_panel.h"
#include "screen/flagship.h"
#include "screen/hud.h"
#include "screen/orientation.h"
#include "screen/rate_me.h"
#include "screen/settings.h"
#include "screen/side_buttons.h"

namespace vx::test {

inline constexpr double ship_image_w = 100, ship_image_h = 200;

// An opaque picture of the given size; the image loader knows a BMP by its content.
inline void write_picture(const std::string& path, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xff808080);
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

// A WAV header and silence lasting `ms` at 1000 bytes a second; its length is what the recorder
// reads to end a music track.
inline void write_sound(const std::string& path, int ms) {
  auto u32 = [](std::string& out, unsigned v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  unsigned data = static_cast<unsigned>(ms);
  std::string wav = "RIFF";
  u32(wav, 36 + data);
  wav += "WAVEfmt ";
  u32(wav, 16);
  u16(wav, 1);     // PCM
  u16(wav, 1);     // mono
  u32(wav, 1000);  // samples a second
  u32(wav, 1000);  // bytes a second
  u16(wav, 1);
  u16(wav, 8);
  wav += "data";
  u32(wav, data);
  wav += std::string(data, '\x80');
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << wav;
}

class ScreenTest : public GameTest {
 protected:
  static constexpr int music_ms = 60000;

  void SetUp() override {
    GameTest::SetUp();
    write_assets();
    ready_assets_and_audio();
  }
  // The seeded random numbers, the stand-in assets and the recording audio of every screen test.
  void ready_assets_and_audio() {
    rt::seed_random(7);
    rt::set_asset_root(assets.path());
    rt::init_audio(rt::AudioBackend::recorder, assets.path());
  }
  void TearDown() override {
    rt::shutdown_audio();
    GameTest::TearDown();
  }

  std::string asset(const std::string& relative) const { return assets.path() + "/" + relative; }

  void write_assets() {
    for (int i = 1; i <= 41; ++i)
      for (const char* set : {"", "2", "3", "_NY"})
        write_picture(asset(std::string("images/ships") + set + "/" + std::to_string(i) + ".png"), ship_image_w, ship_image_h);
    for (int i : {1001, 1002}) write_picture(asset("images/ships/" + std::to_string(i) + ".png"), ship_image_w, ship_image_h);
    for (int i = 1; i <= 6; ++i) write_picture(asset("images/deships/" + std::to_string(i) + ".png"), 80, 80);
    for (int i = 1; i <= 8; ++i) {
      write_picture(asset("images/ships/part-" + std::to_string(i) + ".png"), 40, 40);
      write_picture(asset("images/ships_NY/part-" + std::to_string(i) + ".png"), 40, 40);
    }
    for (const char* name : {"laser", "spark", "shot", "shot2", "shot3", "sound1", "sound2", "battery", "fb", "vk",
                             "chat", "hide", "ship", "planet", "laboratory", "craft", "clan", "settings"})
      write_picture(asset(std::string("images/") + name + ".png"), 64, 64);
    for (int level = 1; level <= 5; ++level) write_picture(asset("images/bg-" + std::to_string(level) + ".jpg"), 100, 200);
    for (int i = 1; i <= 7; ++i) write_sound(asset("sounds/" + std::to_string(i) + ".wav"), 100);
    for (int i = 1; i <= 4; ++i) write_sound(asset("sounds/blast" + std::to_string(i) + ".wav"), 100);
    for (int i = 1; i <= 3; ++i) write_sound(asset("sounds/music" + std::to_string(i) + ".mp3"), music_ms);
  }

  // The sounds and music started since the last call.
  std::vector<std::string> sounds() { return rt::take_started_sounds(); }

  // A finger that goes down and, one frame later, up at the same point.
  void tap_at(double x, double y, int id = 1) {
    rt::dispatch_touch(rt::Phase::began, x, y, id);
    advance(rt::frame_ms);
    rt::dispatch_touch(rt::Phase::ended, x, y, id);
  }
  void tap(const rt::Obj& obj, int id = 1) {
    rt::Point c = centre(obj);
    tap_at(c.x, c.y, id);
  }
  static rt::Point centre(const rt::Obj& obj) {
    rt::Bounds b = rt::content_bounds(*obj);
    return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
  }

  // Starts the game and lets the layout pass and the first flagship picture settle.
  void start_and_settle() {
    start_game();
    advance(2000);
    sounds();
  }

  // Cards as a tab's owner would make them: a named box in the next slot at the strip's edge.
  void use_test_cards() {
    auto card = [](const char* kind) {
      return [kind](int key, int) {
        double w = rt::screen_width() / 2.1, h = 0.25 * rt::visible_height();
        double x = next_card_slot(w);
        bool top = is_top_window(open_tab) || std::string(kind) == "clan" || std::string(kind) == "web";
        double y = top ? h / 2 : rt::visible_height() - h / 2;
        rt::Obj box = rt::new_rect(x, y, w, h, bottom_panel);
        box->name = std::string(kind) + "/" + std::to_string(key);
      };
    };
    set_card_maker(CardKind::ship, card("ship"));
    set_card_maker(CardKind::planet, card("planet"));
    set_card_maker(CardKind::lab, card("lab"));
    set_card_maker(CardKind::star, card("star"));
    set_card_maker(CardKind::clan, card("clan"));
    set_card_maker(CardKind::web, card("web"));
  }

  // The names of the cards now in the strip, in slot order.
  static std::vector<std::string> card_names() {
    std::vector<std::string> names;
    if (rt::exists(bottom_panel))
      for (const rt::Obj& card : bottom_panel->children()) names.push_back(card->name);
    return names;
  }

  TempDir assets;
};

}  // namespace vx::test
