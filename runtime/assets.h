// Where the game's images and sounds are found.
//
// The game names assets by paths such as "images/ships/1.png" and "sounds/1.wav", relative to
// one asset root: the --assets option, else the directory the build wrote them to
// (VX_ASSET_DIR), else ../assets next to the executable. Absolute paths are used as they are.
#pragma once

#include <string>

namespace vx::rt {

void set_asset_root(const std::string& dir);
const std::string& asset_root();
std::string asset_path(const std::string& relative);  // root + "/" + relative

}  // namespace vx::rt
