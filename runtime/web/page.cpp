// The browser backend: the page's canvas is the window. In the browser build it stands in for
// both backends of backend.h: run_window plays on the real clock, run_headless (the page opened
// with ?headless) runs the headless driver on the simulated clock, its commands arriving
// through the page's vexilon.driver(line) instead of stdin.
//
// Frames follow the browser's animation frames, thinned to 30 a second. Each frame the own
// rasteriser redraws what changed into the off-screen surface and the changed rectangles go to
// the canvas (WebGL 2 when the browser has it, else a 2D context). Pointer events (mouse,
// fingers, pens) become touches; the page's size becomes the screen's, turning the game between
// portrait and landscape as a window does; a hidden text input brings up the phone's keyboard
// for the text field that has the keyboard; device orientation becomes accelerometer samples;
// a hidden page is a suspended app. Audio starts on the first touch, as browsers require.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/backend.h"
#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/device.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/headless/headless.h"
#include "runtime/options.h"
#include "runtime/render.h"
#include "runtime/touch.h"
#include "runtime/ui.h"
#include "runtime/web/web.h"

extern "C" void vx_web_link_sdl_helpers();  // library.js

namespace vx::rt {
namespace {

// A frame is due when its time has come within this much; animation frames arrive at the
// display's rate (usually 60 Hz) with jitter, and waiting for the next one would drop to 20 fps.
constexpr double frame_slack_ms = 4;
constexpr double tilt_step = 0.1;  // g per arrow key press on a desktop

struct Page {
  bool driver = false;      // run_headless: frames run only when the driver advances
  long long frames = 0;     // game frames run on the real clock
  bool first_frame_marked = false;
  double next_frame = 0;    // animation-frame time of the next game frame
  bool measuring = false;   // frames go to the performance timeline
  bool text_input = false;  // the hidden input has the focus
  double tilt_x = 0, tilt_y = 0;
  bool tilt_sensor = false;  // device orientation arrived: the keys no longer tilt
  double gx = 0, gy = 0, gz = -1;
};

Page& page() {
  static Page p;
  return p;
}

// ---- The canvas --------------------------------------------------------------------------------

// Uploads the changed rectangles of an XRGB8888 frame and shows the whole of it.
EM_JS(void, js_present, (const void* pixels, int pitch, int width, int height, const int* rects, int count), {
  var p = Module.vexilonPresenter || (Module.vexilonPresenter = vexilonMakePresenter(Module.canvas));
  p.present(pixels, pitch, width, height, rects, count);
});

EM_JS(void, js_install_presenter, (), {
  // The frame is BGRA in memory; WebGL swaps the channels in its shader, the 2D path in a loop.
  globalThis.vexilonMakePresenter = function(canvas) {
    var gl = canvas.getContext('webgl2', {alpha: false, antialias: false, depth: false,
                                          preserveDrawingBuffer: false});
    var w = 0, h = 0;
    function resize(width, height) {
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      var changed = width !== w || height !== h;
      w = width; h = height;
      return changed;
    }
    if (!gl) {
      var ctx = canvas.getContext('2d', {alpha: false});
      return {kind: '2d', present: function(pixels, pitch, width, height, rects, count) {
        resize(width, height);
        for (var i = 0; i < count; ++i) {
          var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
          var rw = HEAP32[(rects >> 2) + 4 * i + 2], rh = HEAP32[(rects >> 2) + 4 * i + 3];
          if (rw <= 0 || rh <= 0) continue;
          var image = ctx.createImageData(rw, rh);
          var out = new Uint32Array(image.data.buffer);
          for (var row = 0; row < rh; ++row) {
            var from = (pixels + (y + row) * pitch + x * 4) >> 2;
            for (var col = 0, o = row * rw; col < rw; ++col, ++o) {
              var v = HEAPU32[from + col];
              out[o] = 0xff000000 | (v & 0x0000ff00) | ((v & 0xff) << 16) | ((v >> 16) & 0xff);
            }
          }
          ctx.putImageData(image, x, y);
        }
      }};
    }
    function shader(type, source) {
      var s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    }
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      '#version 300 es\nin vec2 p; out vec2 uv;\n' +
      'void main() { uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      '#version 300 es\nprecision mediump float; uniform sampler2D frame; in vec2 uv; out vec4 colour;\n' +
      'void main() { colour = vec4(texture(frame, uv).bgr, 1.0); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    var quad = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, quad);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    var at = gl.getAttribLocation(program, 'p');
    gl.enableVertexAttribArray(at);
    gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
    var texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return {kind: 'webgl2', present: function(pixels, pitch, width, height, rects, count) {
      if (resize(width, height)) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      }
      gl.viewport(0, 0, width, height);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, pitch >> 2);
      for (var i = 0; i < count; ++i) {
        var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
        var rw = HEAP32[(rects >> 2) + 4 * i + 2], rh = HEAP32[(rects >> 2) + 4 * i + 3];
        if (rw <= 0 || rh <= 0) continue;
        gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, rw, rh, gl.RGBA, gl.UNSIGNED_BYTE, HEAPU8,
                         pixels + y * pitch + x * 4);
      }
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }};
  };
});

