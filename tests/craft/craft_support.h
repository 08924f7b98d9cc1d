// Shared by the craft tests: the core fixture with the catalogue registered as start-up
// registers it, and the craft documents the test left in the documents directory.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "../core/support.h"
#include "craft/craft.h"

namespace vx::test {

class CraftTest : public GameTest {
 protected:
  // The catalogue and its driver paths over the documents written so far.
  void register_catalogue() {
    register_craft_catalogue();
    register_craft_paths();
  }

  // Names of the "craft_" documents now stored.
  std::set<std::string> craft_documents() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(docs.path())) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("craft_")) names.insert(name);
    }
    return names;
  }
};

// For the tests that need no documents before the registration.
class RegisteredCraftTest : public CraftTest {
 protected:
  void SetUp() override {
    CraftTest::SetUp();
    register_catalogue();
  }
};

}  // namespace vx::test
