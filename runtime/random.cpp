// Owns the game's one random generator.
#include "runtime/random.h"

#include <random>

namespace vx::rt {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void seed_random(std::uint64_t seed) { generator().seed(seed); }

int random_int(int n) {
  if (n <= 1) return 1;
  // Reject the top partial block of the 64-bit range so every value is equally likely.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t draw;
  do {
    draw = generator()();
  } while (draw >= limit);
  return static_cast<int>(draw % range) + 1;
}

}  // namespace vx::rt
