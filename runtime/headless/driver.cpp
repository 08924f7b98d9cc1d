// The headless driver: the simulated frame loop and the built-in commands, one table row each.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "runtime/audio.h"
#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/driver.h"
#include "runtime/frame.h"
#include "runtime/geometry.h"
#include "runtime/headless/headless.h"
#include "runtime/loop.h"
#include "runtime/render.h"
#include "runtime/touch.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

// ---- Simulated frames --------------------------------------------------------------------------

// How long a frame waits for outside answers (real time). When that runs out the answers are
// late, and the frames run without waiting until every one of them has come in.
constexpr double answer_wait_s = 5;

// The cap in milliseconds that duration_arg checks against; limit_advance_ms can lower it but not
// raise it above max_advance_ms.
double advance_limit = max_advance_ms;

void simulated_frame(double t) {
  // The clock moves to t before the wait, so whatever run_frame then runs, posted answers
  // included, sees this frame's time. The wait takes real time but adds no simulated time.
  set_loop_time_ms(t);
  if (!wait_external_answers(answer_wait_s))
    console("driver: an outside answer is late; frames go on without waiting until it has come");
  run_frame(t);
}

// ---- Argument helpers --------------------------------------------------------------------------

std::vector<std::string> words(const std::string& args) {
  // Splits on whitespace, so repeated spaces yield no empty words and empty arguments give an
  // empty list. Commands that take names with spaces cut the string themselves.
  std::istringstream in(args);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

double number_arg(const std::string& word, const char* what) {
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  // strtod must consume the whole word: "12px" stops at the p and is refused. It also accepts
  // "nan" and "inf", and turns 1e999 into infinity, which the finite check refuses. The empty word
  // needs its own test because strtod would leave end at the terminator.
  if (word.empty() || *end != '\0' || !std::isfinite(v)) throw DriverError(std::string("not a number for ") + what + ": " + word);
  return v;
}

// A whole number that an int holds: button numbers and touch ids.
int whole_arg(const std::string& word, const char* what) {
  double v = number_arg(word, what);
  // The range is tested before the cast, since converting a double that an int cannot hold is
  // undefined. The test is symmetric, so -2147483648 is refused too.
  if (v != std::floor(v) || std::abs(v) > std::numeric_limits<int>::max())
    throw DriverError(std::string("not a whole number for ") + what + ": " + word);
  return static_cast<int>(v);
}

// Whole numbers as JSON integers, the rest as they are.
Json number_json(double v) {
  // Below 9e15 a double holds whole numbers exactly, so the conversion loses nothing: 5.0 is
  // written as 5, while 2.5 stays 2.5.
  if (std::abs(v) < 9e15 && v == std::floor(v)) return static_cast<long long>(v);
  return v;
}

// For commands that cannot go on without the object; the result is never null.
Obj named(const std::string& name) {
  Obj obj = find_named(name);
  if (!obj) throw DriverError("no display object named " + name);
  return obj;
}

Point centre_of(const Object& obj) {
  Bounds b = content_bounds(obj);
  return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
}

// The lowest id from 1 up that no touch is using. After "touch began" with its default id 1, a tap
// takes 2 and leaves the held touch alone.
int free_touch_id() {
  int id = 1;
  while (touch_in_progress(id)) ++id;
  return id;
}

Json ok() { return Json{{"ok", true}}; }

// ---- Commands ----------------------------------------------------------------------------------

// Milliseconds of simulated time for one command, refused before any frame runs when they would
// go back in time or keep the line unanswered for long.
double duration_arg(const std::string& word, const char* what) {
  double ms = number_arg(word, what);
  if (ms < 0) throw DriverError(std::string(what) + " cannot go back in time");
  // The limit itself is still allowed; only a longer span is refused.
  if (ms > advance_limit)
    throw DriverError(std::string(what) + " runs at most " + number_json(advance_limit).dump() +
                      " ms in one command; split longer spans");
  return ms;
}

Json advance_command(const std::string& args) {
  auto w = words(args);
  if (w.size() != 1) throw DriverError("advance needs one number of milliseconds");
  advance_simulated(duration_arg(w[0], "advance"));
  return Json{{"now_ms", number_json(now_ms())}};
}

// Size as drawn: own size times the scale it is drawn at (groups: the box of their content).
Point drawn_size(const Object& obj) {
  if (!has_own_box(obj)) {
    Bounds b = content_bounds(obj);
    return {b.width(), b.height()};
  }
  Affine m = content_affine(obj);
  // sx is the length of the mapped horizontal unit vector, and the area factor divided by it gives
  // the height factor. Turned by 90 degrees at scales 2 and 3, a=0, b=2, c=-3, d=0: sx is 2, the
  // determinant 6 and sy 3, so rotation does not change the reported size. A zero sx gives zero
  // height instead of a division by zero.
  double sx = std::hypot(m.a, m.b);
  double sy = sx > 0 ? std::abs(m.determinant()) / sx : 0;
  Bounds own = own_box(obj);
  return {own.width() * sx, own.height() * sy};
}

Json find_command(const std::string& args) {
  if (args.empty()) throw DriverError("find needs a name");
  Obj obj = find_named(args);
  // A missing object is a normal answer here, not an error, so a script can ask whether something
  // is there.
  if (!obj) return Json{{"exists", false}};
  Point c = centre_of(*obj);
  Point size = drawn_size(*obj);
  Json j = {{"exists", true},         {"x", c.x},
            {"y", c.y},               {"width", size.x},
            {"height", size.y},       {"rotation", obj->rotation},
            {"xScale", obj->xScale},  {"yScale", obj->yScale},
            {"alpha", obj->alpha},    {"visible", shown(*obj)},
            {"fill", {obj->fill.r, obj->fill.g, obj->fill.b}}};
  // The text key is present for every kind, null where the object is not a text or text field.
  j["text"] = obj->kind() == Kind::text || obj->kind() == Kind::text_field ? Json(obj->text()) : Json(nullptr);
  return j;
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::group: return "group";
    case Kind::container: return "container";
    case Kind::image: return "image";
    case Kind::text: return "text";
    case Kind::rect: return "rect";
    case Kind::line: return "line";
    case Kind::text_field: return "text_field";
  }
  return "";
}

