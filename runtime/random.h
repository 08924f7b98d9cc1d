// Random whole numbers for the game, from one seeded generator.
//
// Design decisions:
// - A 64-bit Mersenne Twister (fully specified by the standard) mapped to 1..n by rejection,
//   not by std::uniform_int_distribution, whose algorithm differs between standard libraries: a
//   seed gives the same sequence on every build.
// - Without seed_random the generator starts from a nondeterministic seed.
// - Call from the event thread.
#pragma once

#include <cstdint>

namespace vx::rt {

void seed_random(std::uint64_t seed);  // --seed N

// A uniform whole number from 1 to n; n below 1 counts as 1.
int random_int(int n);

}  // namespace vx::rt
