// Numbers and texts: the number text, the energy formatter in both languages, the save
// table's six-decimal text and the language choice.
#include <gtest/gtest.h>

#include <cmath>

#include "core/core.h"

namespace vx {
namespace {

// Checks the text helpers of the core against tables of inputs and exact expected strings: plain
// numbers, energy amounts, save-table values and the choice of language. The loops print the input
// beside a failed row. The energy formatter takes its words from the global language, so the
// FormatNumber fixture sets that back to English after each test.
struct NumberCase {
  double value;
  const char* text;
};

TEST(NumberText, PrintsFourteenSignificantDigitsWithoutTrailingZeros) {
  // The rows sit on both sides of each switch to exponent form. 99999999999999 has 14 digits and
  // stays plain, while 1e14 needs 15; 0.0001 stays plain, while 0.00001 becomes 1e-05.
  const NumberCase cases[] = {
      {100, "100"},         {0.5, "0.5"},
      {37, "37"},           {1.5e25, "1.5e+25"},
      {1e14, "1e+14"},      {99999999999999, "99999999999999"},
      {0.0001, "0.0001"},   {0.00001, "1e-05"},
      {-2.25, "-2.25"},     {123456789012345678.0, "1.2345678901235e+17"},
      {1.0 / 3, "0.33333333333333"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

class FormatNumber : public ::testing::Test {
 protected:
  // The last FormatNumber test expects English words without setting a language, so a Russian test
  // must not leave its choice behind.
  void TearDown() override { language = "en"; }
};

TEST_F(FormatNumber, EnglishExamples) {
  language = "en";
  // Grouping starts only above 1000, and scale words only above 1000000. Decimals are cut, not
  // rounded: 999999999 is 999.999999 million and prints as 999.999. Negative amounts get neither
  // grouping nor a word. The trailing and doubled spaces are part of the expected text.
  const NumberCase cases[] = {
      {0, "0 "},
      {999, "999 "},
      {1000, "1000 "},
      {1000.9, "1000 "},
      {1001, "1 001  "},
      {123456, "123 456  "},
      {1000000, "1 000 000  "},
      {1000001, "1 mln"},
      {1500000, "1.5 mln"},
      {999999999, "999.999 mln"},
      {2000000000, "2 bln"},
      {5e46, "50 superln"},
      {1e77, "0  attogugol"},
      {5e80, "0.05  attogugol"},
      {1.23456789e60, "1.234e+15  superln"},
      {1e60, "1e+15  superln"},
      {1e97, "0.001  gugol"},
      {1e98, "0  too many"},
      {-5000, "-5000 "},
      {-1e20, "-1e+20 "},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST_F(FormatNumber, EveryScaleWordInBothLanguages) {
  struct WordCase {
    double value;
    const char* english;
    const char* russian;
  };
  // The words from mln to superln step by a factor of 1000, from 1e6 to 1e45. The last ones are
  // far apart: 1e97 prints as 0.001 because its unit is 1e100.
  const WordCase cases[] = {
      {5e6, "5 mln", "5 млн"},
      {5e9, "5 bln", "5 млр"},
      {5e12, "5 trl", "5 трлн"},
      {5e15, "5 qdr", "5 квдр"},
      {5e18, "5 qin", "5 квнтл"},
      {5e21, "5 sext", "5 сктлн"},
      {5e24, "5 sept", "5 сптлн"},
      {5e27, "5 octl", "5 октлн"},
      {5e30, "5 dcln", "5 дцлн"},
      {5e33, "5 vgln", "5 вглн"},
      {5e36, "5 ixln", "5 икслн"},
      {5e39, "5 ztln", "5 зтлн"},
      {5e42, "5 manyln", "5 дхрнлн"},
      {5e45, "5 superln", "5 джгрдлн"},
      {5e82, "5  attogugol", "5  аттогугол"},
      {5e91, "5  nanogugol", "5  наногугол"},
      {1e97, "0.001  gugol", "0.001  гугол"},
      {3e99, "0  too many", "0  слишком много"},
  };
  for (const WordCase& c : cases) {
    language = "en";
    EXPECT_EQ(format_number(c.value), c.english) << c.value;
    language = "ru";
    EXPECT_EQ(format_number(c.value), c.russian) << c.value;
  }
}

TEST_F(FormatNumber, RussianExamples) {
  language = "ru";
  EXPECT_EQ(format_number(0), "0 ");
  EXPECT_EQ(format_number(123456), "123 456  ");
  EXPECT_EQ(format_number(1500000), "1.5 млн");
  EXPECT_EQ(format_number(2000000000), "2 млр");
  EXPECT_EQ(format_number(1e98), "0  слишком много");
}

TEST_F(FormatNumber, MissingNumberGivesNothingAndOddValuesDoNotBreakIt) {
  // An empty optional comes back empty, not as a text for zero.
  EXPECT_EQ(format_number(std::optional<double>()), std::nullopt);
  EXPECT_EQ(format_number(std::optional<double>(1001)), "1 001  ");
  EXPECT_EQ(format_number(HUGE_VAL), "0  too many");
  EXPECT_EQ(format_number(0.7), "0 ");
}

TEST(Round, FloorsToFourDecimalsAndPrintsSix) {
  struct RoundCase {
    double value;
    const char* text;
  };
  // The floor goes towards minus infinity, so -1.23456 becomes -1.2346 while 0.99999 drops to
  // 0.9999. The last two of the six printed decimals are therefore zeros.
  const RoundCase cases[] = {
      {1.0 / 3, "0.333300"}, {2.5, "2.500000"},        {0.99999, "0.999900"},
      {0, "0.000000"},       {-1.23456, "-1.234600"}, {1.5e20, "150000000000000000000.000000"},
  };
  for (const RoundCase& c : cases)
    EXPECT_EQ(std::get<std::string>(round(c.value)), c.text) << c.value;
  // A missing number gives the double 0 and not a string; std::get throws if the variant holds the
  // other kind.
  EXPECT_EQ(std::get<double>(round(std::nullopt)), 0);
}

TEST(Language, SubstringTestOnThePreference) {
  struct LanguageCase {
    const char* preference;
    const char* language;
  };
  const LanguageCase cases[] = {
      {"ru", "ru"},    {"ru_RU", "ru"}, {"en_ru", "ru"}, {"en", "en"}, {"en_US", "en"},
      {"EN", "en"},    {"Ru", "en"},    {"eng", "en"},   {"de_DE", "en"}, {"", "en"},
      {"en_RU", "en"},  // the test is case-sensitive: "RU" is not "ru"
  };
  for (const LanguageCase& c : cases) EXPECT_EQ(language_for(c.preference), c.language) << c.preference;
}

TEST(Language, PairsPickTheRunsLanguage) {
  choose_language("ru_RU");
  // Each pair holds the Russian text first and the English one second.
  EXPECT_EQ(selectLang({"Энергия: ", "Energy: "}), "Энергия: ");
  EXPECT_EQ(rusLang({"Да", "Yes"}), "Да");
  choose_language(std::nullopt);  // the platform gives none: "eng"
  EXPECT_EQ(language, "en");
  EXPECT_EQ(selectLang({"Энергия: ", "Energy: "}), "Energy: ");
  EXPECT_EQ(rusLang({"Да", "Yes"}), "Yes");
}

}  // namespace
}  // namespace vx
