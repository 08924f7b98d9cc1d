/*
 * Lists the work of generating the game's pictures and sounds. Each job pairs the files it yields,
 * with their format, size or length and a description, with a closure that makes their content;
 * building the list paints and synthesizes nothing. catalogue() hands one vector through the add_
 * functions, which append to it. Most jobs are wrapped by single() or sound(), which turn one
 * painter's or synthesizer's result into a list of one product, while the ships build theirs
 * directly because one call covers several files. The closures run after the add_ functions have
 * returned, so they capture numbers and strings by value.
 */
#include "tools/assets/catalogue.h"

#include <string>

#include "tools/assets/painters.h"

namespace vxa {

// There is no default case, so a compiler that checks switches over enums can point out a kind
// added without a name. The "?" after the switch covers a value outside the enum.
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

// Kinds are listed by hand: a new image format has to be added here as well, or it counts as not
// an image.
bool is_image(Kind k) { return k == Kind::png || k == Kind::jpeg || k == Kind::jpeg_grey; }

namespace {

// No padding with zeros: ship 7 becomes "7", hence 7.png and not 07.png.
std::string num(int n) { return std::to_string(n); }

// The fields are filled by position: path, kind, width, height, length in seconds, description.
// The length is 0 for a picture; sounds do the reverse, with 0 by 0 and a real length.
Asset png(std::string path, Size s, std::string shows) { return {std::move(path), Kind::png, s.w, s.h, 0, std::move(shows)}; }
Asset jpeg(std::string path, Size s, std::string shows) { return {std::move(path), Kind::jpeg, s.w, s.h, 0, std::move(shows)}; }

// A job of one image.
template <typename F>
Job single(std::string section, Asset a, F paint) {
  // The painter is copied into the closure, so it must not hold references to the caller's locals.
  // It runs each time the job's function is called. The job's cost is left at its default; a
  // caller who wants another sets it after appending the job.
  return {std::move(section), {std::move(a)}, [paint] {
            std::vector<Product> out(1);
            out[0].image = paint();
            return out;
          }};
}

// The first bound that fits wins, so the tests must stay in rising order. Ship 12 is past 3, 7 and
// 10 and stops at 13: gunship. Whatever lies above 41 is a bonus flagship, which is how 1001 and
// 1002 get their kind.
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

// 43 jobs: ships 1 to 41 and the two bonus flagships, whose numbers lie far outside the run and
// are added by hand.
void add_ships(std::vector<Job>& jobs) {
  std::vector<int> all;
  for (int i = 1; i <= 41; ++i) all.push_back(i);
  all.push_back(1001);
  all.push_back(1002);
  for (int i : all) {
    Size s = ship_size(i);
    // n has to be declared before what, which is built from it.
    std::string n = num(i), what = "ship " + n + ", " + ship_kind(i);
    // Six files from one call of paint_ship: four liveries, the damage mask and the icon. The
    // first five share the ship's own size, while the icon is a fixed square. The mask is spelled
    // out because jpeg() would mark it as a colour picture. The cost grows with the height: a ship
    // 150 high gives 2 + 1.5 = 3.5.
    jobs.push_back({"Ships",
                    {png("images/ships/" + n + ".png", s, what),
                     png("images/ships2/" + n + ".png", s, what + ", dark-energy tint"),
                     png("images/ships3/" + n + ".png", s, what + ", deep dark-energy tint"),
                     png("images/ships_NY/" + n + ".png", s, what + ", new-year livery"),
                     {"images/ships/" + n + "_mask.jpg", Kind::jpeg_grey, s.w, s.h, 0, "damage mask of ship " + n},
                     png("images/ships icons/" + n + "_small.png", {kShipIcon, kShipIcon}, "card icon of ship " + n)},
                    [i] { return paint_ship(i); },
                    2.f + s.h / 100.f});
  }
}

void add_fleet_extras(std::vector<Job>& jobs) {
  // Two jobs a tier, from the same painter: the flag picks the festive debris, which goes to the
  // new-year folder under the same file name.
  for (int t = 1; t <= 8; ++t) {
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/ships/part-" + num(t) + ".png", {kDebris, kDebris}, "debris of a tier " + num(t) + " ship"),
                          [t] { return paint_debris(t, false); }));
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/ships_NY/part-" + num(t) + ".png", {kDebris, kDebris}, "festive debris, tier " + num(t)),
                          [t] { return paint_debris(t, true); }));
  }
  // Slot 0 is a filler, so that the number in the file name indexes the array directly. The same
  // holds for the other tables here whose loops start at 1.
  const char* names[] = {"", "drone 1", "drone 2", "station 1", "station 2", "station 3", "station 4"};
  for (int n = 1; n <= 6; ++n)
    jobs.push_back(single("Debris and subuniverse ships",
                          png("images/deships/" + num(n) + ".png", deship_size(n), std::string("subuniverse ") + names[n]),
                          [n] { return paint_deship(n); }));
}

