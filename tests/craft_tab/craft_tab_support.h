// Shared by the craft tab tests: the game started on the simulated clock with stand-in pictures,
// the driver's commands run in-process, and helpers that open a page, bring a card into view and
// read its parts.
#pragma once

#include <string>
#include <vector>

#include "../screen_flagship/screen_support.h"
#include "craft/craft.h"
#include "runtime/system.h"
#include "screen/background.h"
#include "screen/cards.h"

namespace vx::test {

class CraftTabTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int level = 1; level <= 5; ++level)
      write_picture(asset("images/bg-d" + std::to_string(level) + ".jpg"), 100, 200);
    for (const char* name : {"back", "question"})
      write_picture(asset(std::string("images/") + name + ".png"), 40, 40);
    rt::register_builtin_commands();
    rt::set_preferred_language_from_locale("en_US");  // a Russian test before must not leak
  }

  // The game started, the layout pass done, the first-time craft explanations already read.
  void start() {
    put("evercraft", "1");
    put("everdarkenergy", "1");
    start_and_settle();
  }

  // The line as the driver runs it; an error fails the test.
  rt::Json run(const std::string& line) {
    rt::Json answer = rt::run_command_line(line);
    EXPECT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
    return answer;
  }

  // Lets the opener's slide and the cards due within `ms` come, on the driver's frame grid.
  void settle(double ms = 2500) { run("advance " + std::to_string(ms)); }
  void touch(const char* phase, rt::Point at) {
    run(std::string("touch ") + phase + " " + std::to_string(at.x) + " " + std::to_string(at.y));
  }

  // The pages as the player reaches them: the category page first, from which a Go or an item's
  // Scheme leads on (opening the open tab again would close it).
  void open_categories() {
    if (open_tab != tab_craft) loadStaffCraftsCategory();
    settle(400);
  }
  void open_category(int c) {
    open_categories();
    loadStaffCraftsFiltered(c);
    settle();
  }
  void open_scheme(CraftItem& item) {
    open_categories();
    loadStaffCraftsSelect(item);
    settle();
  }

  // Moves the strip so that the card stands in the middle of the screen, or as near as the
  // strip's ends let it (the clamp would move it there within a second).
  void show(const std::string& card) {
    rt::Obj obj = rt::find_named(card);
    ASSERT_TRUE(obj) << "no card " << card;
    rt::cancel_tweens_of(*bottom_panel);
    bottom_panel->x = rt::screen_width() / 2 - obj->x;
    clamp_panel();
  }

  std::string text_of(const std::string& name) {
    rt::Obj obj = rt::find_named(name);
    return obj ? obj->text() : "<" + name + " missing>";
  }
  bool exists(const std::string& name) { return rt::exists(rt::find_named(name)); }
  // The base colour of a card's button.
  rt::Color colour_of(const std::string& button) {
    rt::Obj obj = rt::find_named(button);
    return obj ? obj->children().front()->fill : rt::Color{-1, -1, -1, -1};
  }
  // The label of a card's button.
  std::string label_of(const std::string& button) {
    rt::Obj obj = rt::find_named(button);
    return obj ? obj->children().back()->text() : "<" + button + " missing>";
  }

  // The craft cards' names in the strip, in slot order.
  std::vector<std::string> strip() { return card_names(); }

  std::vector<std::string> alert_messages() {
    std::vector<std::string> out;
    for (const rt::AlertInfo& a : rt::open_alerts()) out.push_back(a.title + "|" + a.message);
    return out;
  }
};

inline constexpr rt::Color light_blue{100 / 255.0, 200 / 255.0, 1};
inline constexpr rt::Color dark_blue{50 / 255.0, 50 / 255.0, 125 / 255.0};

}  // namespace vx::test
