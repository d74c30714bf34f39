// Static helpers of the house-ad system: a shuffle that repeats for a seed, and the made-up
// rating the views show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace TorvelInteractive::TorvelAds {

class TorvelUtils {
 public:
  // In place; the same seed and list always give the same order.
  template <class T>
  static void Shuffle(std::vector<T>& list, int seed) {
    const std::vector<int> targets = SwapTargets(static_cast<int>(list.size()), seed);
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) Swap(list, i, targets[i]);
  }
  template <class T>
  static void Swap(std::vector<T>& list, int i, int j) {
    using std::swap;
    swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
  }

  // The source the views draw their texts and ratings from: the house-ad system's own, so however
  // many adverts a run builds (downloads decide that) the race's draws stay the same; the
  // runtime's before the system exists.
  static engine::RandomGenerator& AdRandom();
  // Star fill between 0.85 and 0.95.
  static float GetAppRatingFill();
  // "(12.3K)": a number of ratings drawn from 1000 up to 99999.
  static std::string GetAppRatingValue();
  // The text for n ratings: thousands with one decimal, cut off, never rounded up.
  static std::string RatingText(int n);

 private:
  // For each position i, the position in [i, length) it is swapped with.
  static std::vector<int> SwapTargets(int length, int seed);
};

}  // namespace TorvelInteractive::TorvelAds
