/*
 * Pins down random_int(): a seed repeats its sequence, results run from 1 to n inclusive, and the
 * values come up about equally often. Each test seeds the shared generator before drawing, mostly
 * through draws(), so the order of the tests does not matter and the statistical limits are judged
 * on the same numbers in each run.
 */
#include "runtime/random.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace vx::rt {
namespace {

std::vector<int> draws(std::uint64_t seed, int n, int count) {
  seed_random(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(random_int(n));
  return out;
}

TEST(Random, SameSeedRepeatsTheSequence) {
  EXPECT_EQ(draws(42, 1000, 200), draws(42, 1000, 200));
  EXPECT_NE(draws(42, 1000, 200), draws(43, 1000, 200));
}

TEST(Random, BoundBelowOneCountsAsOne) {
  seed_random(7);
  for (int n : {1, 0, -1, -1000, INT_MIN}) EXPECT_EQ(random_int(n), 1) << n;
}

TEST(Random, StaysWithinOneToNAndReachesEveryValueEvenly) {
  for (int n : {2, 3, 7, 39}) {
    SCOPED_TRACE(n);
    // One slot more than n, so that a value is its own index; slot 0 stays unused.
    std::vector<int> seen(n + 1, 0);
    const int per_value = 2000;
    for (int v : draws(1234, n, n * per_value)) {
      ASSERT_GE(v, 1);
      ASSERT_LE(v, n);
      ++seen[v];
    }
    for (int v = 1; v <= n; ++v) {
      EXPECT_GT(seen[v], per_value * 9 / 10) << "value " << v;
      EXPECT_LT(seen[v], per_value * 11 / 10) << "value " << v;
    }
  }
}

TEST(Random, LargestBoundIsReachable) {
  for (int v : draws(5, INT_MAX, 1000)) {
    ASSERT_GE(v, 1);
    ASSERT_LE(v, INT_MAX);
  }
  // The game cycle id draws from 1 to 1e9: the upper half must come up too.
  int high = 0;
  // About 500 of 1000 draws should land here, with a standard deviation near 16, so 400 to 600 is
  // a wide margin.
  for (int v : draws(5, 1000000000, 1000)) high += v > 500000000;
  EXPECT_GT(high, 400);
  EXPECT_LT(high, 600);
}

}  // namespace
}  // namespace vx::rt
