// vx_asset_gen: writes every image and sound of the game under an asset root.
//
//   vx_asset_gen --out DIR [--sheet FILE] [--jobs N] [--only TEXT]
//   vx_asset_gen --list            path, format, width, height, seconds: one asset a line
//   vx_asset_gen --list-markdown   the asset list as docs/assets.md holds it
//
// Jobs run on all cores; each draws only from its own seeds, so the bytes written do not depend
// on the number of threads or their order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/assets/catalogue.h"
#include "tools/assets/codec.h"
#include "tools/assets/sheet.h"

namespace fs = std::filesystem;
using namespace vxa;

namespace {

// Turns the catalogue's jobs into files. The command line either prints the asset table or starts
// worker threads that take jobs, paint them, check the result against the table, encode it and
// write it. Each job reports through its own Outcome, so errors, byte counts and thumbnails are
// gathered in table order after the threads have joined. The exit code is 0 for success, 1 for a
// failed run and 2 for a bad command line.
constexpr int kMusicKbps = 112;
constexpr int kJpegQuality = 85;
constexpr int kThumb = 150;

struct Options {
  std::string out;
  std::string sheet;
  std::string only;
  // 0 means one thread per core, chosen in generate.
  unsigned jobs = 0;
  bool list = false;
  bool markdown = false;
};

int usage() {
  std::cerr << "usage: vx_asset_gen --out DIR [--sheet FILE] [--jobs N] [--only TEXT]\n"
               "       vx_asset_gen --list | --list-markdown\n";
  return 2;
}

// Returns false for an unknown option, a missing value, or a command line with neither a list
// option nor --out. A repeated option overwrites the earlier one.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the outer loop's i past the value, so it is not read as an option on the next
    // round.
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string n;
    if (a == "--out") {
      if (!value(o.out)) return false;
    } else if (a == "--sheet") {
      if (!value(o.sheet)) return false;
    } else if (a == "--only") {
      if (!value(o.only)) return false;
    } else if (a == "--jobs") {
      if (!value(n)) return false;
      // stoul throws on text without a leading number or on one too large; main catches that and
      // prints the usage.
      o.jobs = static_cast<unsigned>(std::stoul(n));
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--list-markdown") {
      o.markdown = true;
    } else {
      return false;
    }
  }
  return o.list || o.markdown || !o.out.empty();
}

void print_list(const std::vector<Job>& jobs) {
  for (const Job& j : jobs)
    for (const Asset& a : j.assets)
      std::cout << a.path << '\t' << kind_name(a.kind) << '\t' << a.width << '\t' << a.height << '\t'
                << a.seconds << '\n';
}

std::string size_text(const Asset& a) {
  if (is_image(a.kind)) return std::to_string(a.width) + "×" + std::to_string(a.height);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", a.seconds);
  return buf;
}

void print_markdown(const std::vector<Job>& jobs) {
  std::cout << "# Assets\n\n"
               "Every image and sound the game loads, made by the generator in `tools/assets/` at build\n"
               "time and written under the asset root (`build/assets/`). Nothing here is downloaded or\n"
               "copied; the only outside art the game uses is the DejaVu font for its texts.\n\n"
               "This list is printed by `vx_asset_gen --list-markdown` from the generator's own table; a\n"
               "test fails when this file is not current. Sprites point up and have transparent corners;\n"
               "damage masks are greyscale (white shows the ship, black hides it) at the size of their\n"
               "ship; backgrounds tile vertically. Sounds are 44.1 kHz, 16-bit; music is MP3 at "
            << kMusicKbps << " kbps\nand loops seamlessly.\n";
  std::string section;
  for (const Job& j : jobs) {
    // A heading is printed when the section name changes, so the jobs of one section must stand
    // together in the table or its heading would appear twice.
    if (j.section != section) {
      section = j.section;
      std::cout << "\n## " << section << "\n\n| Path | Format | Size | Shows |\n|---|---|---|---|\n";
    }
    for (const Asset& a : j.assets)
      std::cout << "| `" << a.path << "` | " << kind_name(a.kind) << " | " << size_text(a) << " | " << a.shows
                << " |\n";
  }
}

// Matches a plain substring of the path. One matching asset selects the whole job, since a job
// paints its assets together, so --only can write neighbouring files too.
bool selected(const Job& j, const std::string& only) {
  if (only.empty()) return true;
  for (const Asset& a : j.assets)
    if (a.path.find(only) != std::string::npos) return true;
  return false;
}

std::string encode(const Asset& a, const Product& p) {
  switch (a.kind) {
    case Kind::png: return encode_png(p.image);
    case Kind::jpeg: return encode_jpeg(p.image, kJpegQuality, false);
    case Kind::jpeg_grey: return encode_jpeg(p.image, kJpegQuality, true);
    case Kind::wav: return encode_wav(p.sound);
    case Kind::mp3: return encode_mp3(p.sound, kMusicKbps);
  }
  return {};
}

