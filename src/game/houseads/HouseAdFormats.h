// The seven house-ad formats in the order every per-format list keeps them; REWARDED is none.
#pragma once

#include <array>

#include "game/enums/Enums.h"

namespace TorvelInteractive::TorvelAds {

inline constexpr std::array<Shared::AdTypes, 7> kHouseAdFormats{
    Shared::AdTypes::ICON,         Shared::AdTypes::BANNER,
    Shared::AdTypes::INTERSTITIAL, Shared::AdTypes::INTERSTITIALVIDEO,
    Shared::AdTypes::VIDEO,        Shared::AdTypes::NATIVE,
    Shared::AdTypes::NATIVEVIDEO};

// The format's place in kHouseAdFormats, or -1 for REWARDED and unknown values.
constexpr int FormatIndex(Shared::AdTypes adType) {
  for (std::size_t i = 0; i < kHouseAdFormats.size(); ++i)
    if (kHouseAdFormats[i] == adType) return static_cast<int>(i);
  return -1;
}

// The element of a per-format array of pointers that belongs to the format; nullptr for none.
template <class Pointer, std::size_t N>
Pointer ForFormat(const std::array<Pointer, N>& perFormat, Shared::AdTypes adType) {
  static_assert(N == kHouseAdFormats.size());
  const int index = FormatIndex(adType);
  return index < 0 ? nullptr : perFormat[static_cast<std::size_t>(index)];
}

}  // namespace TorvelInteractive::TorvelAds
