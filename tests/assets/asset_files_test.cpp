// The files a build leaves under the asset root, checked against the generator's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/assets/asset_support.h"

namespace fs = std::filesystem;
using vxt::Listed;

namespace {

constexpr int kCeiling = 29204;  // -1 dBFS of 16-bit full scale

bool is_image(const Listed& l) { return l.kind == "png" || l.kind == "jpeg" || l.kind == "jpeg (grey)"; }

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

int peak(const vxt::Pcm& p) {
  int top = 0;
  for (std::int16_t s : p.samples) top = std::max(top, std::abs(static_cast<int>(s)));
  return top;
}

}  // namespace

TEST(AssetTable, ListsEveryKindOfAssetOnceWithSaneSizes) {
  const auto& rows = vxt::table();
  ASSERT_FALSE(rows.empty()) << "vx_asset_gen --list printed nothing";
  std::set<std::string> seen;
  std::vector<std::string> bad;
  for (const Listed& r : rows) {
    if (!seen.insert(r.path).second) bad.push_back("listed twice: " + r.path);
    bool image = is_image(r);
    // Nothing larger than the game draws at 1080x1920; backgrounds may be that tall.
    if (image && (r.width < 8 || r.height < 8 || r.width > 1080 || r.height > 1920))
      bad.push_back(r.path + " is " + std::to_string(r.width) + "x" + std::to_string(r.height));
    if (image != (r.path.rfind("images/", 0) == 0)) bad.push_back("wrong folder for its kind: " + r.path);
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(AssetFiles, EveryImageExistsAndDecodesAtItsListedSize) {
  std::vector<std::string> bad;
  for (const Listed& r : vxt::table()) {
    if (!is_image(r)) continue;
    vxt::Pixels px = vxt::decode_image(vxt::asset_root() / r.path);
    if (!px.ok()) {
      bad.push_back(r.path + ": missing or does not decode");
      continue;
    }
    if (px.width != r.width || px.height != r.height)
      bad.push_back(r.path + ": " + std::to_string(px.width) + "x" + std::to_string(px.height) + " on disk");
    int want = r.kind == "png" ? 4 : r.kind == "jpeg" ? 3 : 1;
    if (px.channels != want) bad.push_back(r.path + ": " + std::to_string(px.channels) + " channels");
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(AssetFiles, SpritesAreClearAtTheirCorners) {
  std::vector<std::string> bad;
  for (const Listed& r : vxt::table()) {
    if (r.kind != "png") continue;
    vxt::Pixels px = vxt::decode_image(vxt::asset_root() / r.path);
    if (!px.ok()) continue;  // reported by the decode test
    const std::pair<int, int> corners[4] = {{0, 0}, {px.width - 1, 0}, {0, px.height - 1}, {px.width - 1, px.height - 1}};
    for (auto [x, y] : corners)
      if (px.data[(static_cast<size_t>(y) * px.width + x) * 4 + 3] != 0) {
        bad.push_back(r.path + " at " + std::to_string(x) + "," + std::to_string(y));
        break;
      }
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(AssetFiles, BackgroundsContinueFromTheirBottomRowToTheirTopRow) {
  // The game stacks two copies and scrolls them, so the seam must look like any other row.
  int checked = 0;
  for (const Listed& r : vxt::table()) {
    if (r.path.rfind("images/bg-", 0) != 0) continue;
    vxt::Pixels px = vxt::decode_image(vxt::asset_root() / r.path);
    ASSERT_TRUE(px.ok()) << r.path;
    auto row_step = [&](int a, int b) {
      double sum = 0;
      for (int x = 0; x < px.width * px.channels; ++x)
        sum += std::abs(px.data[static_cast<size_t>(a) * px.width * px.channels + x] -
                        px.data[static_cast<size_t>(b) * px.width * px.channels + x]);
      return sum / (px.width * px.channels);
    };
    double inside = 0;
    for (int y = 1; y + 1 < px.height; y += 7) inside += row_step(y, y + 1);
    inside /= (px.height - 2 + 6) / 7;
    EXPECT_LE(row_step(px.height - 1, 0), 3 * inside + 1) << r.path << " shows a seam when it scrolls";
    ++checked;
  }
  EXPECT_EQ(checked, 25);
}

TEST(AssetFiles, EffectsStartAndEndSilentAndStayUnderTheCeiling) {
  std::vector<std::string> bad;
  for (const Listed& r : vxt::table()) {
    if (r.kind != "wav") continue;
    vxt::Pcm pcm = vxt::read_wav(vxt::asset_root() / r.path);
    if (pcm.samples.empty()) {
      bad.push_back(r.path + ": missing or not 16-bit PCM");
      continue;
    }
    if (pcm.rate != 44100) bad.push_back(r.path + ": rate " + std::to_string(pcm.rate));
    if (std::abs(pcm.seconds() - r.seconds) > 0.01) bad.push_back(r.path + ": " + std::to_string(pcm.seconds()) + " s");
    if (peak(pcm) > kCeiling) bad.push_back(r.path + ": peak " + std::to_string(peak(pcm)));
    // A sound that starts or stops away from silence clicks.
    int first = std::abs(static_cast<int>(pcm.samples.front())), last = std::abs(static_cast<int>(pcm.samples.back()));
    if (first > 64 || last > 64) bad.push_back(r.path + ": ends at " + std::to_string(first) + " / " + std::to_string(last));
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(AssetFiles, MusicDecodesLoopsWithoutAGapAndStaysUnderTheCeiling) {
  std::vector<vxt::Pcm> tracks;
  for (const Listed& r : vxt::table()) {
    if (r.kind != "mp3") continue;
    vxt::Pcm pcm = vxt::decode_mp3(vxt::asset_root() / r.path);
    ASSERT_FALSE(pcm.samples.empty()) << r.path << " is missing or does not decode";
    EXPECT_GE(pcm.seconds(), 60) << r.path;
    EXPECT_LE(pcm.seconds(), 120) << r.path;
    EXPECT_NEAR(pcm.seconds(), r.seconds, 0.05) << r.path << ": the decoder did not trim the encoder's padding";
    EXPECT_LE(peak(pcm), kCeiling) << r.path;
    // Across the loop point the wave moves like it does inside the track: a cut between
    // unrelated sounds would jump far further. The bound allows for the codec's own noise,
    // which is not the same at both ends of the file.
    int ch = pcm.channels;
    size_t frames = pcm.samples.size() / ch;
    for (int c = 0; c < ch; ++c) {
      std::vector<int> steps;
      for (size_t i = 0; i + 1 < frames; ++i)
        steps.push_back(std::abs(pcm.samples[(i + 1) * ch + c] - pcm.samples[i * ch + c]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
      int usual = steps[steps.size() * 999 / 1000];
      int seam = std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c]);
      EXPECT_LE(seam, 3 * usual) << r.path << " channel " << c << " jumps at the loop point";
    }
    // No silence or fade on either side of the loop point: both ends play at the same level.
    auto level = [&](size_t from) {
      double sum = 0;
      for (size_t i = from; i < from + 4410; ++i) sum += std::abs(pcm.samples[i * ch]);
      return sum / 4410;
    };
    double head = level(0), tail = level(frames - 4410);
    EXPECT_GT(head, 100) << r.path << " begins with silence";
    EXPECT_GT(tail, 100) << r.path << " ends in silence";
    EXPECT_LT(std::max(head, tail) / std::min(head, tail), 1.6) << r.path << " changes level across the loop point";
    tracks.push_back(std::move(pcm));
  }
  ASSERT_EQ(tracks.size(), 3u);
  // Three different pieces, not one track thrice: their opening ten seconds differ.
  for (size_t a = 0; a < tracks.size(); ++a)
    for (size_t b = a + 1; b < tracks.size(); ++b) {
      double diff = 0, level = 0;
      for (size_t i = 0; i < 441000; ++i) {
        diff += std::abs(tracks[a].samples[i] - tracks[b].samples[i]);
        level += std::abs(tracks[a].samples[i]);
      }
      EXPECT_GT(diff, level * 0.5) << "tracks " << a + 1 << " and " << b + 1 << " sound alike";
    }
}
