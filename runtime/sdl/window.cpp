// The window backend: an SDL2 window at 30 frames per second on the real clock. Mouse and
// fingers become touches, key presses text input and (on a desktop) tilt, window and app
// lifecycle events suspend and resume, and the window's shape the orientation.
//
// A frame in which nothing on the screen changed is not drawn or presented; otherwise the own
// rasteriser redraws the changed rectangles straight into the window's surface and presents
// those, or the GPU redraws the frame (renderer_choice.h says which). Closing the window,
// SIGINT, SIGTERM and SIGHUP (the terminal closed) all end the game the same way: the app goes
// to the background, so the game saves, and then shuts down. SIGUSR1 prints the frame counts.
#include <SDL.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/audio.h"
#include "runtime/assets.h"
#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/device.h"
#include "runtime/frame.h"
#include "runtime/options.h"
#include "runtime/render.h"
#include "runtime/sdl/renderer_choice.h"
#include "runtime/touch.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

constexpr double tilt_step = 0.1;     // g per arrow key press
constexpr int first_finger_id = 2;    // 1 is the mouse

struct FrameCounts {
  long long run = 0;      // frames of the loop
  long long drawn = 0;    // frames that drew and presented something
  long long pixels = 0;   // pixels they redrew
};

struct Window {
  SDL_Window* window = nullptr;
  bool soft = true;                  // the own rasteriser draws
  SDL_Renderer* renderer = nullptr;  // the GPU's; or, soft, the presenter of a window with no surface
  SDL_Texture* frame = nullptr;      // soft with a renderer: the frame, uploaded
  FrameCounts counts;
  SDL_Sensor* accelerometer = nullptr;
  std::unordered_map<SDL_FingerID, int> fingers;
  int next_finger = first_finger_id;
  bool mouse_down = false;
  double tilt_x = 0, tilt_y = 0;
  bool text_input = false;
  bool quit = false;
};

// ---- Signals -----------------------------------------------------------------------------------
// SDL turns SIGINT and SIGTERM into a quit event itself.

volatile sig_atomic_t hangup = 0;
volatile sig_atomic_t counts_asked = 0;

void on_hangup(int) { hangup = 1; }
void on_counts_asked(int) { counts_asked = 1; }

// A signal someone chose to ignore (nohup) stays ignored.
void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction now {};
  if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction with {};
  with.sa_handler = handler;
  sigemptyset(&with.sa_mask);
  sigaction(sig, &with, nullptr);
}

void print_counts(const FrameCounts& c) {
  console("frames: " + std::to_string(c.run) + " run, " + std::to_string(c.drawn) + " drawn, " +
          std::to_string(c.pixels) + " pixels redrawn");
}

// ---- Input -------------------------------------------------------------------------------------

void on_mouse(const SDL_Event& e, Window& w) {
  if (e.type == SDL_MOUSEMOTION) {
    if (e.motion.which != SDL_TOUCH_MOUSEID && w.mouse_down) dispatch_touch(Phase::moved, e.motion.x, e.motion.y, 1);
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  w.mouse_down = e.type == SDL_MOUSEBUTTONDOWN;
  dispatch_touch(w.mouse_down ? Phase::began : Phase::ended, e.button.x, e.button.y, 1);
}

void on_finger(const SDL_Event& e, Window& w) {
  double x = e.tfinger.x * screen_width(), y = e.tfinger.y * screen_height();
  if (e.type == SDL_FINGERDOWN) {
    int id = w.next_finger++;
    w.fingers[e.tfinger.fingerId] = id;
    dispatch_touch(Phase::began, x, y, id);
    return;
  }
  auto it = w.fingers.find(e.tfinger.fingerId);
  if (it == w.fingers.end()) return;
  int id = it->second;
  if (e.type == SDL_FINGERUP) w.fingers.erase(it);
  dispatch_touch(e.type == SDL_FINGERUP ? Phase::ended : Phase::moved, x, y, id);
}

void on_key(const SDL_Event& e, Window& w) {
  SDL_Keycode key = e.key.keysym.sym;
  if (keyboard_focus()) {
    if (key == SDLK_BACKSPACE) keyboard_backspace();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) keyboard_return();
    return;
  }
  // A desktop has no accelerometer: the arrow keys tilt it a little per press.
  if (key == SDLK_LEFT) w.tilt_x -= tilt_step;
  if (key == SDLK_RIGHT) w.tilt_x += tilt_step;
  if (key == SDLK_UP) w.tilt_y += tilt_step;
  if (key == SDLK_DOWN) w.tilt_y -= tilt_step;
}

// ---- Screen and lifecycle ----------------------------------------------------------------------

void on_resized(int width, int height) {
  bool was_landscape = screen_width() > screen_height();
  set_screen_size(width, height);
  bool landscape = width > height;
  if (landscape != was_landscape) emit_orientation(landscape ? "landscapeLeft" : "portrait");
}

const char* orientation_name(int sdl_orientation) {
  switch (sdl_orientation) {
    case SDL_ORIENTATION_LANDSCAPE: return "landscapeLeft";
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return "landscapeRight";
    case SDL_ORIENTATION_PORTRAIT: return "portrait";
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return "portraitUpsideDown";
    default: return nullptr;
  }
}

