/*
 * Turns asset names into file paths through one shared root, worked out on first use and
 * replaceable later.
 */
#include "runtime/assets.h"

#include <filesystem>

#include <SDL.h>

namespace vx::rt {
namespace {

std::string default_root() {
#ifdef VX_ASSET_DIR
  if (std::filesystem::is_directory(VX_ASSET_DIR)) return VX_ASSET_DIR;
#endif
  std::string root = "assets";
  if (char* base = SDL_GetBasePath()) {
    // SDL's base path already ends in a separator, so none is added.
    root = std::string(base) + "../assets";
    SDL_free(base);
  }
  return root;
}

std::string& root_slot() {
  // Even a first call from set_asset_root runs default_root before overwriting it.
  static std::string root = default_root();
  return root;
}

}  // namespace

void set_asset_root(const std::string& dir) { root_slot() = dir; }

const std::string& asset_root() { return root_slot(); }

std::string asset_path(const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return relative;
  return root_slot() + "/" + relative;
}

}  // namespace vx::rt
