#include "tools/assets/catalogue.h"

#include <string>

#include "tools/assets/painters.h"

namespace vxa {

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::png: return "png";
    case Kind::jpeg: return "jpeg";
    case Kind::jpeg_grey: return "jpeg (grey)";
    case Kind::wav: return "wav";
    case Kind::mp3: return "mp3";
  }
  return "?";
}

bool is_image(Kind k) { return k == Kind::png || k == Kind::jpeg || k == Kind::jpeg_grey; }

namespace {

std::string num(int n) { return std::to_string(n); }

Asset png(std::string path, Size s, std::string shows) { return {std::move(path), Kind::png, s.w, s.h, 0, std::move(shows)}; }

// A job of one image.
template <typename F>
Job single(std::string section, Asset a, F paint) {
  return {std::move(section), {std::move(a)}, [paint] {
            std::vector<Product> out(1);
            out[0].image = paint();
            return out;
          }};
}

std::string ship_kind(int i) {
  if (i <= 3) return "drone";
  if (i <= 7) return "scout";
  if (i <= 10) return "fighter";
  if (i <= 13) return "gunship";
  if (i <= 16) return "frigate";
  if (i <= 20) return "destroyer";
  if (i <= 24) return "cruiser";
  if (i <= 28) return "battlecruiser";
  if (i <= 32) return "carrier";
  if (i <= 36) return "dreadnought";
  if (i <= 41) return "pirate ship";
  return "bonus flagship";
}

void add_ships(std::vector<Job>& jobs) {
  std::vector<int> all;
  for (int i = 1; i <= 41; ++i) all.push_back(i);
  all.push_back(1001);
  all.push_back(1002);
  // The grandest ships first: they take longest, and the pool pulls jobs in table order.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    int i = *it;
    Size s = ship_size(i);
    std::string n = num(i), what = "ship " + n + ", " + ship_kind(i);
    jobs.push_back({"Ships",
                    {png("images/ships/" + n + ".png", s, what),
                     png("images/ships2/" + n + ".png", s, what + ", dark-energy tint"),
                     png("images/ships3/" + n + ".png", s, what + ", deep dark-energy tint"),
                     png("images/ships_NY/" + n + ".png", s, what + ", new-year livery"),
                     {"images/ships/" + n + "_mask.jpg", Kind::jpeg_grey, s.w, s.h, 0, "damage mask of ship " + n},
                     png("images/ships icons/" + n + "_small.png", {kShipIcon, kShipIcon}, "card icon of ship " + n)},
                    [i] { return paint_ship(i); }});
  }
}

void add_fleet_extras(std::vector<Job>& jobs) {
  for (int t = 1; t <= 8; ++t) {
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/ships/part-" + num(t) + ".png", {kDebris, kDebris}, "debris of a tier " + num(t) + " ship"),
                          [t] { return paint_debris(t, false); }));
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/ships_NY/part-" + num(t) + ".png", {kDebris, kDebris}, "festive debris, tier " + num(t)),
                          [t] { return paint_debris(t, true); }));
  }
  const char* names[] = {"", "drone 1", "drone 2", "station 1", "station 2", "station 3", "station 4"};
  for (int n = 1; n <= 6; ++n)
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/deships/" + num(n) + ".png", deship_size(n), std::string("subuniverse ") + names[n]),
                          [n] { return paint_deship(n); }));
}

}  // namespace

std::vector<Job> catalogue() {
  std::vector<Job> jobs;
  add_ships(jobs);
  add_fleet_extras(jobs);
  return jobs;
}

}  // namespace vxa