void present() {
  SDL_Surface* s = software_surface();
  if (!s) return;
  std::vector<SDL_Rect> changed = render_changes_to(s);
  if (changed.empty()) return;
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  js_present(s->pixels, s->pitch, s->w, s->h, &changed[0].x, static_cast<int>(changed.size()));
}

// ---- The page's events -------------------------------------------------------------------------

// Pointer events in content pixels: the canvas's backing store is the screen's size, whatever
// size the page shows it at. The mouse is touch 1, fingers and pens 2, 3, ... as on the window.
EM_JS(void, js_install_events, (), {
  var canvas = Module.canvas;
  var ids = new Map();
  var nextFinger = 2;
  var started = false;
  function point(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
            (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
  }
  // Browsers let sound start only from a user's touch; the first one wakes the audio (SDL's
  // context) and asks for the orientation sensor where the browser wants permission for it.
  function firstTouch() {
    if (started) return;
    started = true;
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    if (typeof DeviceOrientationEvent !== 'undefined' && DeviceOrientationEvent.requestPermission)
      DeviceOrientationEvent.requestPermission().catch(function() {});
    if (Module.onFirstTouch) Module.onFirstTouch();
  }
  canvas.addEventListener('pointerdown', function(e) {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    firstTouch();
    var id = e.pointerType === 'mouse' ? 1 : nextFinger++;
    ids.set(e.pointerId, id);
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    var p = point(e);
    _vx_web_touch(0, p[0], p[1], id);
  });
  canvas.addEventListener('pointermove', function(e) {
    var id = ids.get(e.pointerId);
    if (id === undefined) return;
    e.preventDefault();
    var p = point(e);
    _vx_web_touch(1, p[0], p[1], id);
  });
  function end(phase) {
    return function(e) {
      var id = ids.get(e.pointerId);
      if (id === undefined) return;
      ids.delete(e.pointerId);
      e.preventDefault();
      var p = point(e);
      _vx_web_touch(phase, p[0], p[1], id);
    };
  }
  canvas.addEventListener('pointerup', end(2));
  canvas.addEventListener('pointercancel', end(3));
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

  // The phone's keyboard comes up for a focused text input; this hidden one takes what is typed.
  var input = document.getElementById('vexilon-keyboard');
  if (!input) {
    input = document.createElement('input');
    input.id = 'vexilon-keyboard';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('spellcheck', 'false');
    input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;';
    document.body.appendChild(input);
  }
  // Phones' keyboards report no key for a deletion, only the input it made: the input keeps
  // one space before the caret, so a backspace always has something to delete and shows up.
  function reset() { input.value = " "; input.setSelectionRange(1, 1); }
  input.addEventListener('input', function(e) {
    if (e.inputType && e.inputType.indexOf('delete') === 0) _vx_web_key(1);
    else if (input.value.length > 1) Module.ccall('vx_web_text', null, ['string'], [input.value.slice(1)]);
    reset();
  });
  var keys = {Enter: 2, ArrowLeft: 3, ArrowRight: 4, ArrowUp: 5, ArrowDown: 6};
  window.addEventListener('keydown', function(e) {
    var key = keys[e.key];
    if (key === undefined) return;
    e.preventDefault();
    _vx_web_key(key);
  });
  Module.vexilonKeyboard = function(show) {
    if (show) { reset(); input.focus({preventScroll: true}); } else input.blur();
  };

  // The page's size is the screen's; the content area keeps about the pixels of the game's own
  // 540x960 screen, so a large display costs no more to draw than a phone.
  var maxPixels = 540 * 960;
  function orientationName(w, h) {
    var type = screen.orientation ? screen.orientation.type : "";
    var names = {'portrait-primary': 'portrait', 'portrait-secondary': 'portraitUpsideDown',
                 'landscape-primary': 'landscapeLeft', 'landscape-secondary': 'landscapeRight'};
    var name = names[type];
    var landscape = w > h;
    if (!name || (name.indexOf('landscape') === 0) !== landscape) name = landscape ? 'landscapeLeft' : 'portrait';
    return name;
  }
  Module.vexilonContentSize = function() {
    var cssW = Math.max(1, window.innerWidth), cssH = Math.max(1, window.innerHeight);
    var scale = Math.min(window.devicePixelRatio || 1, Math.sqrt(maxPixels / (cssW * cssH)));
    return [Math.max(1, Math.round(cssW * scale)), Math.max(1, Math.round(cssH * scale))];
  };
  function fit() {
    if (Module.fixedScreen) return;
    var size = Module.vexilonContentSize();
    Module.ccall('vx_web_resize', null, ['number', 'number', 'string'],
                 [size[0], size[1], orientationName(size[0], size[1])]);
  }
  window.addEventListener('resize', fit);
  if (screen.orientation) screen.orientation.addEventListener('change', fit);

  // Gravity along the device's axes from its angles: flat face up is (0, 0, -1), upright (0, -1, 0).
  window.addEventListener('deviceorientation', function(e) {
    if (e.beta === null || e.gamma === null) return;
    var b = e.beta * Math.PI / 180, g = e.gamma * Math.PI / 180;
    _vx_web_tilt(Math.sin(g) * Math.cos(b), -Math.sin(b), -Math.cos(b) * Math.cos(g));
  });

  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') _vx_web_suspend(); else _vx_web_resume();
  });
  window.addEventListener('pagehide', function() { _vx_web_suspend(); });
});

