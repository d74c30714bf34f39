// The coin store as a player uses it: opened from the main menu, items bought through the
// confirmation prompt, what they give worn by the riders and kept across runs.
#include "game/frontend/Varn_StoreManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Varn_Demo.h"
#include "game/frontend/ScreensTest.h"

namespace {

using namespace TorvelInteractive;
using chainline_test::ScreensTest;
using Varn::Generic::Varn_StoreManager;

constexpr const char* kStoreButton = "Canvas/MainMenu/StoreButton";
constexpr const char* kPanel = "CoinStore/StorePanel";
constexpr const char* kClose = "CoinStore/StorePanel/Window/CloseButton";
constexpr const char* kCoins = "CoinStore/StorePanel/Window/Coins/Amount";

std::string Item(int i) {
  return "CoinStore/StorePanel/Window/Items/Item" + std::to_string(i);
}

class CoinStoreTest : public ScreensTest {
 protected:
  void OpenStore(int coins) {
    Open({1, coins, {true, false, false}});
    Press(kStoreButton);
  }
  Varn_StoreManager& Store() { return *Varn_StoreManager::Instance(); }
  const Varn_StoreManager::VirtualItem& Entry(int i) { return Store().VirtualItems[i]; }
  std::string TextOf(const std::string& path) { return Component<engine::Text>(path).text; }
  int SavedCoins() { return SaveFile()["Coins"].get<int>(); }
  int Prefs(const std::string& key) { return rt().prefs().GetInt(key); }
  std::string Prompt(int i) {
    return "Do you want to buy " + Entry(i).Name + " for " + std::to_string(Entry(i).Price) +
           " Coins?";
  }
};

TEST_F(CoinStoreTest, HasItemsThatGiveAPaintOrAHelmet) {
  Open({});
  ASSERT_NE(Varn_StoreManager::Instance(), nullptr);
  ASSERT_GE(Store().VirtualItems.size(), 4u);
  for (std::size_t i = 0; i < Store().VirtualItems.size(); ++i) {
    EXPECT_EQ(TextOf(Item(i) + "/Name"), Entry(i).Name);
    EXPECT_EQ(TextOf(Item(i) + "/Price"), std::to_string(Entry(i).Price));
  }
}

TEST_F(CoinStoreTest, TheBalanceDecidesBetweenThePromptAndTheRefusal) {
  struct Case {
    int extra;  // coins beyond the first item's price
    bool confirm;
  };
  for (Case c : {Case{0, true}, Case{-1, true}, Case{50, false}}) {
    SCOPED_TRACE("extra " + std::to_string(c.extra) + (c.confirm ? " confirm" : " cancel"));
    MakeRuntime();
    Open({});
    rt().prefs().DeleteAll();  // nothing owned from the case before
    const int price = Entry(0).Price;
    SaveData::Instance()->Coins = price + c.extra;
    ASSERT_TRUE(Varn::Generic::Varn_SaveSystem::SaveProgress());
    const std::string before = SaveFile().dump();
    Press(kStoreButton);
    Press(Item(0));
    if (c.extra < 0) {
      EXPECT_EQ(LastAlert().title, "Cannot Purchase");
      EXPECT_EQ(LastAlert().message, "You don't have enough Coins.");
      EXPECT_EQ(SaveFile().dump(), before);
      continue;
    }
    EXPECT_EQ(LastAlert().title, "Confirm your purchase");
    EXPECT_EQ(LastAlert().message, Prompt(0));
    EXPECT_EQ(LastAlert().buttons, (std::vector<std::string>{"Purchase", "Cancel"}));
    ASSERT_TRUE(Answer(c.confirm ? "Purchase" : "Cancel"));
    EXPECT_TRUE(Store().tempIdentifer.empty());  // the prompt is over either way
    if (!c.confirm) {
      EXPECT_EQ(SaveFile().dump(), before);  // nothing saved
      EXPECT_FALSE(Store().IsOwned(0));
      continue;
    }
    EXPECT_EQ(LastAlert().title, "Item Purchased");
    EXPECT_EQ(LastAlert().message, Entry(0).Name + " Added to Your Inventory !");
    EXPECT_EQ(SavedCoins(), c.extra);
    EXPECT_EQ(TextOf(kCoins), std::to_string(c.extra));
  }
}

TEST_F(CoinStoreTest, NoPromptBuysTwiceOrLeavesTheBalanceNegative) {
  const int cheaper = 1;  // paint_blue
  const int dearer = 2;   // helmet_gold
  Open({});
  const int start = Entry(dearer).Price + Entry(cheaper).Price - 1;  // enough for one of them
  SaveData::Instance()->Coins = start;
  Press(kStoreButton);

  // Two prompts open: only the latest one can buy.
  Press(Item(dearer));
  Press(Item(cheaper));
  ASSERT_EQ(Dialogs().OpenCount(), 2u);
  ASSERT_TRUE(Answer("Purchase"));  // the first prompt: stale
  EXPECT_EQ(SaveData::Instance()->Coins, start);
  EXPECT_FALSE(Store().IsOwned(dearer));
  ASSERT_TRUE(Answer("Purchase"));
  EXPECT_EQ(SaveData::Instance()->Coins, start - Entry(cheaper).Price);
  EXPECT_TRUE(Store().IsOwned(cheaper));
  Store().PurchaseVirtualItem();  // a repeated confirmation
  EXPECT_EQ(SaveData::Instance()->Coins, start - Entry(cheaper).Price);

  // The balance is tested again on confirming: it fell while the prompt was open.
  SaveData::Instance()->Coins = Entry(dearer).Price;
  Press(Item(dearer));
  SaveData::Instance()->Coins = Entry(dearer).Price - 1;
  ASSERT_TRUE(Answer("Purchase"));
  EXPECT_EQ(LastAlert().title, "Cannot Purchase");
  EXPECT_EQ(SaveData::Instance()->Coins, Entry(dearer).Price - 1);
  EXPECT_FALSE(Store().IsOwned(dearer));
  EXPECT_TRUE(Store().tempIdentifer.empty());
}

TEST_F(CoinStoreTest, TheStoreSlowsTimeWhenAskedAndClosingAlwaysRestoresTheDefault) {
  Open({});
  const double paused = Varn::Settings::VarnSettings::GetPauseTimeScale();
  Press(kStoreButton);
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), paused);
  Press(kClose);
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);

  // The sample component opens it without pausing; closing still sets the default.
  auto& demoObject = rt().objects().CreateObject("Demo");
  demoObject.AttachComponent(rt().registry().Create("Varn_Demo"));
  rt().time().SetTimeScale(0.5);
  demoObject.GetComponent<Varn::Generic::Varn_Demo>()->OpenStore();
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.5);
  Press(kClose);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);

  // Without a store both ways in say so.
  rt().objects().Destroy(&Store().gameObject());
  rt().Frame();
  engine::LogCapture log;
  demoObject.GetComponent<Varn::Generic::Varn_Demo>()->OpenStore();
  Press(kStoreButton);
  int warnings = 0;
  for (const auto& [level, line] : log.Lines())
    warnings += level == engine::LogLevel::Warning && line == "StoreManager Instace not found !";
  EXPECT_EQ(warnings, 2);
}

