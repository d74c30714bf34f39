// A seeded random generator that gives the same sequence for the same seed on every run and
// platform (xoshiro256** seeded by splitmix64), so races and replays can be reproduced.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // Uniform in [min, maxExclusive), without bias; min when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  // Uniform in [min, max], both ends included; min when max <= min.
  float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  float Value();

 private:
  std::uint64_t Next();

  std::array<std::uint64_t, 4> state_{};
};

}  // namespace engine
