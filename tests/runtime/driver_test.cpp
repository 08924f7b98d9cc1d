/*
 * Feeds text commands to run_driver and checks both the JSON answers and what the commands did to
 * the runtime: timers, touches, alerts, text fields, screenshots. A test first sets up its
 * objects, listeners, paths or commands, then runs a script against them. Answers are matched to
 * script lines by position, so a line added to a script shifts the indexes after it. Times are
 * those of the simulated clock, which is why they can be compared as exact numbers. The last test
 * replaces the string streams with stream buffers of its own, to see when answers are flushed and
 * not just what they say.
 */
#include <SDL_image.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"
#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Driver : public RuntimeTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that the url opener and the commands are set on the fresh
    // runtime.
    RuntimeTest::SetUp();
    set_url_opener(nullptr);
    register_builtin_commands();
  }

  // Runs the script through the driver and returns its answers, one JSON value per line.
  std::vector<Json> run(const std::string& script) {
    // The end of the string ends the run, but the runtime lives on: a second call in the same test
    // continues with the clock, the timers and the suspended state the first one left.
    std::istringstream in(script);
    std::ostringstream out;
    run_driver(in, out);
    std::vector<Json> answers;
    std::istringstream lines(out.str());
    // Json::parse throws on a line that is not JSON, so stray output among the answers fails the
    // test.
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    return answers;
  }
};

TEST_F(Driver, EveryLineGetsOneAnswerAndErrorsDoNotStopTheRun) {
  // The empty second line counts too: it gets an error of its own, which makes 13 answers for 13
  // lines.
  auto answers = run("bogus\n\nadvance\nadvance -5\nadvance abc\nget nothing.here\nset global.W 5\nset x {bad\n"
                     "find nobody\ntap nobody\npress-alert 1\norientation sideways\nadvance 100\n");
  ASSERT_EQ(answers.size(), 13u);
  for (size_t i = 0; i < 12; ++i) {
    if (i == 8) continue;
    EXPECT_TRUE(answers[i].contains("error")) << i << " " << answers[i];
  }
  EXPECT_EQ(answers[8], (Json{{"exists", false}}));  // find of nobody is an answer, not an error
  // The clock stands at exactly 100, so the refused advances before it moved no time.
  EXPECT_EQ(answers[12], (Json{{"now_ms", 100}}));
}

TEST_F(Driver, AdvanceRunsFramesAndTimersExactlyToTheEndTime) {
  std::vector<double> fired;
  every(200, [&] { fired.push_back(now_ms()); });
  // Frames fall at 33.3 and 66.7 ms here; the timer must see 50 and not the time of the next
  // frame.
  after(50, [&] { fired.push_back(now_ms()); });  // between two frames of the grid
  // An advance is relative: 50 and then 350 more end at 400, where the second 200 ms tick is still
  // included.
  auto answers = run("advance 50\nadvance 350\n");
  EXPECT_EQ(answers[0], (Json{{"now_ms", 50}}));
  EXPECT_EQ(answers[1], (Json{{"now_ms", 400}}));
  EXPECT_EQ(fired, (std::vector<double>{50, 200, 400}));
}

// An advance of 1e12 ms once ran frame by frame for a day of real time with no answer. A span
// above the limit is refused before any frame runs.
TEST_F(Driver, AdvanceAndHoldAboveTheLimitAreRefusedAndRunNothing) {
  int frames = 0;
  every(1000, [&] { ++frames; });
  Obj ship = new_rect(270, 480, 100, 100);
  ship->name = "flagship";
  int touches = 0;
  ship->touch = [&](const TouchEvent&) {
    ++touches;
    return true;
  };
  // 86400001 is one millisecond over the limit that the error text has to name. The get after the
  // three refusals shows that the driver still answers.
  auto answers = run("advance 1e12\nadvance 86400001\nhold flagship 1e12\nget global.W\n");
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(answers[i].contains("error")) << answers[i];
    EXPECT_NE(answers[i]["error"].get<std::string>().find("86400000"), std::string::npos) << answers[i];
  }
  EXPECT_EQ(answers[3], (Json{{"value", 540}}));
  EXPECT_EQ(now_ms(), 0);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(touches, 0);

  limit_advance_ms(1000);
  // The limit itself is allowed: 1000 passes, 1000.5 does not. A hold is measured against the same
  // limit.
  answers = run("advance 1000\nadvance 1000.5\nhold flagship 2000\n");
  EXPECT_EQ(answers[0], (Json{{"now_ms", 1000}}));
  EXPECT_TRUE(answers[1].contains("error"));
  EXPECT_TRUE(answers[2].contains("error"));
  limit_advance_ms(0);
  // 1000 + 5000 = 6000, so the refused advance and hold added nothing to the clock.
  EXPECT_EQ(run("advance 5000\n")[0], (Json{{"now_ms", 6000}}));
}

