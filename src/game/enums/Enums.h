// Enumerations shared by several game subsystems, with their exact text names. Those that cross
// to the project backend as text are the protocol's words (protocol/Words.h), named here too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/EnumNames.h"
#include "protocol/Words.h"

namespace TorvelInteractive::Shared {

// A new member also needs a row in EnumNames<Scenes> below, with the array size raised to match,
// or it has no text name.
enum class Scenes : std::int32_t {
  SplashScreen = 0,
  MainMenu = 1,
  LoadingScreen = 2,
  PlayerSelection = 3,
  GamePlay = 4,
};

// LevelFailed here is a sound; the placement of the same name belongs to another scoped enum, and
// the two do not convert into each other.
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

// None takes 0, so a value-initialised field means no purchase type rather than one of the real
// ones.
enum class ItemPurchaseTypes : std::int32_t {
  None = 0,
  LevelBased = 1,
  VirtualItem = 2,
};

// There is no "none" member: a value-initialised field reads as Coins.
enum class CurrencyTypes : std::int32_t {
  Coins = 0,
  Other = 1,
};

enum class RewardMultipliers : std::int32_t {
  Level = 0,
  Score = 1,
};

// Zero is Landscape, the same value a new VarnSettings record starts with.
enum class Orientation : std::int32_t {
  Landscape = 0,
  Portrait = 1,
};

// Zero is TESTING, and a new VarnSettings record starts there too, so a missing settings resource
// does not read as production.
enum class Stage : std::int32_t {
  TESTING = 0,
  PRODUCTION = 1,
};

// Unknown is kept apart from NotInEEA so that code can tell an undetermined region from a negative
// answer.
enum class EEARegionStatus : std::int32_t {
  Unknown = 0,
  InEEA = 1,
  NotInEEA = 2,
};

// The protocol's name table of E, as the engine's records read and write it by name too.
template <protocol::Worded E>
struct ProtocolWordNames {
  // A reference to the protocol's own table, not a copy: a word added or renamed there shows up
  // here without an edit, and the two cannot drift apart.
  static constexpr const auto& members = protocol::Words<E>::members;
};

}  // namespace TorvelInteractive::Shared

namespace engine {

// Like the specialisations after it, this must be visible before the first use of EnumNames for
// its type, so code that converts these enums by name includes this header.
template <>
struct EnumNames<TorvelInteractive::Shared::Brands>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::Brands> {};
template <>
struct EnumNames<TorvelInteractive::Shared::Platforms>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::Platforms> {};
template <>
struct EnumNames<TorvelInteractive::Shared::ProjectCategory>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::ProjectCategory> {};
template <>
struct EnumNames<TorvelInteractive::Shared::PlacementTypes>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::PlacementTypes> {};
// Renaming a placement word in the protocol changes the text in the settings records as well as in
// the backend exchange, so packaged records must follow.
template <>
struct EnumNames<TorvelInteractive::Shared::PlacementNames>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::PlacementNames> {};
template <>
struct EnumNames<TorvelInteractive::Shared::AdTypes>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::AdTypes> {};
// Varn_Initializer casts the server's campaign fields straight to this enum without going through
// these names, so the numeric values matter there as well as the words.
template <>
struct EnumNames<TorvelInteractive::Shared::CampaignType>
    : TorvelInteractive::Shared::ProtocolWordNames<TorvelInteractive::Shared::CampaignType> {};

template <>
struct EnumNames<TorvelInteractive::Shared::Scenes> {
  using E = TorvelInteractive::Shared::Scenes;
  // The size must equal the number of rows. One row too many does not compile, while a size of 6
  // with five rows would compile and add an entry with an empty name and value 0, SplashScreen.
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
  // Each name is paired with its value explicitly, so the order of rows does not decide which
  // sound a name stands for.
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
  // "None" is an ordinary name: parsing it gives an optional that holds ItemPurchaseTypes::None,
  // whereas text outside the table gives nullopt.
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
struct EnumNames<TorvelInteractive::Shared::Stage> {
  using E = TorvelInteractive::Shared::Stage;
  // These names are upper case, unlike those of the other enums here, and the match is exact:
  // "TESTING" parses, "Testing" does not.
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"TESTING", E::TESTING},
      {"PRODUCTION", E::PRODUCTION},
  }};
};

template <>
struct EnumNames<TorvelInteractive::Shared::EEARegionStatus> {
  using E = TorvelInteractive::Shared::EEARegionStatus;
  // Parsing "Unknown" succeeds with the Unknown member; callers must not treat that like a failed
  // parse, which gives nullopt.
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
  return engine::EnumToString(value);
}

// E cannot be deduced from the text, so callers spell it out: Parse<CurrencyTypes>("Coins") holds
// Coins, and Parse<CurrencyTypes>("coins") is nullopt. The result must be tested before it is
// dereferenced.
template <engine::NamedEnum E>
constexpr std::optional<E> Parse(std::string_view text) {
  return engine::EnumFromString<E>(text);
}

}  // namespace TorvelInteractive::Shared
