// The include rule of the README's layout section, checked over every source file: a folder
// includes its own headers and those of the folders to its left in the chain
// "runtime ← core ← ... ← app"; the folders that stand apart include only their own. A fixture
// tree shows that each kind of wrong edge is named with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

struct IncludeRule {
  std::vector<std::string> chain;  // lowest first
  std::vector<std::string> apart;  // folders that include only themselves

  bool known(const std::string& folder) const {
    return std::count(chain.begin(), chain.end(), folder) +
               std::count(apart.begin(), apart.end(), folder) >
           0;
  }
  std::optional<size_t> level(const std::string& folder) const {
    auto found = std::find(chain.begin(), chain.end(), folder);
    if (found == chain.end()) return std::nullopt;
    return found - chain.begin();
  }
  bool allows(const std::string& from, const std::string& to) const {
    if (from == to) return true;
    std::optional<size_t> a = level(from), b = level(to);
    return a && b && *b < *a;
  }
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool is_folder_name(const std::string& word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// "runtime ← core ← screen": folder names joined by arrows, nothing else on the line.
std::vector<std::string> chain_of(const std::string& line) {
  std::vector<std::string> words = words_of(line), chain;
  if (words.size() < 3 || words.size() % 2 == 0) return {};
  for (size_t i = 0; i < words.size(); ++i) {
    bool arrow_place = i % 2 == 1;
    if (arrow_place ? words[i] != "←" : !is_folder_name(words[i])) return {};
    if (!arrow_place) chain.push_back(words[i]);
  }
  return chain;
}

// The back-quoted folder names of a line: `server/` gives "server".
std::vector<std::string> quoted_folders(const std::string& line) {
  std::vector<std::string> folders;
  for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
    size_t close = line.find('`', open + 1);
    if (close == std::string::npos) break;
    std::string name = line.substr(open + 1, close - open - 1);
    if (name.size() > 1 && name.back() == '/' && is_folder_name(name.substr(0, name.size() - 1)))
      folders.push_back(name.substr(0, name.size() - 1));
    open = close;
  }
  return folders;
}

// The chain is the README line of folder names joined by arrows; the folders apart are the
// back-quoted names on the line that says they stand apart.
IncludeRule read_rule(const fs::path& readme) {
  IncludeRule rule;
  std::istringstream lines(read_text(readme));
  for (std::string line; std::getline(lines, line);) {
    if (std::vector<std::string> chain = chain_of(line); !chain.empty()) rule.chain = chain;
    if (line.find("stand apart") != std::string::npos) rule.apart = quoted_folders(line);
  }
  return rule;
}

// The quoted name of an #include line, none for any other line (system includes included).
std::optional<std::string> included_name(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  size_t close = line.find('"', at + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(at + 1, close - at - 1);
}

bool is_source(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The top folder an include names, seen from a file in `folder`: its own folder for a bare name
// or a path relative to the file, else the first part of the path.
std::string target_folder(const fs::path& root, const fs::path& file, const std::string& included) {
  if (included.find('/') == std::string::npos) return fs::relative(file, root).begin()->string();
  fs::path beside = (file.parent_path() / included).lexically_normal();
  if (included.rfind("..", 0) == 0 || fs::exists(beside))
    return fs::relative(beside, root).begin()->string();
  return fs::path(included).begin()->string();
}

// Every include against the rule, as "FILE:LINE: FROM includes TARGET".
std::vector<std::string> violations(const fs::path& root, const IncludeRule& rule) {
  std::vector<std::string> found;
  std::vector<std::string> folders = rule.chain;
  folders.insert(folders.end(), rule.apart.begin(), rule.apart.end());
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder))
      if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::istringstream lines(read_text(file));
      int number = 0;
      for (std::string line; std::getline(lines, line);) {
        ++number;
        std::optional<std::string> included = included_name(line);
        if (!included) continue;
        std::string to = target_folder(root, file, *included);
        bool in_repository = rule.known(to) || fs::is_directory(root / to);
        if (in_repository && !rule.allows(folder, to))
          found.push_back(fs::relative(file, root).string() + ":" + std::to_string(number) + ": " +
                          folder + " includes " + *included);
      }
    }
  }
  return found;
}