// Found by fuzzing: a button number or touch id beyond an int was converted regardless, which
// is undefined behaviour.
TEST_F(Driver, ButtonNumbersAndTouchIdsMustBeWholeNumbersAnIntHolds) {
  show_alert("Rate me", "If you like this game", {"I like it!", "No"});
  auto answers = run("press-alert 1e57\npress-alert -1e57\npress-alert 1.5\ntouch began 1 1 1e57\n"
                     "touch began 1 1 2.5\ntouch began 1 1 7\npress-alert 2\n");
  // Fractions are refused, not cut down to 1 or 2. The refused presses leave the alert open, which
  // the final press-alert 2 relies on.
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(answers[i].contains("error")) << i << " " << answers[i];
  EXPECT_EQ(answers[5], (Json{{"ok", true}}));
  EXPECT_EQ(answers[6], (Json{{"ok", true}}));
  EXPECT_TRUE(open_alerts().empty());
}

TEST_F(Driver, PathsResolveExactlyFirstThenByTheLongestPrefix) {
  Json stored = 7;
  // The handler does not know W, so the 540 answered for global.W shows that the exact path wins
  // over this prefix.
  register_path("global.", [](const std::string& rest) -> Json {
    if (rest == "language") return "en";
    throw DriverError("unknown global " + rest);
  });
  register_path("craft.", [](const std::string& rest) { return Json("craft:" + rest); });
  // A handler gets the path without its prefix: craft#49.count arrives as 49.count.
  register_path("craft#", [&](const std::string& rest) { return Json("pos:" + rest); },
                [&](const std::string&, const Json& v) { stored = v; });
  auto answers = run("get global.W\nget global.language\nget global.nope\nget craft.FT1.count\n"
                     "get craft#49.count\nset craft#49.count 12\nset craft.FT1.count 1\n");
  EXPECT_EQ(answers[0], (Json{{"value", 540}}));
  EXPECT_EQ(answers[1], (Json{{"value", "en"}}));
  // The text of a DriverError becomes the error answer as it stands.
  EXPECT_EQ(answers[2], (Json{{"error", "unknown global nope"}}));
  EXPECT_EQ(answers[3], (Json{{"value", "craft:FT1.count"}}));
  EXPECT_EQ(answers[4], (Json{{"value", "pos:49.count"}}));
  EXPECT_EQ(answers[5], (Json{{"ok", true}}));
  EXPECT_EQ(stored, 12);
  EXPECT_TRUE(answers[6].contains("error"));  // craft. has no setter
}

TEST_F(Driver, GameCommandsJoinTheTable) {
  register_command("enemies", [](const std::string&) { return Json{{"enemies", Json::array()}}; });
  register_command("hit", [](const std::string& id) -> Json {
    if (id != "3") throw DriverError("no enemy " + id);
    return Json{{"ok", true}};
  });
  auto answers = run("enemies\nhit 3\nhit 4\n");
  EXPECT_EQ(answers[0], (Json{{"enemies", Json::array()}}));
  EXPECT_EQ(answers[1], (Json{{"ok", true}}));
  EXPECT_EQ(answers[2], (Json{{"error", "no enemy 4"}}));
}