EM_JS(void, js_content_size, (double* width, double* height), {
  var size = Module.vexilonContentSize();
  HEAPF64[width >> 3] = size[0];
  HEAPF64[height >> 3] = size[1];
});

EM_JS(void, js_keyboard, (int show), { if (Module.vexilonKeyboard) Module.vexilonKeyboard(show); });

EM_JS(void, js_open_url, (const char* address), { window.open(UTF8ToString(address), '_blank', 'noopener'); });

// The moment the page's game first showed a frame, on the page's performance timeline.
EM_JS(void, js_first_frame, (), { performance.mark('vexilon-first-frame'); });

EM_JS(void, js_frame_measured, (double start, double end), {
  performance.measure('vexilon-frame', {start: start, end: end});
});

// The phone's keyboard follows the text field that has the keyboard. Called inside the touch's
// own event, since browsers raise the keyboard only for a focus a user's touch asked for.
void sync_text_input() {
  Page& p = page();
  bool want = keyboard_focus() != nullptr;
  if (want == p.text_input) return;
  p.text_input = want;
  js_keyboard(want);
}

// ---- Frames ------------------------------------------------------------------------------------

void sample_accelerometer() {
  Page& p = page();
  if (p.tilt_sensor) emit_accelerometer(p.gx, p.gy, p.gz);
  else emit_accelerometer(p.tilt_x, p.tilt_y, -1);
}

void run_real_frame(double time_ms) {
  Page& p = page();
  if (time_ms + frame_slack_ms < p.next_frame) return;
  p.next_frame += frame_ms;
  if (p.next_frame < time_ms) p.next_frame = time_ms + frame_ms;  // late: no burst of frames
  sample_accelerometer();
  sync_loop_time_to_real();
  run_frame(now_ms());
  ++p.frames;
}

EM_BOOL on_animation_frame(double time_ms, void*) {
  Page& p = page();
  double start = emscripten_get_now();
  if (!p.driver) run_real_frame(time_ms);
  present();
  if (p.frames == 1 && !p.first_frame_marked) {
    p.first_frame_marked = true;
    js_first_frame();
  }
  sync_text_input();
  if (p.measuring) js_frame_measured(start, emscripten_get_now());
  return EM_TRUE;
}

// ---- Start ---------------------------------------------------------------------------------------

// Without --screen a game played takes the page's size; the driver keeps its own default.
bool screen_given(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--screen") return true;
  return false;
}

