// The table of every asset the game loads: its path under the asset root, its format, its size
// and what it shows, with the painter that makes it. The generator, docs/assets.md (through
// --list-markdown) and the tests (through --list) all read this one table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assets/codec.h"
#include "tools/assets/paint.h"

namespace vxa {

enum class Kind { png, jpeg, jpeg_grey, wav, mp3 };

struct Asset {
  std::string path;  // relative to the asset root, e.g. "images/ships/1.png"
  Kind kind;
  int width = 0, height = 0;  // images only
  double seconds = 0;         // sounds only: the length made
  std::string shows;          // one line for docs/assets.md
};

// What one painter call yields: one product per asset of its job, in the same order.
struct Product {
  Image image;
  Sound sound;
};

// One unit of work. A job makes several assets when they share their drawing (a ship and its
// recoloured sets, its damage mask and its card icon).
struct Job {
  std::string section;  // heading in docs/assets.md
  std::vector<Asset> assets;
  std::function<std::vector<Product>()> make;
  float cost = 1;  // rough work, so the pool can start the long jobs first
};

std::vector<Job> catalogue();

const char* kind_name(Kind k);
bool is_image(Kind k);

}  // namespace vxa
