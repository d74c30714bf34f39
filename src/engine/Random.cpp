#include "engine/Random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
  // splitmix64 never yields an all-zero state, which xoshiro could not leave.
  for (auto& word : state_) word = SplitMix64(seed);
}

std::uint64_t RandomGenerator::Next() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int RandomGenerator::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The width fits in 32 bits unsigned even for the full int range.
  const auto width = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: unbiased, and rarely draws twice.
  std::uint64_t product = (Next() >> 32) * width;
  if (static_cast<std::uint32_t>(product) < width) {
    const std::uint32_t threshold = (0u - width) % width;
    while (static_cast<std::uint32_t>(product) < threshold) product = (Next() >> 32) * width;
  }
  return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::Value() {
  // 24 bits over 2^24 - 1 steps: exact in a float, and both 0 and exactly 1 come out.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
  if (!(max > min)) return min;
  // Double keeps max - min finite for any float range; the clamp absorbs the final rounding.
  const double t = Value();
  const auto value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
  return std::clamp(value, min, max);
}

}  // namespace engine