void add_effects(std::vector<Job>& jobs) {
  const char* section = "Shots and explosions";
  jobs.push_back(single(section, png("images/laser.png", kLaser, "beam of the main gun, white so the game tints it"),
                        [] { return paint_laser(); }));
  jobs.push_back(single(section, png("images/spark.png", {kSpark, kSpark}, "spark and muzzle flash"), [] { return paint_spark(); }));
  // The painter's number and the file name part ways here: kind 1 is written as shot.png, without
  // a number, and kinds 2 and 3 carry theirs.
  jobs.push_back(single(section, png("images/shot.png", kShot, "plasma bolt, cyan"), [] { return paint_shot(1); }));
  jobs.push_back(single(section, png("images/shot2.png", kShot2, "golden chevron bolt of bonus flagship 1001"), [] { return paint_shot(2); }));
  jobs.push_back(single(section, png("images/shot3.png", kShot3, "violet orb of bonus flagship 1002"), [] { return paint_shot(3); }));
  // One entry for each n of the loop below, after the filler; raising the loop's end without a new
  // text would read past the array.
  const char* what[] = {"", "fireball, small", "fireball, large", "fireball, wild", "flash with rays",
                        "star flash", "spray of sparks", "shock ring with smoke"};
  for (int n = 1; n <= 7; ++n)
    jobs.push_back(single(section, png("images/explosions/" + num(n) + ".png", {kExplosion, kExplosion}, what[n]),
                          [n] { return paint_explosion(n); }));
}

// 25 jobs, five levels for each of five sets. sets and looks run in parallel and must keep the
// same order. The set names must also match those look_of() compares in backgrounds.cpp, where an
// unknown name falls through to the cool blue look without an error.
void add_backgrounds(std::vector<Job>& jobs) {
  const char* sets[] = {"", "1", "3", "ny", "d"};
  const char* looks[] = {"starfield", "starfield, violet dark-energy tint", "starfield, crimson dark energy",
                         "festive starfield", "sub-universe sky"};
  for (int k = 0; k < 5; ++k)
    for (int level = 1; level <= 5; ++level) {
      // A string of its own for the closure to copy. It is joined to the level with no separator,
      // so set "ny" at level 2 gives bg-ny2.jpg and set "1" at level 3 gives bg-13.jpg.
      std::string set = sets[k];
      jobs.push_back(single("Backgrounds",
                            jpeg("images/bg-" + set + num(level) + ".jpg", kBackground,
                                 std::string(looks[k]) + ", conquest level " + num(level) + ", tiles vertically"),
                            [set, level] { return paint_background(set, level); }));
      // single() takes no cost, so it is set on the job just appended; this must stay right behind
      // the push_back, or it changes another job.
      jobs.back().cost = 4;
    }
}

