/*
 * Checks a seeded random generator: the same seed repeats the same sequence, integer ranges leave
 * out their upper end, and float ranges may include it. The seeds are fixed, so even the
 * statistical checks give the same result on each run. Each draw advances the generator, so the
 * number and order of calls are part of what a test expects.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Takes the generator by reference, so a second call on it continues the sequence instead of
// repeating it.
std::vector<int> Draws(RandomGenerator& random, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Range(0, 1000000));
  return values;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  RandomGenerator a(1234), b(1234), other(1235);
  const auto first = Draws(a, 100);
  EXPECT_EQ(first, Draws(b, 100));
  EXPECT_NE(first, Draws(other, 100));

  // By now a is 100 draws in; without the reseed the next 100 would differ from first.
  a.Seed(1234);  // reseeding restarts the sequence
  EXPECT_EQ(Draws(a, 100), first);
}

TEST(RandomTest, SequenceIsFixedForAllPlatformsAndReleases) {
  // Pinned values: replays and seeded races depend on them never changing.
  RandomGenerator random(42);
  // Changing either the generator or the way Range maps its output to 0..999999 alters these
  // numbers.
  const std::vector<int> expected = {83862, 378980, 680043, 924692, 991803, 769739, 719258, 850008};
  EXPECT_EQ(Draws(random, 8), expected);
  // A default-constructed generator must start from a fixed state too, not from the clock.
  RandomGenerator zero;
  EXPECT_FLOAT_EQ(zero.Value(), 0.60126305f);
}

TEST(RandomTest, IntRangesStayInBoundsAndReachBothEnds) {
  struct Case {
    int min, maxExclusive;
  };
  // Includes ranges of one value, negative ranges and both ends of int. INT_MIN to INT_MAX spans
  // 4294967295 values, more than an int can count.
  const Case cases[] = {{0, 1},
                        {5, 6},
                        {0, 2},
                        {-3, 3},
                        {-10, -5},
                        {0, 7},
                        {-1, 0},
                        {100, 103},
                        {INT_MIN, INT_MAX},
                        {INT_MIN, INT_MIN + 2},
                        {INT_MAX - 2, INT_MAX}};
  RandomGenerator random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.maxExclusive << ")");
    // Starts inverted so that the first draw sets both.
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.min, c.maxExclusive);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.maxExclusive);
      low = std::min(low, value);
      high = std::max(high, value);
    }
    // Widened first because INT_MAX - INT_MIN overflows an int. Wide ranges are left out, since
    // 2000 draws cannot be expected to hit both of their ends.
    if (static_cast<std::int64_t>(c.maxExclusive) - c.min <= 10) {
      EXPECT_EQ(low, c.min);
      EXPECT_EQ(high, c.maxExclusive - 1);
    }
  }
}

TEST(RandomTest, EmptyRangesGiveTheMinimum) {
  RandomGenerator random(3);
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(9, -2), 9);
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(random.Range(1.0f, -1.0f), 1.0f);
}

TEST(RandomTest, FloatRangesStayInTheClosedRange) {
  struct Case {
    float min, max;
  };
  // The last range is wider than the largest float, so max - min would be infinite. Near 1e6
  // floats are 0.0625 apart, so rounding can land exactly on the maximum.
  const Case cases[] = {
      {0.0f, 1.0f}, {-2.5f, 2.5f}, {-10.0f, -9.99f}, {1e6f, 1e6f + 0.5f}, {-3.4e38f, 3.4e38f}};
  RandomGenerator random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    for (int i = 0; i < 5000; ++i) {
      const float value = random.Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LE(value, c.max);
    }
  }
  for (int i = 0; i < 5000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
  RandomGenerator random(99);
  constexpr int kPerBucket = 30000;
  int ints[3] = {}, floats[3] = {};
  for (int i = 0; i < 3 * kPerBucket; ++i) {
    ++ints[random.Range(0, 3)];
    // The float range may return 3.0 itself, which would index past the array; min puts it in
    // bucket 2.
    ++floats[std::min(2, static_cast<int>(random.Range(0.0f, 3.0f)))];
  }
  for (int b = 0; b < 3; ++b) {
    // Allows 28500 to 31500 per bucket, over ten standard deviations either way.
    EXPECT_NEAR(ints[b], kPerBucket, kPerBucket * 0.05) << "int bucket " << b;
    EXPECT_NEAR(floats[b], kPerBucket, kPerBucket * 0.05) << "float bucket " << b;
  }
}

}  // namespace
}  // namespace engine
