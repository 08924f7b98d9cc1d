// The save store over real documents: stored forms, the numeric, flag and text reads, missing
// values, bad documents, documents that are no regular file and a directory that cannot be
// written.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "../support/console_lines.h"
#include "../support/ordinary_user.h"
#include "screen/rate_me.h"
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

// The file that holds a document: a write replaces it by another one.
ino_t file_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SaveStore, ADocumentThatHoldsTheTextIsNotWrittenAgain) {
  std::string path = docs.path() + "/stars";
  saveData("stars", 5);
  ino_t first = file_of(path);
  saveData("stars", 5);
  EXPECT_EQ(file_of(path), first);
  saveData("stars", 6);
  EXPECT_NE(file_of(path), first);
  EXPECT_EQ(doc("stars"), "6");
  // A link in the document's place is no document that holds the text: it is replaced.
  test::TempDir outside;
  std::ofstream(outside.path() + "/seven") << "7";
  std::filesystem::remove(path);
  std::filesystem::create_symlink(outside.path() + "/seven", path);
  saveData("stars", 7);
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(doc("stars"), "7");
}

TEST_F(SaveStore, CoalescedSavesWriteEachDocumentOnceWithItsLastValue) {
  put("stars", "1");
  put("seconds", "9");
  ino_t seconds_file = file_of(docs.path() + "/seconds");
  coalesce_saves([&] {
    saveData("stars", 2);
    saveData("seconds", 0);
    EXPECT_EQ(doc("stars"), "1") << "held back while the call runs";
    EXPECT_EQ(loadData("stars"), 2) << "reads see what was saved";
    coalesce_saves([] { saveData("stars", 3); });
    EXPECT_EQ(doc("stars"), "1") << "the outer call writes";
    saveData("seconds", 9);
    saveData("energyNumber", 4);
  });
  EXPECT_EQ(doc("stars"), "3");
  EXPECT_EQ(doc("energyNumber"), "4");
  EXPECT_EQ(file_of(docs.path() + "/seconds"), seconds_file) << "back at its value: not written";
  saveData("stars", 8);
  EXPECT_EQ(doc("stars"), "8") << "saves outside the call write at once";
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

// How many console lines name each key.
std::vector<int> lines_per_key(const std::string& console, const std::vector<std::string>& keys) {
  std::vector<int> lines;
  for (const std::string& key : keys) lines.push_back(test::lines_naming(console, key));
  return lines;
}

// Three autosaves in a row that cannot write: one line per key, not one per attempt; the
// value stays live in `main`, and the next save point tries again.
std::string save_three_times(double energy) {
  return test::console_of([&] {
    for (int minute = 0; minute < 3; ++minute) {
      saveData("energyNumber", energy);
      saveData("stars", 1.0);
    }
  });
}

// A FIFO would block start-up for ever in its open, a link could read any file of the player's,
// a device would never end. Start-up reads each as no value, says which keys it skipped, and
// the game starts on the defaults.
TEST_F(SaveStore, StartUpSkipsDocumentsThatAreNoRegularFiles) {
  test::TempDir outside;
  std::ofstream(outside.path() + "/secret") << "12345";
  std::vector<std::string> skipped = {"energyNumber", "seconds", "Energy per sec", "rate.txt"};
  ASSERT_EQ(::mkfifo((docs.path() + "/energyNumber").c_str(), 0600), 0);
  std::filesystem::create_directory(docs.path() + "/seconds");
  std::filesystem::create_symlink(outside.path() + "/secret", docs.path() + "/Energy per sec");
  ASSERT_EQ(::mkfifo((docs.path() + "/rate.txt").c_str(), 0600), 0);
  // As root (CI) a device node, /dev/zero's numbers, joins them.
  if (::mknod((docs.path() + "/stars").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) skipped.push_back("stars");

  ::alarm(30);  // a blocked open fails the test instead of hanging the run
  std::string console = test::console_of([&] { start_game(); });
  ::alarm(0);
  EXPECT_EQ(lines_per_key(console, skipped), std::vector<int>(skipped.size(), 1)) << console;
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.seconds, 0);
  EXPECT_EQ(main.addEnergyOnSec, 0);
  EXPECT_EQ(main.stars, 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(skipShow));  // no count: no prompt, ever
  EXPECT_EQ(std::ifstream(outside.path() + "/secret").rdbuf()->sgetc(), '1');
}

TEST_F(SaveStore, DirectoryInTheWayIsSaidOnceAndTriedAgainAtTheNextSave) {
  std::filesystem::create_directory(docs.path() + "/energyNumber");
  main.energyNumber = 42;
  std::string console = save_three_times(main.energyNumber);
  EXPECT_EQ(lines_per_key(console, {"energyNumber", "stars"}), (std::vector<int>{1, 0})) << console;
  EXPECT_EQ(main.energyNumber, 42);
  EXPECT_EQ(loadData("stars"), 1);

  std::filesystem::remove(docs.path() + "/energyNumber");
  saveData("energyNumber", main.energyNumber);
  EXPECT_EQ(loadData("energyNumber"), 42);
}

TEST_F(SaveStore, ReadOnlyDirectoryIsSaidOncePerKeyAndKeepsTheOldDocuments) {
  put("energyNumber", "5");
  test::as_ordinary_user({docs.path()}, [&] {
    ASSERT_EQ(::chmod(docs.path().c_str(), 0500), 0);
    std::string console = save_three_times(99);
    EXPECT_EQ(lines_per_key(console, {"energyNumber", "stars"}), (std::vector<int>{1, 1})) << console;
    EXPECT_EQ(loadData("energyNumber"), 5);
    EXPECT_EQ(loadData("stars"), std::nullopt);
  });
}

TEST_F(SaveStore, VanishedDirectoryIsSaidOncePerKey) {
  test::TempDir gone;
  std::string path = gone.path() + "/documents";
  ASSERT_EQ(rt::init_documents_dir(path), "");
  std::filesystem::remove_all(path);
  std::string console = save_three_times(99);
  EXPECT_EQ(lines_per_key(console, {"energyNumber", "stars"}), (std::vector<int>{1, 1})) << console;
  EXPECT_EQ(loadData("energyNumber"), std::nullopt);
}

}  // namespace
}  // namespace vx