void add_enemies(std::vector<Job>& jobs) {
  const char* aliens = "Aliens";
  const char* species[] = {"", "manta", "beetle", "squid", "crab"};
  jobs.push_back(single(aliens, png("images/enemy/alienboss1.png", {kBoss, kBoss}, "alien mothership, the boss"),
                        [] { return paint_alien_boss(); }));
  // Three jobs a species, told apart by the painter's second argument: 0 young, 1 adult, 2 black
  // elder. The file names follow no common pattern: species 2 gives alien2_small.png, alien2.png
  // and alienBlack_2.png.
  for (int n = 1; n <= 4; ++n) {
    std::string s = num(n), what = std::string("alien ") + species[n];
    jobs.push_back(single(aliens, png("images/enemy/alien" + s + "_small.png", {kAlienSmall, kAlienSmall}, what + ", young"),
                          [n] { return paint_alien(n, 0); }));
    jobs.push_back(single(aliens, png("images/enemy/alien" + s + ".png", {kAlien, kAlien}, what + ", adult"),
                          [n] { return paint_alien(n, 1); }));
    jobs.push_back(single(aliens, png("images/enemy/alienBlack_" + s + ".png", {kAlienBlack, kAlienBlack}, what + ", black elder"),
                          [n] { return paint_alien(n, 2); }));
  }
  jobs.push_back(single(aliens, png("images/enemy/alien_shield.png", {kShield, kShield}, "the mothership's shield bubble"),
                        [] { return paint_alien_shield(); }));
  jobs.push_back(single(aliens, png("images/enemy/alien1_bomb.png", {kAlienBomb, kAlienBomb}, "alien bomb falling, full"),
                        [] { return paint_alien_bomb(1); }));
  jobs.push_back(single(aliens, png("images/enemy/alien2_bomb.png", {kAlienBomb, kAlienBomb}, "alien bomb returning with stolen energy"),
                        [] { return paint_alien_bomb(2); }));
  jobs.push_back(single(aliens, png("images/enemy/star.png", {kStarPickup, kStarPickup}, "star won from an enemy"),
                        [] { return paint_enemy_star(); }));
  const char* seps = "Separatists";
  jobs.push_back(single(seps, png("images/separatists/sepboss1.png", {kBoss, kBoss}, "separatist fortress, the boss"),
                        [] { return paint_separatist_boss(false); }));
  // The same painter as the whole fortress, with the flag set for the wreck; both have the same
  // size, kBoss.
  jobs.push_back(single(seps, png("images/separatists/sepboss2.png", {kBoss, kBoss}, "the fortress wrecked and burning, its second life"),
                        [] { return paint_separatist_boss(true); }));
  for (int k = 1; k <= 8; ++k)
    jobs.push_back(single(seps, png("images/separatists/" + num(k) + ".png", separatist_size(k), "separatist ship, kind " + num(k)),
                          [k] { return paint_separatist(k); }));
  jobs.push_back(single(seps, png("images/separatists/shield.png", {kShield, kShield}, "the fortress's shield bubble"),
                        [] { return paint_separatist_shield(); }));
  jobs.push_back(single(seps, png("images/separatists/light.png", kLightning, "lightning that stuns the turrets"),
                        [] { return paint_lightning(); }));
  jobs.push_back(single(seps, png("images/separatists/rocket.png", kRocket, "separatist rocket"), [] { return paint_rocket(1); }));
  jobs.push_back(single(seps, png("images/separatists/rocket2.png", kRocket, "separatist rocket, armed"), [] { return paint_rocket(2); }));
}

void add_craft(std::vector<Job>& jobs) {
  // The items, their sizes and their names come from the craft functions, so this loop follows
  // whatever craft_ids() returns. The id is both the file name and the painter's argument.
  for (int id : craft_ids()) {
    int s = craft_size(id);
    jobs.push_back(single("Craft items", png("images/craft/" + num(id) + ".png", {s, s}, craft_name(id)),
                          [id] { return paint_craft(id); }));
  }
  const char* rocks[] = {"", "round lumpy rock", "long rock", "angular rock"};
  for (int k = 1; k <= 3; ++k)
    jobs.push_back(single("Craft items", png("images/craft/asteroid" + num(k) + ".png", {kAsteroid, kAsteroid}, std::string("asteroid, ") + rocks[k]),
                          [k] { return paint_asteroid(k); }));
  // Categories count from 0, so this table has no filler. From 2 on, even numbers are bombs and
  // odd ones turrets, with the level rising every two: 6 is bombs, level 3.
  const char* groups[] = {"dark energy", "materials", "bombs, level 1", "turrets, level 1",
                          "bombs, level 2", "turrets, level 2", "bombs, level 3", "turrets, level 3"};
  for (int c = 0; c <= 7; ++c)
    jobs.push_back(single("Craft items", png("images/craftgroups/" + num(c) + ".png", {kCraftGroup, kCraftGroup}, std::string("category: ") + groups[c]),
                          [c] { return paint_craft_group(c); }));
}

