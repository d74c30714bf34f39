// The rider selection panel: browse the riders, compare their ratings on three animated bars,
// unlock riders (free, by level, or with coins) and choose the one to race with. It also owns the
// save record's per-rider unlock list, and offers a rewarded video worth coins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_PlayerSelection final : public engine::Component {
 public:
  template <class T>
  using Ref = engine::Ref<T>;
  using Object = Ref<engine::GameObject>;

  static constexpr int kRewardedCoins = 50;
  // The key-value store's record of the chosen rider's index, kept from one run to the next
  // beside the store's items (the save file stays as it is).
  static constexpr std::string_view kChosenRiderKey = "ChosenRider";
  // The rider's index completes the action name of its selection button.
  static constexpr std::string_view kChangePlayerAction = "ChangePlayer";

  struct PlayerAttributes {
    std::string PlayerName;
    Object PlayerObject;      // the rider's model on the selection stage
    std::string PlayerInfo;   // shown while the rider is locked: how to unlock it
    std::string Description;  // shown once it can be ridden: what it is like
    float Speed = 0;          // ratings 0..100
    float Handling = 0;
    float Breaking = 0;
    Shared::ItemPurchaseTypes PurchaseType = Shared::ItemPurchaseTypes::None;
    int VirtualItemPrice = 0;
    int LevelRequired = 0;
    // The race rider whose own top speed, acceleration and braking the ratings show; when set,
    // the three ratings above are worked out from it.
    Object Rider;

    void VisitFields(engine::FieldVisitor& v);
  };

  bool EnablePlayerInfo = false;
  std::vector<PlayerAttributes> Players;
  Ref<engine::Text> PlayerName;
  Object PlayerInfoObject;
  Ref<engine::Text> PlayerInfoText;
  Ref<engine::Text> CoinsAmount;
  Ref<engine::Button> PurchaseButton_Virtual;
  Ref<engine::Text> PurchaseAmount_Virtual;
  Ref<engine::Button> NextPlayer;
  Ref<engine::Button> PreviousPlayer;
  Object ChoosePlayer;
  Object PlayerSelectButtonsObject;
  Object ButtonBorder;
  Ref<engine::Image> SpeedBar;
  Ref<engine::Image> HandlingBar;
  Ref<engine::Image> BreakingBar;
  std::vector<Object> PlayerSelectButtonArray;
  float t = 0;
  bool SwitchVals = false;
  float CharacteristicBarLerpSpeed = 0.1f;
  int AdCounter = 3;
  int currentPlayer = 0;
  int currentCounter = 0;
  Object RewardedVideoButton;
  // The rider values that fill a rating bar: top speed (units per second) and acceleration
  // factor; and the braking delay (seconds) that empties the braking bar.
  float FullSpeedRating = 20;
  float FullHandlingRating = 2;
  float SlowestBrakeRating = 0.5f;

  // Button handlers.
  void SelectPrevious();
  void SelectNext();
  void ChangePlayer(int playerid);
  void SelectPlayer();
  void WatchVideo();
  void BackButton();

  // Chooses the rider chosen on an earlier run, when it can still be ridden.
  void RecallChosenRider();

  void InitializeController();
  void InitializePlayers();
  void GetPlayerInfo();
  bool IsPlayerUnlocked() const;
  void PurchasePlayer(Shared::ItemPurchaseTypes purchaseType);
  void RewardedVideoCompleted();
  void DecreaseCoins(int amount);
  void UpdateCoinsText();
  void SetButtonState();
  void SetSelectionButtonsState();
  void SetCharacteristicBars();
  void ButtonPressed();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Ratings {
    float speed = 0, handling = 0, braking = 0;
  };
  bool IsUnlocked(int index) const;
  bool InTable(int index) const;
  Ratings RatingsOf(const PlayerAttributes& player) const;
  void CountOpening();
  void CollectSelectionButtons();
  void PlaceBorder();
  void ShowChosenMark();
  void ShowRewardedVideoButton();
  void StartBarAnimation();

  bool collected_ = false;
};

}  // namespace TorvelInteractive::Varn::Generic
