/*
 * Pins the number and the text of the members of the game's shared enumerations, so that renaming,
 * renumbering or adding one fails here. A compile-time check fixes the width and sign of the
 * underlying types. The listing tests then send (text, number) pairs through ExpectMembers, which
 * goes from number to text with ToString and back with Parse. The last two tests take the other
 * side: text and numbers that belong to no member. No state passes between the tests, so they can
 * run in any order.
 */
#include "game/enums/Enums.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

using namespace TorvelInteractive::Shared;

// The fold joins one comparison per type with &&, so a single enumeration with another underlying
// type makes the whole value false, without telling which one it was.
template <class... E>
constexpr bool AllInt32 = (std::is_same_v<std::underlying_type_t<E>, std::int32_t> && ...);

// Records and backend replies carry these as 32-bit signed numbers.
static_assert(AllInt32<Scenes, SoundType, ItemPurchaseTypes, CurrencyTypes, RewardMultipliers,
                       Orientation, Brands, Platforms, ProjectCategory, PlacementTypes,
                       PlacementNames, AdTypes, CampaignType, Stage, EEARegionStatus>);

// The number is held as a plain integer rather than as an enumerator, so one list type serves
// every enumeration and the expected values stay independent of the header's.
struct Member {
  std::string_view text;
  std::int32_t value;
};

// Every listed member converts to its exact text and back to the same number, and the
// name table holds nothing beyond the listed members.
template <class E>
void ExpectMembers(std::initializer_list<Member> expected) {
  // The loop below can't notice a member missing from the list; the count can. With a sixth scene
  // in the name table, this compares 6 with the 5 listed.
  EXPECT_EQ(engine::EnumNames<E>::members.size(), expected.size());
  for (const Member& m : expected) {
    // The checks below are the same lines for each member, so the trace is what names the failing
    // one.
    SCOPED_TRACE(m.text);
    EXPECT_EQ(ToString(static_cast<E>(m.value)), m.text);
    const std::optional<E> parsed = Parse<E>(m.text);
    // Stops before the empty optional is dereferenced. It leaves only this function: the rest of
    // this list goes unchecked, but the calling test goes on to its next list.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(static_cast<std::int32_t>(*parsed), m.value);
  }
}

TEST(EnumsTest, ScenesAndSounds) {
  ExpectMembers<Scenes>({{"SplashScreen", 0},
                         {"MainMenu", 1},
                         {"LoadingScreen", 2},
                         {"PlayerSelection", 3},
                         {"GamePlay", 4}});
  ExpectMembers<SoundType>({{"GameSplash", 0},
                            {"MenusMusic", 1},
                            {"GamePlayMusic", 2},
                            {"LevelComplete", 3},
                            {"LevelFailed", 4},
                            {"ButtonPressed", 5},
                            {"CountDown", 6},
                            {"VirtualItemPurchased", 7}});
}

TEST(EnumsTest, StoreAndRewards) {
  ExpectMembers<ItemPurchaseTypes>({{"None", 0}, {"LevelBased", 1}, {"VirtualItem", 2}});
  ExpectMembers<CurrencyTypes>({{"Coins", 0}, {"Other", 1}});
  ExpectMembers<RewardMultipliers>({{"Level", 0}, {"Score", 1}});
}

TEST(EnumsTest, ProjectSettings) {
  ExpectMembers<Orientation>({{"Landscape", 0}, {"Portrait", 1}});
  ExpectMembers<Brands>({{"Duskhollow", 0}, {"Marrowind", 1}, {"Quillby", 2}, {"Tessaline", 3}});
  ExpectMembers<Platforms>({{"Google", 0}, {"Apple", 1}, {"Amazon", 2}, {"UDP", 3}});
  ExpectMembers<ProjectCategory>({{"Action", 0},
                                  {"Adventure", 1},
                                  {"Arcade", 2},
                                  {"Board", 3},
                                  {"Card", 4},
                                  {"Casino", 5},
                                  {"Casual", 6},
                                  {"Education", 7},
                                  {"Music", 8},
                                  {"Puzzle", 9},
                                  {"Racing", 10},
                                  {"RolePlaying", 11},
                                  {"Simulation", 12},
                                  {"Sports", 13},
                                  {"Strategy", 14},
                                  {"Trivia", 15},
                                  {"Word", 16}});
  ExpectMembers<CampaignType>({{"LocalCampaign", 0},
                               {"BrandCampaign", 1},
                               {"CategoryCampaign", 2},
                               {"UniversalCampaign", 3}});
  ExpectMembers<Stage>({{"TESTING", 0}, {"PRODUCTION", 1}});
}

TEST(EnumsTest, Advertising) {
  ExpectMembers<PlacementTypes>({{"Network", 0}, {"CrossPromo", 1}, {"Both", 2}});
  // Some texts also occur in other enumerations with other numbers: "MainMenu" is 0 here but 1 in
  // Scenes. The template argument decides which table is used.
  ExpectMembers<PlacementNames>({{"MainMenu", 0},
                                 {"LevelSelection", 1},
                                 {"PlayerSelection", 2},
                                 {"LoadingScreen", 3},
                                 {"PauseScreen", 4},
                                 {"LevelComplete", 5},
                                 {"LevelFailed", 6}});
  // Numbering starts at 1 here, unlike the other lists, which leaves 0 without a member.
  ExpectMembers<AdTypes>({{"ICON", 1},
                          {"INTERSTITIAL", 2},
                          {"NATIVE", 3},
                          {"VIDEO", 4},
                          {"BANNER", 5},
                          {"REWARDED", 6},
                          {"INTERSTITIALVIDEO", 7},
                          {"NATIVEVIDEO", 8}});
  ExpectMembers<EEARegionStatus>({{"Unknown", 0}, {"InEEA", 1}, {"NotInEEA", 2}});
}

TEST(EnumsTest, TextOtherThanTheExactNameDoesNotParse) {
  EXPECT_FALSE(Parse<AdTypes>("interstitialvideo"));
  EXPECT_FALSE(Parse<AdTypes>("InterstitialVideo"));
  EXPECT_FALSE(Parse<Platforms>("udp"));
  // Surrounding space isn't trimmed: the trailing blank alone makes this differ from "UDP".
  EXPECT_FALSE(Parse<Platforms>("UDP "));
  EXPECT_FALSE(Parse<ProjectCategory>("Roleplaying"));
  EXPECT_FALSE(Parse<Stage>("Production"));
  EXPECT_FALSE(Parse<EEARegionStatus>("InEea"));
  EXPECT_FALSE(Parse<Scenes>(""));
  // A member of another enumeration is not a member of this one.
  EXPECT_FALSE(Parse<Scenes>("PauseScreen"));
}

TEST(EnumsTest, NumberNamingNoMemberHasNoText) {
  EXPECT_EQ(ToString(static_cast<AdTypes>(0)), "");
  // Value initialisation gives 0, so a default-made AdTypes is not a valid member.
  EXPECT_FALSE(engine::EnumIsMember(AdTypes{}));
  // One past the last member, NATIVEVIDEO at 8; the 5 and 17 below likewise follow GamePlay at 4
  // and Word at 16, while -1 tries the lower end.
  EXPECT_EQ(ToString(static_cast<AdTypes>(9)), "");
  EXPECT_EQ(ToString(static_cast<Scenes>(5)), "");
  EXPECT_EQ(ToString(static_cast<Platforms>(-1)), "");
  EXPECT_EQ(ToString(static_cast<ProjectCategory>(17)), "");
}

}  // namespace