void add_marks(std::vector<Job>& jobs) {
  struct Row {
    const char* name;
    const char* shows;
  };
  // The name serves twice, as the file name and as the key paint_mark() is called with, so
  // renaming a row means changing the painter too.
  const Row rows[] = {{"sound1", "sound on/off: a speaker (white, tinted red when off)"},
                      {"sound2", "music on/off: two notes"},
                      {"battery", "battery economy: a battery"},
                      {"fb", "social page, English: a speech bubble with \"f\""},
                      {"vk", "social page, Russian: a speech bubble with \"vk\""},
                      {"chat", "chat modes: two speech bubbles"},
                      {"hide", "collapse and chat arrows: a double chevron pointing right"},
                      {"ship", "ships tab: a ship"},
                      {"planet", "planets tab: a ringed planet"},
                      {"laboratory", "laboratory tab: a flask"},
                      {"craft", "craft tab: hammer and wrench"},
                      {"clan", "clan window: a shield with a star"},
                      {"settings", "web window: a gear"},
                      {"littlestar", "flagship star on ship cards, white for tinting"},
                      {"question", "help mark"},
                      {"cross", "wipe or destroy mark, red"},
                      {"star", "star of the star research, gold"},
                      {"back", "back: an arrow pointing left"},
                      {"enter", "send: a paper dart"}};
  for (const Row& r : rows) {
    // Copied because rows and r are gone by the time the closure runs.
    std::string name = r.name;
    jobs.push_back(single("Buttons and marks", png("images/" + name + ".png", {kMark, kMark}, r.shows),
                          [name] { return paint_mark(name); }));
  }
  // keys and medals run in parallel: the key at k names the file and picks the painting, the medal
  // at k describes it, so both need the same order.
  const char* keys[] = {"pirate", "trader", "bomber", "defencer", "shinobi"};
  const char* medals[] = {"medal with a pirate ship", "medal with a bank planet", "medal with a bomb",
                          "medal with a turret", "medal with crossed blade trails"};
  for (int k = 0; k < 5; ++k) {
    std::string key = keys[k];
    jobs.push_back(single("Buttons and marks", jpeg("images/achievs/" + key + ".jpg", {kAchievement, kAchievement}, std::string("achievement: ") + medals[k]),
                          [key] { return paint_achievement(key); }));
  }
}

// A job of one sound.
template <typename F>
Job sound(std::string section, Asset a, F make) {
  // The counterpart of single(), filling the product's sound where that one fills its image. The
  // same rule holds for make: it is copied and runs later.
  return {std::move(section), {std::move(a)}, [make] {
            std::vector<Product> out(1);
            out[0].sound = make();
            return out;
          }};
}

void add_sounds(std::vector<Job>& jobs) {
  const char* music[] = {"", "ambient track \"Drift\": slow pads over a drone, sparse bells",
                         "ambient track \"Pulse\": dark pads over a soft heartbeat",
                         "ambient track \"Nebula\": bright pads and glassy bells"};
  // The length comes from music_seconds(n), so it is not repeated as a number here.
  for (int n = 1; n <= 3; ++n) {
    jobs.push_back(sound("Sounds", {"sounds/music" + num(n) + ".mp3", Kind::mp3, 0, 0, music_seconds(n), music[n]},
                         [n] { return make_music(n); }));
    // By far the largest of the fixed costs here: a background is set to 4.
    jobs.back().cost = 30;
  }
  // These descriptions belong to files named by the bare number, 1.wav to 7.wav; the explosions
  // below carry the prefix "blast", which keeps the two series apart in one folder.
  const char* shots[] = {"", "shot: light chirp", "shot: double chirp", "shot: zap with a click", "shot: laser zap",
                         "shot: heavy blaster", "shot: cannon", "shot: crack of lightning"};
  for (int n = 1; n <= 7; ++n)
    jobs.push_back(sound("Sounds", {"sounds/" + num(n) + ".wav", Kind::wav, 0, 0, shot_seconds(n), shots[n]},
                         [n] { return make_shot(n); }));
  const char* blasts[] = {"", "explosion: pop", "explosion: burst", "explosion: blast", "explosion: long rumble"};
  for (int n = 1; n <= 4; ++n)
    jobs.push_back(sound("Sounds", {"sounds/blast" + num(n) + ".wav", Kind::wav, 0, 0, blast_seconds(n), blasts[n]},
                         [n] { return make_blast(n); }));
}

void add_planets(std::vector<Job>& jobs) {
  // 39 planets, numbered from 1; the number is the file name and also what planet_kind() and
  // paint_planet() are asked for.
  for (int i = 1; i <= 39; ++i)
    jobs.push_back(single("Planets", png("images/planets/" + num(i) + ".png", {kPlanet, kPlanet}, "planet " + num(i) + ", " + planet_kind(i)),
                          [i] { return paint_planet(i); }));
}

}  // namespace

// The order of the calls is the order of the list. Each section is filled by a single function, so
// its jobs stay next to each other; a new group needs its own call here, or its files are not
// listed.
std::vector<Job> catalogue() {
  std::vector<Job> jobs;
  add_ships(jobs);
  add_fleet_extras(jobs);
  add_effects(jobs);
  add_backgrounds(jobs);
  add_planets(jobs);
  add_craft(jobs);
  add_enemies(jobs);
  add_marks(jobs);
  add_sounds(jobs);
  return jobs;
}

}  // namespace vxa