// Bought items are owned for good outside the save file, whose format stays as it is, and the
// riders wear them: on the race riders' meshes and on the selection stage.
TEST_F(CoinStoreTest, BoughtItemsAreWornAndKeptOutsideTheSaveFile) {
  const int red = 0, blue = 1, helmet = 2;
  Open({});
  SaveData::Instance()->Coins = 5000;
  // The rider's 3-D parts: the paint goes on the frame, not on the seat.
  auto mesh = [&](const char* parent, const char* name) -> engine::MeshRenderer& {
    auto& part = rt().objects().CreateObject(name, rt().objects().Find(parent));
    return part.AddComponent<engine::MeshRenderer>();
  };
  auto& bike = mesh("PlayerRider_Ace/Bike", "Frame");
  auto& seat = mesh("PlayerRider_Ace/Bike", "Seat");
  auto& head = mesh("PlayerRider_Ace/Character", "Helmet");
  const engine::Color seatColour = seat.color;
  for (int item : {red, blue, helmet}) {
    Press(kStoreButton);
    Press(Item(item));
    ASSERT_TRUE(Answer("Purchase"));
    Press(kClose);
  }
  EXPECT_EQ(Prefs("StoreItem." + Entry(red).Identifier), Varn_StoreManager::kOwned);
  EXPECT_EQ(Prefs("StoreItem." + Entry(blue).Identifier), Varn_StoreManager::kWorn);
  EXPECT_EQ(Prefs("StoreItem." + Entry(helmet).Identifier), Varn_StoreManager::kWorn);
  EXPECT_EQ(bike.color, Entry(blue).Colour);
  EXPECT_EQ(head.color, Entry(helmet).Colour);
  EXPECT_EQ(seat.color, seatColour);
  EXPECT_EQ(TextOf(Item(red) + "/Price"), "Owned");
  EXPECT_EQ(TextOf(Item(blue) + "/Price"), "Wearing");

  // An owned item is put on again, not bought again.
  const int coins = SaveData::Instance()->Coins;
  const std::size_t alerts = Dialogs().History().size();
  Press(kStoreButton);
  Press(Item(red));
  EXPECT_EQ(Dialogs().History().size(), alerts);
  EXPECT_EQ(SaveData::Instance()->Coins, coins);
  EXPECT_EQ(bike.color, Entry(red).Colour);

  std::vector<std::string> keys;
  const engine::Json file = SaveFile();
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "SubLevel", "Coins",
                                      "PlayTutorial", "PlayersData", "TorvelAdsCounter",
                                      "TorvelAdsConditionalCounter", "hashOfSaveData"}));

  // The next run finds them owned, and the selection stage shows them.
  MakeRuntime();
  Open({1, coins, {true, false, false}});
  EXPECT_TRUE(Store().IsWorn(red));
  EXPECT_TRUE(Store().IsWorn(helmet));
  SwitchTo("Canvas/MainMenu/RidersButton", "Canvas/PlayerSelection");
  EXPECT_EQ(Component<engine::Image>("Canvas/PlayerSelection/Stage/Ace/Bike").color,
            Entry(red).Colour);
  EXPECT_EQ(Component<engine::Image>("Canvas/PlayerSelection/Stage/Ace/Helmet").color,
            Entry(helmet).Colour);

  // A progress reset takes them back.
  Store().ForgetOwnedItems();
  EXPECT_FALSE(Store().IsOwned(red));
  EXPECT_FALSE(rt().prefs().HasKey("StoreItem." + Entry(helmet).Identifier));
  EXPECT_EQ(TextOf(Item(red) + "/Price"), std::to_string(Entry(red).Price));
}