Json tree_of(const Object& obj) {
  Json j = {{"name", obj.name}, {"kind", kind_name(obj.kind())}};
  if (obj.kind() == Kind::text || obj.kind() == Kind::text_field) j["text"] = obj.text();
  if (obj.kind() == Kind::image) j["path"] = obj.path();
  if (obj.kind() == Kind::group || obj.kind() == Kind::container) {
    // Set before the loop, so an empty group still reports an empty list.
    j["children"] = Json::array();
    for (const Obj& child : obj.children()) j["children"].push_back(tree_of(*child));
  }
  return j;
}

Json tree_command(const std::string& args) {
  return Json{{"tree", tree_of(args.empty() ? *stage() : *named(args))}};
}

// A touch that begins at the point and ends there after ms of simulated time.
void press_at(Point p, double ms) {
  // The id and the point stay fixed for the whole press. Frames run between the two phases, so an
  // object that moves meanwhile is released at the old point.
  int id = free_touch_id();
  dispatch_touch(Phase::began, p.x, p.y, id);
  advance_simulated(ms);
  dispatch_touch(Phase::ended, p.x, p.y, id);
}

Json tap_command(const std::string& args) {
  auto w = words(args);
  // Exactly two words are read as coordinates, so a name of two words ends in a number error; a
  // name of any other length is looked up whole.
  if (w.size() == 2) press_at({number_arg(w[0], "tap x"), number_arg(w[1], "tap y")}, frame_ms);
  else if (!args.empty()) press_at(centre_of(*named(args)), frame_ms);
  else throw DriverError("tap needs a name or X Y");
  return ok();
}

Json hold_command(const std::string& args) {
  // The last space separates the time, so the name may hold spaces: "Big Button 500" holds "Big
  // Button" for 500 ms.
  size_t space = args.rfind(' ');
  if (space == std::string::npos) throw DriverError("hold needs a name and milliseconds");
  double ms = duration_arg(args.substr(space + 1), "hold");
  press_at(centre_of(*named(args.substr(0, space))), ms);
  return ok();
}

Json touch_command(const std::string& args) {
  static const std::map<std::string, Phase> phases = {
      {"began", Phase::began}, {"moved", Phase::moved}, {"ended", Phase::ended}, {"cancelled", Phase::cancelled}};
  auto w = words(args);
  if (w.size() != 3 && w.size() != 4) throw DriverError("touch needs PHASE X Y [ID]");
  auto phase = phases.find(w[0]);
  if (phase == phases.end()) throw DriverError("unknown touch phase " + w[0]);
  int id = w.size() == 4 ? whole_arg(w[3], "touch id") : 1;
  // Only dispatches the touch; no frame runs until a command such as advance moves the time.
  dispatch_touch(phase->second, number_arg(w[1], "touch x"), number_arg(w[2], "touch y"), id);
  return ok();
}

Json alerts_command(const std::string&) {
  Json list = Json::array();
  for (const AlertInfo& a : open_alerts())
    list.push_back({{"title", a.title}, {"message", a.message}, {"buttons", a.buttons}});
  return Json{{"alerts", list}};
}

Json press_alert_command(const std::string& args) {
  int k = whole_arg(args, "press-alert");
  // Tested first, so that a missing alert and a wrong button number give different messages.
  if (open_alerts().empty()) throw DriverError("no alert is open");
  if (!press_alert(k)) throw DriverError("the alert has no button " + args);
  return ok();
}

Obj named_field(const std::string& name) {
  Obj field = named(name);
  if (field->kind() != Kind::text_field) throw DriverError(name + " is not a text field");
  return field;
}

