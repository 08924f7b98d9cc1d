// The table against what depends on it: a second run of the generator, docs/assets.md and the
// asset paths the game's code names.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/assets/asset_support.h"

namespace fs = std::filesystem;

namespace {

// The clock stamp keeps the folder apart from one left by an earlier call. Removing it is up to
// the caller.
fs::path fresh_dir(const std::string& name) {
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path p = fs::temp_directory_path() / (name + "-" + std::to_string(stamp));
  fs::create_directories(p);
  return p;
}

// An ofstream does not create folders, so the parent comes first. The temporary stream closes at
// the end of its statement, so the text is on disk before a scan reads it.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Folders are listed without checking that they exist; literal_asset_paths() skips absent ones.
std::vector<fs::path> game_folders(const fs::path& root) {
  std::vector<fs::path> out;
  for (const char* d : {"core", "screen", "fleet", "craft", "enemies", "online"}) out.push_back(root / d);
  return out;
}

}  // namespace

TEST(Generator, WritesTheSameBytesOnEveryRunWhateverTheThreadCount) {
  // The build ran on every core; this run uses three, so any dependence on thread order or on
  // the clock shows as a difference.
  fs::path out = fresh_dir("vx-assets-again");
  int status = 0;
  // Redirecting stderr keeps the generator's messages out of the test's output, as the returned
  // text is dropped.
  vxt::run(std::string("'") + VX_ASSET_GEN + "' --jobs 3 --out '" + out.string() + "' 2>&1", &status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> differ;
  // read_file() gives an empty string for a file it cannot open, so an asset absent from just one
  // of the trees shows up as a difference.
  for (const vxt::Listed& r : vxt::table())
    if (vxt::read_file(out / r.path) != vxt::read_file(vxt::asset_root() / r.path)) differ.push_back(r.path);
  fs::remove_all(out);
  EXPECT_TRUE(differ.empty()) << differ.size() << " files differ, first " << (differ.empty() ? "" : differ.front());
}

TEST(Docs, AssetListIsCurrent) {
  int status = 0;
  // Here stderr is not merged in, because the captured text must equal the document byte for byte.
  std::string listed = vxt::run(std::string("'") + VX_ASSET_GEN + "' --list-markdown", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(vxt::read_file(fs::path(VX_SOURCE_DIR) / "docs/assets.md"), listed)
      << "docs/assets.md is stale: regenerate it with vx_asset_gen --list-markdown > docs/assets.md";
}

TEST(GameSources, EveryAssetPathTheGameNamesIsGenerated) {
  std::vector<std::string> literals = vxt::literal_asset_paths(game_folders(VX_SOURCE_DIR));
  std::vector<std::string> missing = vxt::uncovered(literals, vxt::table());
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "the game loads paths the generator does not make:" << list;
}

TEST(GameSources, ScanCatchesWholePathsAndPrefixesTheTableLacks) {
  // A small source tree: covered whole paths and prefixes pass, strays are reported.
  fs::path root = fresh_dir("vx-asset-scan");
  write(root / "fleet/ships.cpp",
        "auto a = \"images/ships/3.png\"; auto b = std::string(\"images/ships\") + skin + \"/\";\n"
        "auto c = \"images/planets/\" + n + \".png\"; auto d = \"images/bg-\" + set;\n"
        "auto e = \"images/ships/%d.png\";\n");
  write(root / "screen/hud.h", "const char* f = \"sounds/music\"; const char* g = \"images/ships/99.png\";\n");
  write(root / "online/chat.cpp", "auto h = \"images/no-such-folder/\"; auto i = \"sounds/7.wav\";\n");
  // Must stay out of the count twice over: it lies outside the game folders and has no C++
  // extension.
  write(root / "notes.txt", "\"images/ignored.png\"\n");
  std::vector<std::string> literals = vxt::literal_asset_paths(game_folders(root));
  // Five from ships.cpp, two from hud.h and two from chat.cpp. Pieces such as "/" and ".png" do
  // not begin with an asset folder.
  EXPECT_EQ(literals.size(), 9u);
  std::vector<std::string> missing = vxt::uncovered(literals, vxt::table());
  // The expected order is the sorted order of the scan. "images/ships/99.png" is reported although
  // "images/ships/" is a good prefix, since a whole path needs an exact match.
  EXPECT_EQ(missing, (std::vector<std::string>{"images/no-such-folder/", "images/ships/99.png"}));
  fs::remove_all(root);
}

// The root exists but none of the game folders do, which exercises the skip of absent folders;
// iterating one would throw.
TEST(GameSources, NoFoldersMeansNothingToCheck) {
  fs::path root = fresh_dir("vx-asset-empty");
  EXPECT_TRUE(vxt::literal_asset_paths(game_folders(root)).empty());
  fs::remove_all(root);
}
