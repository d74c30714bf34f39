// Enumerations shared by several game subsystems, with their exact text names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/EnumNames.h"

namespace TorvelInteractive::Shared {

// Gives each enumeration fixed numbers and a table of text names, so that a value can travel
// either as a number or as text. The enums come first, then one EnumNames specialization for each,
// then ToString and Parse, which pass values to the engine conversions. A new member needs both an
// enumerator and a table row, with the array size raised to match. Numbers belong to one enum
// only: MainMenu is 1 here but 0 in PlacementNames, so a cast between the two would pick the wrong
// screen.
enum class Scenes : std::int32_t {
  SplashScreen = 0,
  MainMenu = 1,
  LoadingScreen = 2,
  PlayerSelection = 3,
  GamePlay = 4,
};

// LevelComplete and LevelFailed are 3 and 4 here but 5 and 6 in PlacementNames, so convert between
// the two by name and not by number.
enum class SoundType : std::int32_t {
  GameSplash = 0,
  MenusMusic = 1,
  GamePlayMusic = 2,
  LevelComplete = 3,
  LevelFailed = 4,
  ButtonPressed = 5,
  CountDown = 6,
  VirtualItemPurchased = 7,
};

enum class ItemPurchaseTypes : std::int32_t {
  None = 0,
  LevelBased = 1,
  VirtualItem = 2,
};

enum class CurrencyTypes : std::int32_t {
  Coins = 0,
  Other = 1,
};

enum class RewardMultipliers : std::int32_t {
  Level = 0,
  Score = 1,
};

// Landscape, the zero value, is also what a new settings record starts with.
enum class Orientation : std::int32_t {
  Landscape = 0,
  Portrait = 1,
};

// A ProjectInfo built without arguments has the zero member, Duskhollow, as its brand.
enum class Brands : std::int32_t {
  Duskhollow = 0,
  Marrowind = 1,
  Quillby = 2,
  Tessaline = 3,
};

// The settings record holds one ProjectInfo for each of these four, but rate-us and more-games
// addresses for the first three only. A further platform would need its own project data there as
// well.
enum class Platforms : std::int32_t {
  Google = 0,
  Apple = 1,
  Amazon = 2,
  UDP = 3,
};

// Action is zero and is also the category of a ProjectInfo built without arguments.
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

// These are plain choices and not bit flags: Both is 2 and CrossPromo is 1, so Both & CrossPromo
// on their numbers gives 0. Compare with Both explicitly.
enum class PlacementTypes : std::int32_t {
  Network = 0,
  CrossPromo = 1,
  Both = 2,
};

// The backend sends these as text, and a row whose name is not found here makes the whole
// placement reply be discarded. Renaming a member therefore changes what the game accepts.
enum class PlacementNames : std::int32_t {
  MainMenu = 0,
  LevelSelection = 1,
  PlayerSelection = 2,
  LoadingScreen = 3,
  PauseScreen = 4,
  LevelComplete = 5,
  LevelFailed = 6,
};

// Numbering starts at 1 so that a zeroed field names no format.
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

// The backend sends these as numbers, which the start-up sync casts directly: 3 becomes
// UniversalCampaign, and an absent key leaves 0, LocalCampaign. Renumbering would change the
// meaning of existing replies.
enum class CampaignType : std::int32_t {
  LocalCampaign = 0,
  BrandCampaign = 1,
  CategoryCampaign = 2,
  UniversalCampaign = 3,
};

// TESTING is both the zero value and the default of a new settings record, so production has to be
// chosen explicitly.
enum class Stage : std::int32_t {
  TESTING = 0,
  PRODUCTION = 1,
};

// Zero means Unknown, so a value that was never set does not pass for either answer.
enum class EEARegionStatus : std::int32_t {
  Unknown = 0,
  InEEA = 1,
  NotInEEA = 2,
};

}  // namespace TorvelInteractive::Shared