void on_window_event(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      on_resized(e.window.data1, e.window.data2);
      forget_drawn_frame();
      break;
    case SDL_WINDOWEVENT_EXPOSED: forget_drawn_frame(); break;  // what the window showed is lost
    case SDL_WINDOWEVENT_MINIMIZED: emit_suspend(); break;
    case SDL_WINDOWEVENT_RESTORED: emit_resume(); break;
    default: break;
  }
}

void handle(const SDL_Event& e, Window& w) {
  switch (e.type) {
    case SDL_QUIT: w.quit = true; break;
    case SDL_WINDOWEVENT: on_window_event(e); break;
    case SDL_APP_WILLENTERBACKGROUND: emit_suspend(); break;
    case SDL_APP_DIDENTERFOREGROUND: emit_resume(); break;
    case SDL_DISPLAYEVENT:
      if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION)
        if (const char* name = orientation_name(e.display.data1)) emit_orientation(name);
      break;
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: on_mouse(e, w); break;
    case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: on_finger(e, w); break;
    case SDL_TEXTINPUT: keyboard_text(e.text.text); break;
    case SDL_KEYDOWN: on_key(e, w); break;
    default: break;
  }
}

// One accelerometer sample a frame: the sensor's where there is one (m/s^2 to g), else the
// arrow keys' tilt.
void sample_accelerometer(Window& w) {
  float data[3] = {0, 0, 0};
  if (w.accelerometer && SDL_SensorGetData(w.accelerometer, data, 3) == 0)
    emit_accelerometer(data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY);
  else
    emit_accelerometer(w.tilt_x, w.tilt_y, -1);
}

// The on-screen keyboard (or IME) follows the text field that has the keyboard.
void sync_text_input(Window& w) {
  bool want = keyboard_focus() != nullptr;
  if (want == w.text_input) return;
  w.text_input = want;
  if (want) SDL_StartTextInput();
  else SDL_StopTextInput();
}

SDL_Sensor* open_accelerometer() {
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return SDL_SensorOpen(i);
  return nullptr;
}

// The GPU's renderer, or none (with SDL's reason) when it has no accelerated one.
SDL_Renderer* open_gpu(SDL_Window* window, std::string& why_not) {
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  SDL_RendererInfo info;
  if (r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) return r;
  why_not = r ? "SDL gave no accelerated renderer" : SDL_GetError();
  if (r) SDL_DestroyRenderer(r);
  return nullptr;
}

// The soft path presents through the window's surface; SDL would otherwise back that surface
// with a GL texture, the very cost the soft path is there to avoid. Only a window that has no
// surface of its own gets a renderer to upload the frame through.
void open_soft(Window& w) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(w.window)) return;
  w.renderer = SDL_CreateRenderer(w.window, -1, 0);
}

std::string renderer_line(const Window& w, const RendererChoice& choice) {
  if (!w.soft) {
    SDL_RendererInfo info;
    std::string name = SDL_GetRendererInfo(w.renderer, &info) == 0 ? info.name : "?";
    return "renderer: GPU through " + name + " (" + choice.reason + ")";
  }
  std::string how = w.renderer ? "own rasteriser, uploaded through SDL's renderer" : "own rasteriser";
  return "renderer: " + how + " (" + choice.reason + ")";
}