// Runs before encoding, so a picture whose size disagrees with the table is not written. Sounds
// need at least one sample; their length is not compared.
void check(const Asset& a, const Product& p) {
  if (is_image(a.kind) && (p.image.width != a.width || p.image.height != a.height))
    throw std::runtime_error("painted " + std::to_string(p.image.width) + "x" + std::to_string(p.image.height) +
                             ", the table says " + std::to_string(a.width) + "x" + std::to_string(a.height));
  if (!is_image(a.kind) && p.sound.samples.empty()) throw std::runtime_error("no samples");
}

// Written beside the target and renamed over it, so an interrupted run leaves no torn file.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  fs::path tmp = path;
  // The suffix is added to the full path, which keeps the temporary file in the target's
  // directory, where a rename does not have to cross file systems.
  tmp += ".part";
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

struct Outcome {
  std::vector<SheetEntry> thumbs;
  std::uintmax_t bytes = 0;
  std::string error;
};

// Turns exceptions into an error text, because one that escaped a thread would end the whole
// program. Files written before the failure stay on disk. The job must list at least one asset,
// whose path labels the error.
Outcome run_job(const Job& job, const fs::path& root, bool want_thumbs) {
  Outcome o;
  try {
    std::vector<Product> products = job.make();
    // Products are matched to table entries by position, so the counts have to agree before the
    // loop indexes both.
    if (products.size() != job.assets.size()) throw std::runtime_error("painter made the wrong number of assets");
    for (size_t k = 0; k < products.size(); ++k) {
      const Asset& a = job.assets[k];
      check(a, products[k]);
      std::string bytes = encode(a, products[k]);
      write_file(root / a.path, bytes);
      o.bytes += bytes.size();
      if (want_thumbs && is_image(a.kind)) o.thumbs.push_back({a.path, fit(products[k].image, kThumb, kThumb)});
    }
  } catch (const std::exception& e) {
    o.error = job.assets.front().path + ": " + e.what();
  }
  return o;
}

int generate(const std::vector<Job>& all, const Options& opt) {
  auto start = std::chrono::steady_clock::now();
  std::vector<const Job*> jobs;
  for (const Job& j : all)
    if (selected(j, opt.only)) jobs.push_back(&j);
  std::vector<Outcome> outcomes(jobs.size());
  // The longest jobs start first so no core is left with one at the end; results still land
  // in table order, so the contact sheet does not depend on the schedule.
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, not jobs, and keeps table order among equal costs.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobs[a]->cost > jobs[b]->cost; });
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
  unsigned n = opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
  auto worker = [&] {
    // The atomic counter hands each position to one worker, so no two threads write the same
    // outcome and no lock is needed. With order 2, 0, 1 the first claim runs job 2 and stores its
    // result in slot 2.
    for (size_t k = next++; k < order.size(); k = next++)
      outcomes[order[k]] = run_job(*jobs[order[k]], opt.out, !opt.sheet.empty());
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
  // The outcomes may be read only after this; joining also makes the workers' writes visible here.
  for (auto& t : pool) t.join();

  std::uintmax_t bytes = 0;
  size_t files = 0;
  int failures = 0;
  std::vector<SheetEntry> thumbs;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    if (!outcomes[i].error.empty()) {
      std::cerr << "vx_asset_gen: " << outcomes[i].error << '\n';
      ++failures;
      continue;
    }
    bytes += outcomes[i].bytes;
    files += jobs[i]->assets.size();
    for (auto& t : outcomes[i].thumbs) thumbs.push_back(std::move(t));
  }
  // One failed job fails the run and skips the contact sheet, but files from the other jobs
  // remain.
  if (failures) return 1;
  if (!opt.sheet.empty()) write_file(opt.sheet, encode_png(contact_sheet(thumbs)));
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("vx_asset_gen: %zu files, %.2f MB, %.1f s on %u threads\n", files, bytes / 1e6, secs, n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  try {
    if (!parse(argc, argv, opt)) return usage();
  } catch (const std::exception&) {
    return usage();
  }
  std::vector<Job> jobs = catalogue();
  if (opt.list) {
    print_list(jobs);
    return 0;
  }
  if (opt.markdown) {
    print_markdown(jobs);
    return 0;
  }
  // Catches what happens outside the jobs, such as a contact sheet that cannot be written.
  try {
    return generate(jobs, opt);
  } catch (const std::exception& e) {
    std::cerr << "vx_asset_gen: " << e.what() << '\n';
    return 1;
  }
}
