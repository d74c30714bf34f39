// The words that cross between the game and the project backend as text: the shared enumerations
// whose member names are form fields, reply values or stored names, and the mediation networks.
// A member's text is its name, letter case included; any other text names no member.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace TorvelInteractive::Shared {

enum class Brands : std::int32_t {
  Duskhollow = 0,
  Marrowind = 1,
  Quillby = 2,
  Tessaline = 3,
};

enum class Platforms : std::int32_t {
  Google = 0,
  Apple = 1,
  Amazon = 2,
  UDP = 3,
};

enum class ProjectCategory : std::int32_t {
  Action = 0,
  Adventure = 1,
  Arcade = 2,
  Board = 3,
  Card = 4,
  Casino = 5,
  Casual = 6,
  Education = 7,
  Music = 8,
  Puzzle = 9,
  Racing = 10,
  RolePlaying = 11,
  Simulation = 12,
  Sports = 13,
  Strategy = 14,
  Trivia = 15,
  Word = 16,
};

enum class PlacementTypes : std::int32_t {
  Network = 0,
  CrossPromo = 1,
  Both = 2,
};

enum class PlacementNames : std::int32_t {
  MainMenu = 0,
  LevelSelection = 1,
  PlayerSelection = 2,
  LoadingScreen = 3,
  PauseScreen = 4,
  LevelComplete = 5,
  LevelFailed = 6,
};

// Numbering starts at 1 so that a zeroed field names no format. Media records carry the number.
enum class AdTypes : std::int32_t {
  ICON = 1,
  INTERSTITIAL = 2,
  NATIVE = 3,
  VIDEO = 4,
  BANNER = 5,
  REWARDED = 6,
  INTERSTITIALVIDEO = 7,
  NATIVEVIDEO = 8,
};

// Sent by the project record as a plain number, which may name no member.
enum class CampaignType : std::int32_t {
  LocalCampaign = 0,
  BrandCampaign = 1,
  CategoryCampaign = 2,
  UniversalCampaign = 3,
};

}  // namespace TorvelInteractive::Shared

namespace protocol {

using TorvelInteractive::Shared::AdTypes;
using TorvelInteractive::Shared::Brands;
using TorvelInteractive::Shared::CampaignType;
using TorvelInteractive::Shared::PlacementNames;
using TorvelInteractive::Shared::PlacementTypes;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Shared::ProjectCategory;

// The name table of E: static constexpr std::array<std::pair<std::string_view, E>, N> members.
template <class E>
struct Words;

template <class E>
concept Worded = requires {
  Words<E>::members;
};

// The member's exact name; empty for a value that names no member.
template <Worded E>
constexpr std::string_view WordOf(E value) {
  for (const auto& [word, member] : Words<E>::members)
    if (member == value) return word;
  return {};
}

// Exact, case-sensitive match of a member's name.
template <Worded E>
constexpr std::optional<E> ParseWord(std::string_view text) {
  for (const auto& [word, member] : Words<E>::members)
    if (word == text) return member;
  return std::nullopt;
}

template <Worded E>
constexpr bool IsWord(E value) {
  return !WordOf(value).empty();
}

template <>
struct Words<Brands> {
  static constexpr std::array<std::pair<std::string_view, Brands>, 4> members{{
      {"Duskhollow", Brands::Duskhollow},
      {"Marrowind", Brands::Marrowind},
      {"Quillby", Brands::Quillby},
      {"Tessaline", Brands::Tessaline},
  }};
};

template <>
struct Words<Platforms> {
  static constexpr std::array<std::pair<std::string_view, Platforms>, 4> members{{
      {"Google", Platforms::Google},
      {"Apple", Platforms::Apple},
      {"Amazon", Platforms::Amazon},
      {"UDP", Platforms::UDP},
  }};
};

template <>
struct Words<ProjectCategory> {
  using E = ProjectCategory;
  static constexpr std::array<std::pair<std::string_view, E>, 17> members{{
      {"Action", E::Action},
      {"Adventure", E::Adventure},
      {"Arcade", E::Arcade},
      {"Board", E::Board},
      {"Card", E::Card},
      {"Casino", E::Casino},
      {"Casual", E::Casual},
      {"Education", E::Education},
      {"Music", E::Music},
      {"Puzzle", E::Puzzle},
      {"Racing", E::Racing},
      {"RolePlaying", E::RolePlaying},
      {"Simulation", E::Simulation},
      {"Sports", E::Sports},
      {"Strategy", E::Strategy},
      {"Trivia", E::Trivia},
      {"Word", E::Word},
  }};
};

template <>
struct Words<PlacementTypes> {
  static constexpr std::array<std::pair<std::string_view, PlacementTypes>, 3> members{{
      {"Network", PlacementTypes::Network},
      {"CrossPromo", PlacementTypes::CrossPromo},
      {"Both", PlacementTypes::Both},
  }};
};

template <>
struct Words<PlacementNames> {
  using E = PlacementNames;
  static constexpr std::array<std::pair<std::string_view, E>, 7> members{{
      {"MainMenu", E::MainMenu},
      {"LevelSelection", E::LevelSelection},
      {"PlayerSelection", E::PlayerSelection},
      {"LoadingScreen", E::LoadingScreen},
      {"PauseScreen", E::PauseScreen},
      {"LevelComplete", E::LevelComplete},
      {"LevelFailed", E::LevelFailed},
  }};
};

template <>
struct Words<AdTypes> {
  using E = AdTypes;
  static constexpr std::array<std::pair<std::string_view, E>, 8> members{{
      {"ICON", E::ICON},
      {"INTERSTITIAL", E::INTERSTITIAL},
      {"NATIVE", E::NATIVE},
      {"VIDEO", E::VIDEO},
      {"BANNER", E::BANNER},
      {"REWARDED", E::REWARDED},
      {"INTERSTITIALVIDEO", E::INTERSTITIALVIDEO},
      {"NATIVEVIDEO", E::NATIVEVIDEO},
  }};
};

template <>
struct Words<CampaignType> {
  using E = CampaignType;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"LocalCampaign", E::LocalCampaign},
      {"BrandCampaign", E::BrandCampaign},
      {"CategoryCampaign", E::CategoryCampaign},
      {"UniversalCampaign", E::UniversalCampaign},
  }};
};

// The "Network" texts of the mediation key rows, in the order of a store's key set.
inline constexpr std::array<std::string_view, 7> kMediationNetworks{
    "ISKey", "AdmobAppId", "FBAppId", "GAGameKey", "GASecretKey", "FPGameId", "FPAPIKey"};

constexpr bool IsMediationNetwork(std::string_view network) {
  for (std::string_view known : kMediationNetworks)
    if (known == network) return true;
  return false;
}

}  // namespace protocol