Json type_command(const std::string& args) {
  // The first space ends the name, so the field's name cannot hold one, while the text keeps its
  // own: "field a b" types "a b". Without a space the text is empty.
  size_t space = args.find(' ');
  std::string name = args.substr(0, space);
  std::string text = space == std::string::npos ? "" : args.substr(space + 1);
  type_into(named_field(name), text);
  return ok();
}

Json submit_command(const std::string& args) {
  submit(named_field(args));
  return ok();
}

Json orientation_command(const std::string& args) {
  static const char* names[] = {"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight", "faceUp", "faceDown"};
  for (const char* n : names)
    if (args == n) {
      emit_orientation(args);
      return ok();
    }
  throw DriverError("unknown orientation " + args);
}

Json tilt_command(const std::string& args) {
  auto w = words(args);
  if (w.size() != 2) throw DriverError("tilt needs GX GY");
  emit_accelerometer(number_arg(w[0], "tilt gx"), number_arg(w[1], "tilt gy"), 0);
  return ok();
}

Json wall_clock_command(const std::string& args) {
  set_wall_clock(number_arg(args, "wall-clock"));
  return ok();
}

Json screenshot_command(const std::string& args) {
  if (args.empty()) throw DriverError("screenshot needs a file name");
  std::string error = save_screenshot(args);
  if (!error.empty()) throw DriverError(error);
  return ok();
}

// Turns a plain function into a command that answers ok once the function has returned.
Json simple(void (*fn)()) {
  fn();
  return ok();
}

const std::map<std::string, CommandHandler>& builtin_table() {
  static const std::map<std::string, CommandHandler> table = {
      {"advance", advance_command},
      {"find", find_command},
      {"tree", tree_command},
      {"tap", tap_command},
      {"hold", hold_command},
      {"touch", touch_command},
      {"alerts", alerts_command},
      {"press-alert", press_alert_command},
      {"type", type_command},
      {"submit", submit_command},
      {"suspend", [](const std::string&) { return simple(emit_suspend); }},
      {"resume", [](const std::string&) { return simple(emit_resume); }},
      {"orientation", orientation_command},
      {"tilt", tilt_command},
      {"wall-clock", wall_clock_command},
      {"sounds", [](const std::string&) { return Json{{"sounds", take_started_sounds()}}; }},
      {"urls", [](const std::string&) { return Json{{"urls", take_opened_urls()}}; }},
      {"screenshot", screenshot_command},
      {"quit", [](const std::string&) { return ok(); }},
  };
  return table;
}

}  // namespace

void advance_simulated(double ms) {
  const double start = now_ms();
  const double target = start + ms;
  // Frames sit on a grid of 1000/30 ms from the start of the run.
  long long k = static_cast<long long>(std::floor(start * 30 / 1000 + 1e-9)) + 1;
  // k starts at the first grid step after start; the 1e-9 keeps a start that rounds just under a
  // step from running that step again. Each t is computed from k, so rounding errors do not add
  // up. From 0, 100 ms gives frames at 33.3, 66.7 and 100; 50 ms gives 33.3 and, below, 50.
  for (double t = k * 1000.0 / 30; t <= target + 1e-9; t = ++k * 1000.0 / 30) simulated_frame(t);
  if (target - now_ms() > 1e-6) simulated_frame(target);
  // Lands exactly on the target, even when the last grid frame differed from it by a rounding
  // error.
  set_loop_time_ms(target);
}

// Zero or a negative value restores the full limit, and a larger one is cut down to it.
void limit_advance_ms(double ms) { advance_limit = ms > 0 ? std::min(ms, max_advance_ms) : max_advance_ms; }

void register_builtin_commands() {
  for (const auto& [name, handler] : builtin_table()) register_command(name, handler);
  register_path("global.W", [](const std::string&) { return number_json(screen_width()); });
  register_path("global.H", [](const std::string&) { return number_json(screen_height()); });
  register_path("global.VH", [](const std::string&) { return number_json(visible_height()); });
}

void run_driver(std::istream& in, std::ostream& out) {
  for (std::string line; std::getline(in, line);) {
    Json answer = run_command_line(line);
    // Without the replace handler, dump throws on text that is not valid UTF-8; with it, the bad
    // bytes become replacement characters. Indent -1 keeps the answer on one line.
    out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // A peer waiting for this answer has sent nothing more: it goes out now. Commands sent
    // together are answered together, in one write and one wake-up of the peer.
    if (in.rdbuf()->in_avail() <= 0) out.flush();
    // Cutting at a carriage return too lets "quit" work from a peer that ends lines with CRLF.
    std::string name = line.substr(0, line.find_first_of(" \r"));
    if (name == "quit") break;
  }
  // Needed when quit arrives with more input behind it: the loop then skipped its flush and left
  // at once.
  out.flush();
}

}  // namespace vx::rt
