// A save anyone can write: the digest is SHA-256 of a known layout, so a valid file may hold any
// 32-bit value. For each field at each extreme, the game boots, plays a race and saves, under the
// sanitizers, without overflow and with progress the game can play.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/gameplay/Autoplay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using Generic::PlayerData;
using Generic::SaveData;
using Generic::Varn_SaveSystem;

// The store's items as packaged: their owned flags live in the key-value store.
constexpr const char* kStoreItems[] = {"paint_crimson", "paint_blue", "helmet_gold", "helmet_neon"};

struct Extreme {
  std::string field;  // a save field, or "StoreItems" for every item's owned flag
  int value;
  bool tutorial = false;
};

void PrintTo(const Extreme& e, std::ostream* out) {
  *out << e.field << " " << e.value << (e.tutorial ? " (tutorial)" : "");
}

std::vector<Extreme> Extremes() {
  std::vector<Extreme> all;
  for (const char* field : {"Level", "SubLevel", "Coins", "TorvelAdsCounter",
                            "TorvelAdsConditionalCounter", "StoreItems"})
    for (int value : {INT_MIN, -1, 0, INT_MAX}) all.push_back({field, value});
  for (int value : {INT_MIN, 0, INT_MAX}) all.push_back({"Level", value, true});
  return all;
}

std::string Name(const ::testing::TestParamInfo<Extreme>& info) {
  const int v = info.param.value;
  const std::string value = v == INT_MIN ? "Min" : v == INT_MAX ? "Max" : v < 0 ? "Minus1" : "0";
  return info.param.field + value + (info.param.tutorial ? "Tutorial" : "");
}

int* FieldOf(SaveData& save, const std::string& field) {
  if (field == "Level") return &save.Level;
  if (field == "SubLevel") return &save.SubLevel;
  if (field == "Coins") return &save.Coins;
  if (field == "TorvelAdsCounter") return &save.TorvelAdsCounter;
  if (field == "TorvelAdsConditionalCounter") return &save.TorvelAdsConditionalCounter;
  return nullptr;
}

class ExtremeSaveTest : public GameTest, public ::testing::WithParamInterface<Extreme> {
 protected:
  // A valid file (its digest made by the game's own save) with the field at its extreme.
  void WriteValidSave(const Extreme& extreme) {
    SaveData& save = SaveData::CreateInstance();
    save.PlayTutorial = extreme.tutorial;
    save.PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
    if (int* field = FieldOf(save, extreme.field)) *field = extreme.value;
    for (const char* item : kStoreItems)
      if (extreme.field == "StoreItems")
        rt().prefs().SetInt(std::string("StoreItem.") + item, extreme.value);
    ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
    SaveData::DestroyInstance();
  }
};

TEST_P(ExtremeSaveTest, TheGameBootsRacesAndSaves) {
  const Extreme extreme = GetParam();
  WriteValidSave(extreme);
  engine::LogCapture log;
  CompleteBoot();
  EXPECT_FALSE(log.Contains(Varn_SaveSystem::kTamperWarning));

  GamePlay::Autoplay autoplay(rt(), GamePlay::AutoplayPolicy::Expert);
  ASSERT_TRUE(autoplay.Prepare());
  auto outcome = autoplay.RunRace(1);
  ASSERT_TRUE(outcome) << outcome.message();
  EXPECT_TRUE(Varn_SaveSystem::LastSaveStatus());

  // What the race saved loads back as it is, within the ranges the game plays with.
  const SaveData played = *SaveData::Instance();
  SaveData::CreateInstance();
  ASSERT_TRUE(Varn_SaveSystem::LoadProgress());
  EXPECT_EQ(*SaveData::Instance(), played);
  EXPECT_FALSE(log.Contains(Varn_SaveSystem::kTamperWarning));
  EXPECT_GE(played.Level, 1);
  EXPECT_GE(played.SubLevel, 0);
  EXPECT_GE(played.Coins, 0);
  EXPECT_GE(played.TorvelAdsCounter, 0);
  EXPECT_GE(played.TorvelAdsConditionalCounter, 0);
  EXPECT_EQ(outcome->coins, played.Coins);
  // The largest values stay the largest: a win past the last level or coin is held there.
  if (extreme.value == INT_MAX && extreme.field == "Coins") {
    EXPECT_EQ(played.Coins, INT_MAX);
  }
  if (extreme.value == INT_MAX && extreme.field == "Level") {
    EXPECT_EQ(played.Level, INT_MAX);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFieldAtItsExtremes, ExtremeSaveTest, ::testing::ValuesIn(Extremes()),
                         Name);

}  // namespace
