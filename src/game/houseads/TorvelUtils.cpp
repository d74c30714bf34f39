#include "game/houseads/TorvelUtils.h"

#include <cstdint>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

std::vector<int> TorvelUtils::SwapTargets(int length, int seed) {
  engine::RandomGenerator generator(static_cast<std::uint32_t>(seed));
  std::vector<int> targets;
  targets.reserve(length > 0 ? static_cast<std::size_t>(length) : 0);
  // For length 3 the draws come from 0 to 2, then 1 to 2, then 2 alone, so an item may stay put.
  for (int i = 0; i < length; ++i) targets.push_back(generator.Range(i, length));
  return targets;
}

engine::RandomGenerator& TorvelUtils::AdRandom() {
  if (TorvelAds* ads = TorvelAds::Instance()) return ads->catalogue().random();
  return engine::Runtime::Current().random();
}

float TorvelUtils::GetAppRatingFill() {
  return AdRandom().Range(0.85f, 0.95f);
}

std::string TorvelUtils::GetAppRatingValue() {
  return RatingText(AdRandom().Range(1000, 100000));
}

// Whole tenths of a thousand, so no binary fraction can tip 4100 down to 4.0 or 29999 up to 30.0.
std::string TorvelUtils::RatingText(int n) {
  const int tenths = n / 100;
  std::string text = "(";  // appended: g++ 12 misreads "(" + std::string as an overflow at -O2
  text += std::to_string(tenths / 10);
  text += '.';
  text += std::to_string(tenths % 10);
  text += "K)";
  return text;
}

}  // namespace TorvelInteractive::TorvelAds
