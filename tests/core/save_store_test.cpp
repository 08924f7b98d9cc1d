// The save store over real documents: stored forms, the numeric, flag and text reads, missing
// values, bad documents and a directory that cannot be written.
#include <cmath>
#include <unistd.h>

#include "support.h"

namespace vx {
namespace {

using test::GameTest;

class SaveStore : public GameTest {};

TEST_F(SaveStore, WritesTheStoredFormOfEachValue) {
  struct FormCase {
    const char* key;
    SaveValue value;
    const char* stored;
  };
  const FormCase cases[] = {
      {"energyNumber", 100.0, "100"},
      {"timespeed", 0.5, "0.5"},
      {"repiter_rate", 37, "37"},
      {"energyNumberEver", 1.5e25, "1.5e+25"},
      {"stars", 0, "0"},
      {"seconds", 123456789.123456789, "123456789.12346"},
      {"Energy per sec", std::optional<double>(2.25), "2.25"},
      {"login", "Player 1", "Player 1"},
      {"musicOn", "0", "0"},
      {"price5", "", ""},
  };
  for (const FormCase& c : cases) {
    saveData(c.key, c.value);
    EXPECT_EQ(doc(c.key), c.stored) << c.key;
  }
}

TEST_F(SaveStore, MissingValueWritesNothingAndKeepsTheOldDocument) {
  put("energyNumber", "500");
  testing::internal::CaptureStderr();
  saveData("energyNumber", std::nullopt);
  saveData("stars", std::optional<double>());
  std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(doc("energyNumber"), "500");
  EXPECT_EQ(doc("stars"), std::nullopt);
  EXPECT_NE(console.find("error save energyNumber\n"), std::string::npos);
  EXPECT_NE(console.find("error save stars\n"), std::string::npos);
}

TEST_F(SaveStore, NumbersComeBackRoundedToFourteenDigits) {
  saveData("energyNumber", 1234567890123456789.0);
  EXPECT_EQ(doc("energyNumber"), "1.2345678901235e+18");
  EXPECT_EQ(loadData("energyNumber"), 1.2345678901235e18);
  saveData("timespeed", 1.0 / 3);
  EXPECT_EQ(loadData("timespeed"), 0.33333333333333);
}

TEST_F(SaveStore, NumericReadAcceptsOnlyDecimalNumbers) {
  struct ReadCase {
    const char* content;
    std::optional<double> value;
  };
  const ReadCase cases[] = {
      {"100", 100},         {" 42 \n", 42},        {"\t-3.5", -3.5},   {"+7", 7},
      {"1.5e+25", 1.5e25},  {"1E3", 1000},          {".5", 0.5},        {"5.", 5},
      {"2e-3", 0.002},      {"", std::nullopt},     {"   ", std::nullopt},
      {"abc", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
      {"-infinity", std::nullopt}, {"nan", std::nullopt}, {"12abc", std::nullopt},
      {"1 2", std::nullopt}, {"1e", std::nullopt},   {"e5", std::nullopt}, {"-", std::nullopt},
      {".", std::nullopt},   {"1,5", std::nullopt},  {"yes", std::nullopt}, {"--1", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    put("value", c.content);
    EXPECT_EQ(loadData("value"), c.value) << '"' << c.content << '"';
  }
  EXPECT_EQ(loadData("absent"), std::nullopt);
}

TEST_F(SaveStore, FlagIsTrueOnlyForANumberEqualToOne) {
  struct FlagCase {
    const char* content;
    std::optional<bool> flag;
  };
  const FlagCase cases[] = {
      {"1", true},  {"1.0", true},  {" 1\n", true},          {"0", false},
      {"2", false}, {"-1", false},  {"yes", std::nullopt},   {"", std::nullopt},
  };
  for (const FlagCase& c : cases) {
    put("everwin", c.content);
    EXPECT_EQ(loadFlag("everwin"), c.flag) << '"' << c.content << '"';
  }
  EXPECT_EQ(loadFlag("evercraft"), std::nullopt);
}

TEST_F(SaveStore, TextReadKeepsDigitsAsTextAndEmptyAsEmpty) {
  put("login", "007");
  EXPECT_EQ(loadData("login", as_text), "007");
  EXPECT_EQ(loadDataUnsafe("login"), "007");
  put("login", "");
  EXPECT_EQ(loadData("login", as_text), "");
  EXPECT_EQ(loadData("login"), std::nullopt);
  EXPECT_EQ(loadData("nobody", as_text), std::nullopt);
}

TEST_F(SaveStore, GarbageBinaryAndHugeDocumentsReadAsNoValueOrAsGiven) {
  put("binary", std::string("\x00\xff\x01\x80", 4));
  EXPECT_EQ(loadData("binary"), std::nullopt);
  EXPECT_EQ(loadDataUnsafe("binary"), std::string("\x00\xff\x01\x80", 4));

  // Ten million digits is a number, far beyond a double: it reads as infinity, used unchanged.
  put("energyNumber", std::string(10'000'000, '9'));
  std::optional<double> huge = loadData("energyNumber");
  ASSERT_TRUE(huge.has_value());
  EXPECT_TRUE(std::isinf(*huge));
  put("energyNumber", "0." + std::string(10'000'000, '0') + "1");
  EXPECT_EQ(loadData("energyNumber"), 0);
  put("energyNumber", std::string(10'000'000, '7') + "x");
  EXPECT_EQ(loadData("energyNumber"), std::nullopt);
}

TEST_F(SaveStore, UnwritableDirectoryIsSkippedSilently) {
  put("energyNumber", "5");
  std::filesystem::permissions(docs.path(), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
  if (::access(docs.path().c_str(), W_OK) == 0) {
    std::filesystem::permissions(docs.path(), std::filesystem::perms::owner_all);
    GTEST_SKIP() << "running with the right to write anywhere (root)";
  }
  testing::internal::CaptureStderr();
  saveData("energyNumber", 99.0);
  saveData("stars", 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(loadData("energyNumber"), 5);
  EXPECT_EQ(loadData("stars"), std::nullopt);
}

TEST_F(SaveStore, VanishedDirectoryIsSkippedSilently) {
  test::TempDir gone;
  std::string path = gone.path() + "/documents";
  ASSERT_EQ(rt::init_documents_dir(path), "");
  std::filesystem::remove_all(path);
  testing::internal::CaptureStderr();
  saveData("energyNumber", 99.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(loadData("energyNumber"), std::nullopt);
}

}  // namespace
}  // namespace vx
