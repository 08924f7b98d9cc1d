// Every painter of the generator, by family. Sizes are decided here too, so the table can list
// them without painting.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/catalogue.h"
#include "tools/assets/paint.h"

namespace vxa {

// ---- ships.cpp: the fleet ladder, pirates, bonus flagships, subuniverse ships, debris --------
Size ship_size(int index);  // 1..41, 1001, 1002
// Plain, dark-energy set "2", set "3", new-year set, damage mask, card icon.
std::vector<Product> paint_ship(int index);
Image ship_image(int index);  // the plain set only
constexpr int kShipIcon = 160;
Size deship_size(int n);  // 1..6
Image paint_deship(int n);
constexpr int kDebris = 112;
Image paint_debris(int tier, bool festive);

// ---- effects.cpp: beams, sparks, shots, explosions -------------------------------------------
constexpr Size kLaser{64, 512};
constexpr int kSpark = 256;
constexpr Size kShot{96, 192}, kShot2{128, 192}, kShot3{160, 224};
constexpr int kExplosion = 256;
Image paint_laser();
Image paint_spark();
Image paint_shot(int n);       // 1 "shot", 2 "shot2", 3 "shot3"
Image paint_explosion(int n);  // 1..3 fireballs, 4..6 flashes, 7 the shock ring

// ---- planets.cpp: planets and asteroids -----------------------------------------------------
constexpr int kPlanet = 256;
constexpr int kAsteroid = 160;
Image paint_planet(int i);  // 1..39
std::string planet_kind(int i);
Image paint_asteroid(int k);  // 1..3

// ---- backgrounds.cpp ------------------------------------------------------------------------
constexpr Size kBackground{1080, 1920};
Image paint_background(const std::string& set, int level);  // set "", "1", "3", "ny", "d"; 1..5

// ---- enemies.cpp: aliens and separatists ----------------------------------------------------
constexpr int kAlienSmall = 256, kAlien = 320, kAlienBlack = 384, kBoss = 512, kShield = 512;
constexpr int kAlienBomb = 152, kStarPickup = 128;
constexpr Size kLightning{256, 512}, kRocket{90, 180};
Image paint_alien(int species, int age);  // species 1..4; age 0 young, 1 adult, 2 black elder
Image paint_alien_boss();
Image paint_alien_shield();
Image paint_alien_bomb(int n);  // 1 on its way down, 2 on its way back
Image paint_enemy_star();
Size separatist_size(int k);  // 1..8
Image paint_separatist(int k);
Image paint_separatist_boss(bool wrecked);
Image paint_separatist_shield();
Image paint_lightning();
Image paint_rocket(int n);  // 1 plain, 2 armed

// ---- craft.cpp: craft items and categories ---------------------------------------------------
constexpr int kCraft = 160, kBombImage = 256, kCraftGroup = 160;
const std::vector<int>& craft_ids();  // every id the craft catalogue shows a picture of
std::string craft_name(int id);
int craft_size(int id);
Image paint_craft(int id);
Image paint_craft_group(int c);  // 0..7

// ---- marks.cpp: buttons, marks, achievement medals -------------------------------------------
constexpr int kMark = 104, kAchievement = 256;
Image paint_mark(const std::string& name);  // "sound1" ... "enter", by file name
Image paint_achievement(const std::string& key);

// ---- sounds.cpp and music.cpp -----------------------------------------------------------------
double shot_seconds(int n);   // 1..7
double blast_seconds(int n);  // 1..4
double music_seconds(int n);  // 1..3
Sound make_shot(int n);
Sound make_blast(int n);
Sound make_music(int n);

}  // namespace vxa