namespace engine {

// The engine namespace is reopened because a specialization of its template cannot be declared
// inside TorvelInteractive::Shared.
template <>
struct EnumNames<TorvelInteractive::Shared::Scenes> {
  using E = TorvelInteractive::Shared::Scenes;
  // The size is written by hand. More rows than the size fail to compile, while fewer leave
  // trailing entries with an empty name and the value 0, here SplashScreen.
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{
      {"SplashScreen", E::SplashScreen},
      {"MainMenu", E::MainMenu},
      {"LoadingScreen", E::LoadingScreen},
      {"PlayerSelection", E::PlayerSelection},
      {"GamePlay", E::GamePlay},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::SoundType> {
  using E = TorvelInteractive::Shared::SoundType;
  static constexpr std::array<std::pair<std::string_view, E>, 8> members{{
      {"GameSplash", E::GameSplash},
      {"MenusMusic", E::MenusMusic},
      {"GamePlayMusic", E::GamePlayMusic},
      {"LevelComplete", E::LevelComplete},
      {"LevelFailed", E::LevelFailed},
      {"ButtonPressed", E::ButtonPressed},
      {"CountDown", E::CountDown},
      {"VirtualItemPurchased", E::VirtualItemPurchased},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::ItemPurchaseTypes> {
  using E = TorvelInteractive::Shared::ItemPurchaseTypes;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"None", E::None},
      {"LevelBased", E::LevelBased},
      {"VirtualItem", E::VirtualItem},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::CurrencyTypes> {
  using E = TorvelInteractive::Shared::CurrencyTypes;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"Coins", E::Coins},
      {"Other", E::Other},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::RewardMultipliers> {
  using E = TorvelInteractive::Shared::RewardMultipliers;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"Level", E::Level},
      {"Score", E::Score},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::Orientation> {
  using E = TorvelInteractive::Shared::Orientation;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"Landscape", E::Landscape},
      {"Portrait", E::Portrait},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::Brands> {
  using E = TorvelInteractive::Shared::Brands;
  // The text is kept apart from the enumerator, so renaming a brand in the enum does not change
  // its string until this row is edited too.
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"Duskhollow", E::Duskhollow},
      {"Marrowind", E::Marrowind},
      {"Quillby", E::Quillby},
      {"Tessaline", E::Tessaline},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::Platforms> {
  using E = TorvelInteractive::Shared::Platforms;
  // These exact strings go to the backend as the Platform field of both forms, so UDP is sent in
  // capitals.
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"Google", E::Google},
      {"Apple", E::Apple},
      {"Amazon", E::Amazon},
      {"UDP", E::UDP},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::ProjectCategory> {
  using E = TorvelInteractive::Shared::ProjectCategory;
  // Seventeen rows for the values 0 to 16.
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
struct EnumNames<TorvelInteractive::Shared::PlacementTypes> {
  using E = TorvelInteractive::Shared::PlacementTypes;
  // Matched against the PlacementType text of each placement row; "Both" gives 2.
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"Network", E::Network},
      {"CrossPromo", E::CrossPromo},
      {"Both", E::Both},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::PlacementNames> {
  using E = TorvelInteractive::Shared::PlacementNames;
  // Matched against the Placement text of each row from the backend; "PauseScreen" gives 4.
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
struct EnumNames<TorvelInteractive::Shared::AdTypes> {
  using E = TorvelInteractive::Shared::AdTypes;
  // The names are in capitals like the members, so "BANNER" matches and "Banner" does not.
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
struct EnumNames<TorvelInteractive::Shared::CampaignType> {
  using E = TorvelInteractive::Shared::CampaignType;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"LocalCampaign", E::LocalCampaign},
      {"BrandCampaign", E::BrandCampaign},
      {"CategoryCampaign", E::CategoryCampaign},
      {"UniversalCampaign", E::UniversalCampaign},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::Stage> {
  using E = TorvelInteractive::Shared::Stage;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"TESTING", E::TESTING},
      {"PRODUCTION", E::PRODUCTION},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::EEARegionStatus> {
  using E = TorvelInteractive::Shared::EEARegionStatus;
  // "NotInEEA" contains "InEEA", so these names must be compared whole and not by searching for a
  // part.
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"Unknown", E::Unknown},
      {"InEEA", E::InEEA},
      {"NotInEEA", E::NotInEEA},
  }};
};

}  // namespace engine

namespace TorvelInteractive::Shared {

// Short names for the engine conversions; text is the exact, case-sensitive member name.
template <engine::NamedEnum E>
constexpr std::string_view ToString(E value) {
  // The enum type is deduced from the argument: ToString(Stage::TESTING) gives "TESTING".
  return engine::EnumToString(value);
}

// The enum must be named in the call, since the text alone cannot tell it:
// Parse<Scenes>("MainMenu") gives 1 and Parse<PlacementNames>("MainMenu") gives 0. Text that
// matches no member gives an empty optional, which callers must check before use.
template <engine::NamedEnum E>
constexpr std::optional<E> Parse(std::string_view text) {
  return engine::EnumFromString<E>(text);
}

}  // namespace TorvelInteractive::Shared