int start_page(int argc, char** argv, StartupFn startup, bool driver) {
  RunOptions options;
  options.headless = driver;
  std::string error = parse_options(args_of(argc, argv), options);
  if (!error.empty()) {
    console("vexilon: " + error);
    return 2;
  }
  Page& p = page();
  p.driver = driver;
  js_install_presenter();
  js_install_events();
  if (!driver && !screen_given(argc, argv)) js_content_size(&options.width, &options.height);
  p.measuring = EM_ASM_INT({ return Module.measureFrames ? 1 : 0; }) != 0;
  if (driver) use_simulated_clock(options.wall_clock.value_or(wall_clock()), options.day_of_year.value_or(day_of_year()));
  else detect_system_info();
  error = apply_service_options(options);
  if (!error.empty()) {
    console("vexilon: " + error);
    return 1;
  }
  set_documents_changed_hook(persist_documents);
  vx_web_link_sdl_helpers();
  init_audio(driver ? AudioBackend::recorder : AudioBackend::device, asset_root());
  if (driver) {
    set_url_opener(nullptr);
    register_builtin_commands();
  } else {
    set_url_opener([](const std::string& address) { js_open_url(address.c_str()); });
  }
  sync_loop_time_to_real();
  run_startup_once(startup);
  emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
  return 0;  // the page goes on: the runtime stays alive after main returns
}

}  // namespace

int run_window(int argc, char** argv, StartupFn startup) { return start_page(argc, argv, startup, false); }

int run_headless(int argc, char** argv, StartupFn startup) { return start_page(argc, argv, startup, true); }

}  // namespace vx::rt

// ---- Called by the page's script ---------------------------------------------------------------

using namespace vx::rt;

extern "C" {

EMSCRIPTEN_KEEPALIVE void vx_web_touch(int phase, double x, double y, int id) {
  static const Phase phases[] = {Phase::began, Phase::moved, Phase::ended, Phase::cancelled};
  if (phase < 0 || phase > 3 || !startup_finished()) return;
  dispatch_touch(phases[phase], x, y, id);
  sync_text_input();
}

EMSCRIPTEN_KEEPALIVE void vx_web_text(const char* utf8) {
  if (keyboard_focus()) keyboard_text(utf8);
}

// 1 backspace, 2 return, 3-6 the arrows (left, right, up, down), which tilt a desktop.
EMSCRIPTEN_KEEPALIVE void vx_web_key(int key) {
  Page& p = page();
  if (keyboard_focus()) {
    if (key == 1) keyboard_backspace();
    if (key == 2) keyboard_return();
    sync_text_input();
    return;
  }
  if (key == 3) p.tilt_x -= tilt_step;
  if (key == 4) p.tilt_x += tilt_step;
  if (key == 5) p.tilt_y += tilt_step;
  if (key == 6) p.tilt_y -= tilt_step;
}

// Under the driver the screen turns only when the driver says so.
EMSCRIPTEN_KEEPALIVE void vx_web_resize(int width, int height, const char* orientation_name) {
  if (page().driver) return;
  bool was_landscape = screen_width() > screen_height();
  std::string name = orientation_name;
  set_screen_size(width, height);
  bool landscape = width > height;
  // A turn the page's shape shows, or a phone turned upside down within the same shape.
  if (landscape != was_landscape || (name != orientation() && is_landscape_name(name) == landscape))
    emit_orientation(name);
}

EMSCRIPTEN_KEEPALIVE void vx_web_tilt(double gx, double gy, double gz) {
  Page& p = page();
  p.tilt_sensor = true;
  p.gx = gx;
  p.gy = gy;
  p.gz = gz;
}

EMSCRIPTEN_KEEPALIVE void vx_web_suspend() {
  if (!page().driver && startup_finished()) emit_suspend();
}

EMSCRIPTEN_KEEPALIVE void vx_web_resume() {
  if (!page().driver && startup_finished()) emit_resume();
}

EMSCRIPTEN_KEEPALIVE double vx_web_frames() { return static_cast<double>(page().frames); }

// One driver command line in, its JSON answer out (the page's vexilon.driver). The text lives
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* vx_web_driver(const char* line) {
  static std::string answer;
  answer = page().driver ? run_command_line(line).dump()
                         : Json{{"error", "the driver runs only in a page opened with ?headless"}}.dump();
  present();
  return answer.c_str();
}

}  // extern "C"
