// The rate-me prompt and its document "rate.txt".
#include "screen_support.h"

namespace vx {
namespace {

using test::ScreenTest;

// Plays game starts over a stored countdown and checks three things after each: whether the alert
// is open, what the document now holds, and which store page was opened. The document is put in
// place before the start, because the start reads it, counts it down or opens the prompt. An
// answer then writes the next state back: "done" or a new count.
class RateMe : public ScreenTest {
 protected:
  // Accepts the title in either language, so a test need not know which one is set; other open
  // alerts do not count.
  bool prompt_open() {
    for (const rt::AlertInfo& alert : rt::open_alerts())
      if (alert.title == "Rate me" || alert.title == "Зацените") return true;
    return false;
  }
};

TEST_F(RateMe, EachStartCountsDownAndTheLastShowsThePrompt) {
  struct Case {
    std::optional<std::string> stored;  // none: no document
    bool prompt;
    std::optional<std::string> after;
  };
  // Above 1 the number drops by one; at 1 or 0 the prompt opens and the number stays, so an
  // unanswered prompt returns at the next start. Text that is no number is kept byte for byte. The
  // explicit length 7 keeps the leading zero byte, at which a plain C string would end.
  const Case cases[] = {
      {std::nullopt, false, "19"},  // the first start writes 20, then counts itself
      {"5", false, "4"},
      {"2", false, "1"},
      {"1", true, "1"},
      {"0", true, "0"},
      {"done", false, "done"},
      {"garbage", false, "garbage"},
      {std::string("\x00\xff\x01\x89PNG", 7), false, std::string("\x00\xff\x01\x89PNG", 7)},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.stored) put(rate_me_document, *c.stored);
    start_game();
    EXPECT_EQ(prompt_open(), c.prompt) << c.stored.value_or("(absent)");
    EXPECT_EQ(doc(rate_me_document), c.after) << c.stored.value_or("(absent)");
  }
}

TEST_F(RateMe, AnAbsentDocumentStartsAtTwenty) {
  // Loading without a start shows the 20 before the countdown turns it into 19.
  loadRateMeState();
  EXPECT_EQ(doc(rate_me_document), "20");
  ASSERT_TRUE(std::holds_alternative<double>(skipShow));
  EXPECT_DOUBLE_EQ(std::get<double>(skipShow), 20);
}

TEST_F(RateMe, ADocumentThatCannotBeReadIsLeftAlone) {
  // A directory under the document's name exists but has no text to read, which sets this case
  // apart from an absent document: no 20 is written.
  std::filesystem::create_directory(docs.path() + "/" + rate_me_document);
  start_game();
  EXPECT_FALSE(prompt_open());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(skipShow));
  EXPECT_TRUE(std::filesystem::is_directory(docs.path() + "/" + rate_me_document));
}

TEST_F(RateMe, TheAnswersAndTheStoreOfThePlatform) {
  struct Case {
    const char* platform;
    const char* locale;
    int button;  // 0: closed without an answer
    const char* message;
    std::vector<std::string> buttons;
    std::optional<std::string> after;
    std::vector<std::string> urls;
  };
  const std::string google = rt::settings().googlePlayPage, apple = rt::settings().appStorePage;
  const Case cases[] = {
      {"Linux", "en_US", 2,
       "If you like this game, please, help developer and rate app on Google Play. We also very like to see your review!",
       {"I like it!", "No"}, "100", {}},
      {"Linux", "en_US", 1, nullptr, {"I like it!", "No"}, "done", {google}},
      {"iPhone OS", "en_US", 1,
       "If you like this game, please, help developer and rate app on App Store. We also very like to see your review!",
       {"I like it!", "No"}, "done", {apple}},
      {"Android", "ru_RU", 2,
       "Если вам нравится игра, то мы просим вас поддержать разработку - поставить нам заветные звёздочки в Google "
       "Play и написать свои пожелания!",
       {"Мне нравится!", "Нет"}, "100", {}},
      {"Linux", "en_US", 0, nullptr, {"I like it!", "No"}, "1", {}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Platform and language must be set before the start, since the stored "1" opens the prompt
    // during it.
    rt::set_platform_name(c.platform);
    rt::set_preferred_language_from_locale(c.locale);
    put(rate_me_document, "1");
    start_game();
    auto alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), 1u) << c.platform;
    EXPECT_EQ(alerts[0].buttons, c.buttons);
    if (c.message) {
      EXPECT_EQ(alerts[0].message, c.message);
    }
    if (c.button == 0) {
      rt::cancel_alert(alerts[0].id);
    } else {
      rt::press_alert(c.button);
    }
    EXPECT_EQ(doc(rate_me_document), c.after) << c.platform << " " << c.button;
    EXPECT_EQ(rt::take_opened_urls(), c.urls) << c.platform << " " << c.button;
  }
}

TEST_F(RateMe, AfterNoThePromptReturnsOnTheHundredthStart) {
  put(rate_me_document, "100");
  // Each call stands for one start: the first takes 100 to 99, the 99th leaves 1, and the
  // hundredth finds that 1 and asks.
  for (int start = 1; start <= 99; ++start) {
    tryToRateMe();
    ASSERT_FALSE(prompt_open()) << start;
  }
  EXPECT_EQ(doc(rate_me_document), "1");
  tryToRateMe();
  EXPECT_TRUE(prompt_open());
}

}  // namespace
}  // namespace vx