// What the store sells shows on every rider of the race: no rider's own paint or helmet is so
// near an item's colour that buying it changes nothing to the eye.
TEST_F(CoinStoreTest, EveryItemVisiblyChangesEveryRidersBikeOrHelmet) {
  Open({});
  SaveData::Instance()->Coins = 5000;
  const char* riders[] = {"PlayerRider_Ace", "PlayerRider_Blaze", "PlayerRider_Comet"};
  auto partsOf = [&](const std::string& rider, Varn::Generic::StoreItemLook look) {
    std::vector<engine::MeshRenderer*> parts;
    for (const char* part : look == Varn::Generic::StoreItemLook::Paint
                                ? std::vector<const char*>{"Bike/Frame", "Bike/Tank"}
                                : std::vector<const char*>{"Character/Helmet"}) {
      auto* object = rt().objects().Find(rider + "/" + part);
      EXPECT_NE(object, nullptr) << rider << "/" << part;
      if (object) parts.push_back(object->GetComponent<engine::MeshRenderer>());
    }
    return parts;
  };
  auto apart = [](engine::Color a, engine::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  };
  for (std::size_t item = 0; item < Store().VirtualItems.size(); ++item) {
    SCOPED_TRACE(Entry(item).Name);
    for (const char* rider : riders)
      for (auto* part : partsOf(rider, Entry(item).Look))
        EXPECT_GE(apart(part->color, Entry(item).Colour), 0.25f) << rider << " looks the same";
    Press(kStoreButton);
    Press(Item(item));
    ASSERT_TRUE(Answer("Purchase"));
    Press(kClose);
    for (const char* rider : riders)
      for (auto* part : partsOf(rider, Entry(item).Look))
        EXPECT_EQ(part->color, Entry(item).Colour) << rider;
  }
}

TEST_F(CoinStoreTest, OneStoreLivesAcrossSceneReloadsAndTheMenuStillReachesIt) {
  Open({});
  Varn_StoreManager* live = &Store();
  rt().scenes().LoadScene("GamePlay");
  rt().RunFrames(2);
  EXPECT_EQ(Varn_StoreManager::Instance(), live);
  EXPECT_EQ(rt().objects().FindObjectsOfType<Varn_StoreManager>(true).size(), 1u);
  Press(kStoreButton);
  EXPECT_TRUE(Shown(kPanel));
}

}  // namespace