TEST_F(Driver, TapAndHoldPressAtTheCentreAndFindReportsTheObject) {
  Obj ship = new_group();
  ship->name = "flagship";
  ship->x = 270;
  ship->y = 432;
  Obj image = new_rect(0, 0, 100, 50, ship);
  // The scale counts in the reported size: 100 x 2 gives the width of 200 that find must answer.
  image->xScale = 2;
  std::vector<std::string> seen;
  // The listener sits on the group, while the rectangle inside it is what gets hit.
  ship->touch = [&](const TouchEvent& e) {
    seen.push_back(std::string(phase_name(e.phase)) + "@" + std::to_string(static_cast<int>(now_ms())));
    return true;
  };
  // A tap lasts one frame, so it ends at 33.3 ms, cut to 33 by the cast. The hold starts there and
  // ends 500 ms later, at 533. The tap at 5 5 misses the ship and adds nothing to seen.
  auto answers = run("tap flagship\nhold flagship 500\ntap 5 5\nfind flagship\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"began@0", "ended@33", "began@33", "ended@533"}));
  Json found = answers[3];
  EXPECT_EQ(found["exists"], true);
  EXPECT_DOUBLE_EQ(found["x"].get<double>(), 270);
  EXPECT_DOUBLE_EQ(found["y"].get<double>(), 432);
  EXPECT_DOUBLE_EQ(found["width"].get<double>(), 200);
  EXPECT_DOUBLE_EQ(found["height"].get<double>(), 50);
  EXPECT_EQ(found["visible"], true);
  EXPECT_EQ(found["text"], nullptr);
}

TEST_F(Driver, RawTouchesCarryTheirIds) {
  std::vector<int> ids;
  add_screen_touch_listener([&](const TouchEvent& e) {
    ids.push_back(e.id);
    return false;
  });
  // A touch without an id gets id 1. The last line names no known phase, so it is an error and
  // reaches no listener.
  auto answers = run("touch began 10 10\ntouch began 20 20 2\ntouch moved 30 30 2\ntouch ended 1 1\ntouch up 1 1\n");
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_TRUE(answers[4].contains("error"));
}

TEST_F(Driver, AlertsTextFieldsUrlsAndOrientation) {
  int pressed = 0;
  show_alert("Rate me", "If you like this game", {"I like it!", "No"}, [&](int b) { pressed = b; });
  TextFieldOptions o;
  Obj field = new_text_field(o);
  field->name = "web/1/field1";
  std::vector<std::string> phases;
  field->userInput = [&](const InputEvent& e) { phases.push_back(std::string(input_phase_name(e.phase)) + ":" + e.text); };
  std::vector<std::string> turns;
  on_orientation([&](const std::string& name) { turns.push_back(name + " " + std::to_string(int(screen_width()))); });
  open_url("https://play.example/vexilon");
  show_alert("Error", "Log in, please.", {"OK"});
  // Both alerts are open at the start. press-alert 2 goes to the one shown first, and only then
  // does alert/button/1 mean the OK of the other.
  auto answers = run("alerts\npress-alert 2\ntap alert/button/1\ntype web/1/field1 my login\ntype web/1/field1\nsubmit web/1/field1\n"
                     "urls\nurls\norientation landscapeLeft\nget global.H\norientation faceUp\norientation portrait\n");
  EXPECT_EQ(answers[0]["alerts"][0]["title"], "Rate me");
  EXPECT_EQ(answers[0]["alerts"][0]["buttons"], (Json{"I like it!", "No"}));
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(answers[2], (Json{{"ok", true}}));  // the second alert's button, tapped
  EXPECT_TRUE(open_alerts().empty());
  // The field begins once, before the first edit; typing replaces the whole text, so a type
  // without text empties it.
  EXPECT_EQ(phases, (std::vector<std::string>{"began:", "editing:my login", "editing:", "submitted:"}));
  EXPECT_EQ(answers[6], (Json{{"urls", {"https://play.example/vexilon"}}}));
  // Asking for the urls also empties the list.
  EXPECT_EQ(answers[7], (Json{{"urls", Json::array()}}));
  EXPECT_EQ(answers[9], (Json{{"value", 540}}));
  // The listener already sees the new width when it is called. faceUp is reported but keeps the
  // landscape size.
  EXPECT_EQ(turns, (std::vector<std::string>{"landscapeLeft 960", "faceUp 960", "portrait 540"}));
}

TEST_F(Driver, SuspendStopsTheClockOfTimersUntilResume) {
  int ticks = 0;
  every(200, [&] { ++ticks; });
  run("advance 1000\nsuspend\nadvance 5000\n");
  EXPECT_EQ(ticks, 5);
  run("resume\nadvance 1000\n");
  // The 5000 suspended milliseconds would have been 25 more ticks; they are not made up after the
  // resume.
  EXPECT_EQ(ticks, 10);
}

TEST_F(Driver, TreeAndScreenshotOfTheScene) {
  TempDir dir;
  Obj panel = new_group();
  panel->name = "bottom_panel";
  Obj card = new_text({"Ship 1", 100, 900, 20, TextStyle::regular, Align::center, 0, false, panel});
  card->name = "ship/1/price";
  set_screen_size(600, 800);
  // The space in the name checks that screenshot takes the rest of the line as its path.
  std::string png = (dir.path / "shot one.png").string();
  auto answers = run("tree bottom_panel\nscreenshot " + png + "\nscreenshot /nonexistent/dir/x.png\n");
  EXPECT_EQ(answers[0]["tree"]["name"], "bottom_panel");
  EXPECT_EQ(answers[0]["tree"]["children"][0]["name"], "ship/1/price");
  EXPECT_EQ(answers[0]["tree"]["children"][0]["text"], "Ship 1");
  EXPECT_EQ(answers[1], (Json{{"ok", true}}));
  EXPECT_TRUE(answers[2].contains("error"));
  SDL_Surface* shot = IMG_Load(png.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 600);
  EXPECT_EQ(shot->h, 800);
  SDL_FreeSurface(shot);
}

// A peer's commands as it sends them, a batch at a time: a batch is all there is to read until
// the driver has taken the whole of it.
class PeerInput : public std::streambuf {
 public:
  explicit PeerInput(std::vector<std::string> batches) : batches_(std::move(batches)) {}

 protected:
  // Called when the current batch is used up. A batch must not be empty, as its first character is
  // returned here. The read pointers point into batches_, so its strings must stay unchanged while
  // the stream is read.
  int_type underflow() override {
    if (next_ == batches_.size()) return traits_type::eof();
    std::string& batch = batches_[next_++];
    setg(batch.data(), batch.data(), batch.data() + batch.size());
    return traits_type::to_int_type(batch[0]);
  }
  // With this, in_avail() gives 0 once a batch is used up, which tells a reader that reading on
  // could block.
  std::streamsize showmanyc() override { return 0; }  // the next batch is not sent yet

 private:
  std::vector<std::string> batches_;
  size_t next_ = 0;
};

// What each flush of the answers wrote.
class Writes : public std::stringbuf {
 public:
  std::vector<std::string> writes;

 protected:
  int sync() override {
    if (!str().empty()) writes.push_back(str());
    // Emptied so that the next entry holds only what was written since; a flush with nothing new
    // is not recorded.
    str("");
    return 0;
  }
};

TEST_F(Driver, CommandsSentTogetherAreAnsweredInOneWriteAndAWaitingPeerAtOnce) {
  PeerInput batches({"get global.W\nadvance 10\nget global.H\n", "advance 5\n", "quit\nget global.W\n"});
  std::istream in(&batches);
  Writes answers;
  std::ostream out(&answers);
  run_driver(in, out);
  // A flush per answer would give five entries, a single one at the end would give one. The get
  // after quit has no answer at all.
  EXPECT_EQ(answers.writes, (std::vector<std::string>{"{\"value\":540}\n{\"now_ms\":10}\n{\"value\":960}\n",
                                                       "{\"now_ms\":15}\n", "{\"ok\":true}\n"}));
}

}  // namespace
}  // namespace vx::rt::test
