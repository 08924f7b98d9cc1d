// Every painter of the generator, by family. Sizes are decided here too, so the table can list
// them without painting.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/catalogue.h"
#include "tools/assets/paint.h"

namespace vxa {

struct Size {
  int w, h;
};

// ---- ships.cpp: the fleet ladder, pirates, bonus flagships, subuniverse ships, debris --------
Size ship_size(int index);  // 1..41, 1001, 1002
// Plain, dark-energy set "2", set "3", new-year set, damage mask, card icon.
std::vector<Product> paint_ship(int index);
constexpr int kShipIcon = 160;
Size deship_size(int n);  // 1..6
Image paint_deship(int n);
constexpr int kDebris = 112;
Image paint_debris(int tier, bool festive);

}  // namespace vxa