// Top folders holding sources that the rule does not place (tests, benchmarks and build
// directories aside).
std::vector<std::string> unplaced_folders(const fs::path& root, const IncludeRule& rule) {
  std::vector<std::string> unplaced;
  for (const auto& entry : fs::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name[0] == '.' || name == "tests" || name == "bench") continue;
    if (name.rfind("build", 0) == 0 || fs::exists(entry.path() / "CMakeCache.txt")) continue;
    if (rule.known(name)) continue;
    for (const auto& file : fs::recursive_directory_iterator(entry.path()))
      if (file.is_regular_file() && is_source(file.path())) {
        unplaced.push_back(name);
        break;
      }
  }
  return unplaced;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(IncludeRule, TheReadmeNamesEveryGameFolderInOrderAndTheFoldersApart) {
  IncludeRule rule = read_rule(fs::path(VX_SOURCE_DIR) / "README.md");
  EXPECT_EQ(rule.chain, (std::vector<std::string>{"runtime", "core", "screen", "fleet", "craft",
                                                  "enemies", "online", "app"}));
  EXPECT_EQ(rule.apart, (std::vector<std::string>{"server", "tools"}));
}

TEST(IncludeRule, EveryIncludeOfTheTreePointsDown) {
  fs::path root(VX_SOURCE_DIR);
  IncludeRule rule = read_rule(root / "README.md");
  ASSERT_FALSE(rule.chain.empty()) << "README.md has no include line";
  std::vector<std::string> wrong = violations(root, rule);
  EXPECT_TRUE(wrong.empty()) << joined(wrong);
  std::vector<std::string> unplaced = unplaced_folders(root, rule);
  EXPECT_TRUE(unplaced.empty())
      << "folders with sources the README's include rule does not place:\n"
      << joined(unplaced);
}

class IncludeRuleTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vx-layout-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    write("README.md",
          "```\nruntime ← core ← screen ← fleet\n```\n\n`server/` and `tools/` stand apart.\n");
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  fs::path root;
};

TEST_F(IncludeRuleTree, EachWrongEdgeIsNamedWithItsFileAndLine) {
  write("runtime/display.h",
        "#include <vector>\n#include \"runtime/clock.h\"\n#include \"core/core.h\"\n");
  write("core/core.h", "#include \"runtime/display.h\"\n");
  write("core/income.cpp",
        "// #include \"screen/hud.h\" in a comment is no include\n#include \"screen/hud.h\"\n");
  write("core/relative.cpp", "#include \"../fleet/fleet.h\"\n#include \"core.h\"\n");
  write(
      "screen/hud.cpp",
      "#include \"core/core.h\"\n#include \"runtime/display.h\"\n#include \"nlohmann/json.hpp\"\n");
  write("fleet/fleet.h", "#include \"screen/hud.h\"\n");
  write("server/main.cpp", "#include \"form.h\"\n#include \"runtime/http.h\"\n");
  write("tools/gen.cpp", "#include \"tools/gen.h\"\n#include \"server/form.h\"\n");
  IncludeRule rule = read_rule(root / "README.md");
  EXPECT_EQ(violations(root, rule), (std::vector<std::string>{
                                        "runtime/display.h:3: runtime includes core/core.h",
                                        "core/income.cpp:2: core includes screen/hud.h",
                                        "core/relative.cpp:1: core includes ../fleet/fleet.h",
                                        "server/main.cpp:2: server includes runtime/http.h",
                                        "tools/gen.cpp:2: tools includes server/form.h",
                                    }));
}

TEST_F(IncludeRuleTree, AFolderWithSourcesOutsideTheRuleIsReported) {
  write("core/core.h", "\n");
  write("planets/planets.cpp", "\n");
  write("docs/notes.md", "no sources here\n");
  write("build-x/CMakeCache.txt", "\n");
  write("build-x/generated.cpp", "\n");
  write("tests/t.cpp", "#include \"app/x.h\"\n");
  IncludeRule rule = read_rule(root / "README.md");
  EXPECT_EQ(unplaced_folders(root, rule), std::vector<std::string>{"planets"});
  EXPECT_TRUE(violations(root, rule).empty());
}

}  // namespace
}  // namespace vx::test