bool open_window(Window& w, const RunOptions& o, RendererChoice choice) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR) != 0) {
    std::fprintf(stderr, "vexilon: no display is available (%s); try --headless\n", SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  w.window = SDL_CreateWindow("Vexilon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(o.width),
                              static_cast<int>(o.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    std::fprintf(stderr, "vexilon: the window cannot open: %s\n", SDL_GetError());
    return false;
  }
  w.soft = choice.soft;
  std::string why_not;
  if (!w.soft && !(w.renderer = open_gpu(w.window, why_not))) {
    w.soft = true;
    choice.reason = "no GPU renderer: " + why_not;
  }
  if (w.soft) open_soft(w);
  if (w.soft && !w.renderer && !SDL_GetWindowSurface(w.window)) {
    std::fprintf(stderr, "vexilon: the window cannot be drawn on: %s\n", SDL_GetError());
    return false;
  }
  console(renderer_line(w, choice));
  w.accelerometer = open_accelerometer();
  SDL_StopTextInput();
  return true;
}

void close_window(Window& w) {
  release_renderer();
  forget_drawn_frame();
  if (w.frame) SDL_DestroyTexture(w.frame);
  if (w.accelerometer) SDL_SensorClose(w.accelerometer);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  SDL_Quit();
}

void match_drawable_scale(Window& w) {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
  if (screen_width() > 0 && screen_height() > 0)
    SDL_RenderSetScale(w.renderer, static_cast<float>(pw / screen_width()), static_cast<float>(ph / screen_height()));
}

long long pixels_in(const std::vector<SDL_Rect>& rects) {
  long long n = 0;
  for (const SDL_Rect& r : rects) n += static_cast<long long>(r.w) * r.h;
  return n;
}

// A window surface the own rasteriser can draw on as it is: the screen's size, 32-bit RGB.
bool drawable_directly(const SDL_Surface* s) {
  return s && s->w == static_cast<int>(std::lround(screen_width())) && s->h == static_cast<int>(std::lround(screen_height())) &&
         (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// Through the renderer: the changed rectangles of the off-screen frame uploaded, then shown.
std::vector<SDL_Rect> upload_soft(Window& w) {
  SDL_Surface* s = software_surface();
  std::vector<SDL_Rect> changed = s ? render_changes_to(s) : std::vector<SDL_Rect>{};
  if (changed.empty()) return changed;
  int tw = 0, th = 0;
  if (w.frame) SDL_QueryTexture(w.frame, nullptr, nullptr, &tw, &th);
  if (!w.frame || tw != s->w || th != s->h) {
    if (w.frame) SDL_DestroyTexture(w.frame);
    w.frame = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    changed.assign(1, SDL_Rect{0, 0, s->w, s->h});
  }
  if (!w.frame) return {};
  for (const SDL_Rect& r : changed)
    SDL_UpdateTexture(w.frame, &r, static_cast<Uint8*>(s->pixels) + r.y * s->pitch + r.x * 4, s->pitch);
  SDL_RenderCopy(w.renderer, w.frame, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
  return changed;
}

// Into the window's surface: straight when it fits, else through the off-screen frame, converted
// (and scaled) whole.
std::vector<SDL_Rect> present_soft(Window& w) {
  if (w.renderer) return upload_soft(w);
  SDL_Surface* window_surface = SDL_GetWindowSurface(w.window);
  if (!window_surface) return {};
  std::vector<SDL_Rect> changed;
  if (drawable_directly(window_surface)) {
    changed = render_changes_to(window_surface);
  } else if (SDL_Surface* s = software_surface()) {
    changed = render_changes_to(s);
    if (changed.empty()) return changed;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(s, nullptr, window_surface, nullptr);
    changed.assign(1, SDL_Rect{0, 0, window_surface->w, window_surface->h});
  }
  if (!changed.empty()) SDL_UpdateWindowSurfaceRects(w.window, changed.data(), static_cast<int>(changed.size()));
  return changed;
}

void draw(Window& w) {
  std::vector<SDL_Rect> changed;
  if (w.soft) {
    changed = present_soft(w);
  } else {
    match_drawable_scale(w);
    if (render_frame_if_changed(w.renderer)) {
      SDL_RenderPresent(w.renderer);
      changed.assign(1, SDL_Rect{0, 0, static_cast<int>(screen_width()), static_cast<int>(screen_height())});
    }
  }
  if (changed.empty()) return;
  ++w.counts.drawn;
  w.counts.pixels += pixels_in(changed);
}

// The game goes to the background before it ends, as on a phone, so it saves what it has.
void end_game() {
  if (!is_suspended()) emit_suspend();
}

void run_loop(Window& w) {
  Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 next = SDL_GetPerformanceCounter();
  const Uint64 step = static_cast<Uint64>(frequency * frame_ms / 1000.0);
  while (!w.quit) {
    for (SDL_Event e; SDL_PollEvent(&e);) handle(e, w);
    if (hangup) w.quit = true;
    if (counts_asked) {
      counts_asked = 0;
      print_counts(w.counts);
    }
    sync_text_input(w);
    sample_accelerometer(w);
    sync_loop_time_to_real();
    run_frame(now_ms());
    draw(w);
    ++w.counts.run;
    next += step;
    Uint64 now = SDL_GetPerformanceCounter();
    if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
    else next = now;  // late: do not try to catch up with a burst of frames
  }
}

}  // namespace

int run_window(int argc, char** argv, StartupFn startup) {
  RunOptions options;
  std::string error = parse_options(args_of(argc, argv), options);
  if (!error.empty()) {
    std::fprintf(stderr, "vexilon: %s\n%s", error.c_str(), usage());
    return 2;
  }
  RendererChoice choice = choose_renderer(options.renderer);  // before this process opens the display
  catch_signal(SIGHUP, on_hangup);
  catch_signal(SIGUSR1, on_counts_asked);
  Window w;
  if (!open_window(w, options, choice)) {
    close_window(w);
    return 1;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(w.window, &width, &height);
  options.width = width;
  options.height = height;
  detect_system_info();
  error = apply_service_options(options);
  if (!error.empty()) {
    std::fprintf(stderr, "vexilon: %s\n", error.c_str());
    close_window(w);
    return 1;
  }
  if (options.wall_clock || options.day_of_year)
    std::fprintf(stderr, "vexilon: --wall-clock and --date only apply with --headless\n");
  init_audio(AudioBackend::device, asset_root());
  set_url_opener([](const std::string& address) { SDL_OpenURL(address.c_str()); });
  sync_loop_time_to_real();
  run_startup_once(startup);
  run_loop(w);
  end_game();
  shutdown_audio();
  shutdown_runtime();
  close_window(w);
  return 0;
}

}  // namespace vx::rt
