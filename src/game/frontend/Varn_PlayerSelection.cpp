/*
 * Runs the rider selection panel around currentPlayer, the rider on display, which is separate
 * from GameManager's CurrentPlayer, the rider chosen to race. Browsing moves the first, redraws
 * through GetPlayerInfo and restarts the bars; SelectPlayer copies it to the second and to the
 * key-value store. IsUnlocked decides which riders may be chosen, from the lock setting, the level
 * and the saved unlock list. OnEnable extends that list before the panel relies on it, while the
 * selection buttons are gathered in Start, so their marks are first drawn there. Coin and unlock
 * changes go into the save record and are then committed through PlayerProgress.
 */
#include "game/frontend/Varn_PlayerSelection.h"

#include <algorithm>
#include <string>

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Runtime.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Sylvex.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/FrontendSound.h"
#include "game/frontend/PanelHelpers.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/frontend/Varn_StoreManager.h"
#include "game/persistence/CoinBalance.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/SaveData.h"
#include "game/race/PathFollower.h"
#include "kits/native/NativeDialogs.h"

namespace TorvelInteractive::Varn::Generic {

using Settings::VarnSettings;
using Shared::ItemPurchaseTypes;
using Shared::PlacementNames;

namespace {

// Starts the game's initialization when there is no save record yet, so callers can write to the
// result at once. Code that only checks a rule, such as IsUnlocked, asks SaveData::Instance()
// itself and copes with null.
SaveData& Save() {
  if (!SaveData::Instance()) GameManager::Instance().InitializeGame();
  return *SaveData::Instance();
}

// A share of `full`, as a rating 0..100.
float Rating(float value, float full) {
  // A full value of zero or less rates 0 instead of dividing by it. A top speed of 15 against 20
  // rates 75; 25 is clamped to 100.
  return full > 0 ? 100 * engine::Clamp01(value / full) : 0;
}

void SetFill(const engine::Ref<engine::Image>& bar, float rating, float factor) {
  if (auto* image = bar.Get()) {
    const float fill = image->FillAmount();
    // Moves the bar by a share of the remaining gap, so it slows down as it nears the rating. From
    // a fill of 0.2 towards a rating of 70 with factor 0.1, the new fill is 0.2 + 0.5 * 0.1 =
    // 0.25.
    image->SetFillAmount(fill + (rating / 100 - fill) * factor);
  }
}

// The selection buttons are addressed by child position: 0 is always shown, 1 marks a locked rider
// and 2 the chosen one. A button with fewer children simply goes without that mark.
void ShowChild(engine::GameObject& button, std::size_t child, bool on) {
  const auto& children = button.Children();
  if (child < children.size()) children[child]->SetActive(on);
}

void ShowOkAlert(std::string title, std::string message) {
  kits::native::NativeDialogs::Instance().ShowAlert({std::move(title), std::move(message), {"Ok"}},
                                                    nullptr);
}

}  // namespace

void Varn_PlayerSelection::PlayerAttributes::VisitFields(engine::FieldVisitor& v) {
  v.Field("PlayerName", PlayerName);
  v.Field("PlayerObject", PlayerObject);
  v.Field("PlayerInfo", PlayerInfo);
  v.Field("Description", Description);
  v.Field("Speed", Speed);
  v.Field("Handling", Handling);
  v.Field("Breaking", Breaking);
  v.Field("PurchaseType", PurchaseType);
  v.Field("VirtualItemPrice", VirtualItemPrice);
  v.Field("LevelRequired", LevelRequired);
  v.Field("Rider", Rider);
}

// The running state, such as currentPlayer, currentCounter, t and SwitchVals, is not among the
// visited fields.
void Varn_PlayerSelection::VisitFields(engine::FieldVisitor& v) {
  v.Field("EnablePlayerInfo", EnablePlayerInfo);
  v.Field("Players", Players);
  v.Field("PlayerName", PlayerName);
  v.Field("PlayerInfoObject", PlayerInfoObject);
  v.Field("PlayerInfoText", PlayerInfoText);
  v.Field("CoinsAmount", CoinsAmount);
  v.Field("PurchaseButton_Virtual", PurchaseButton_Virtual);
  v.Field("PurchaseAmount_Virtual", PurchaseAmount_Virtual);
  v.Field("NextPlayer", NextPlayer);
  v.Field("PreviousPlayer", PreviousPlayer);
  v.Field("ChoosePlayer", ChoosePlayer);
  v.Field("PlayerSelectButtonsObject", PlayerSelectButtonsObject);
  v.Field("ButtonBorder", ButtonBorder);
  v.Field("SpeedBar", SpeedBar);
  v.Field("HandlingBar", HandlingBar);
  v.Field("BreakingBar", BreakingBar);
  v.Field("CharacteristicBarLerpSpeed", CharacteristicBarLerpSpeed);
  v.Field("AdCounter", AdCounter);
  v.Field("RewardedVideoButton", RewardedVideoButton);
  v.Field("FullSpeedRating", FullSpeedRating);
  v.Field("FullHandlingRating", FullHandlingRating);
  v.Field("SlowestBrakeRating", SlowestBrakeRating);
}

void Varn_PlayerSelection::VisitActions(engine::ActionVisitor& a) {
  a.Action("SelectPrevious", this, &Varn_PlayerSelection::SelectPrevious);
  a.Action("SelectNext", this, &Varn_PlayerSelection::SelectNext);
  a.Action("SelectPlayer", this, &Varn_PlayerSelection::SelectPlayer);
  a.Action("WatchVideo", this, &Varn_PlayerSelection::WatchVideo);
  a.Action("BackButton", this, &Varn_PlayerSelection::BackButton);
  // GetPlayerInfo refers to this action by its text when it wires the buy button, so the two names
  // must stay the same.
  a.Action("PurchaseVirtual", [this] { PurchasePlayer(ItemPurchaseTypes::VirtualItem); });
  // A selection button per rider: "ChangePlayer0", "ChangePlayer1", ...
  for (int i = 0; i < static_cast<int>(Players.size()); ++i)
    a.Action(std::string(kChangePlayerAction) + std::to_string(i), [this, i] { ChangePlayer(i); });
}

// ---- showing and hiding ----

void Varn_PlayerSelection::OnEnable() {
  GameManager& game = GameManager::Instance();
  if (auto* level = game.LevelInst.Get()) level->SetActive(false);
  // Each opening starts from the chosen rider, not the last one browsed; an index outside the
  // table falls back to rider 0.
  currentPlayer = InTable(game.CurrentPlayer) ? game.CurrentPlayer : 0;
  CountOpening();
  // Must come before the marks below: it extends the saved unlock list, and SetButtonState only
  // covers riders that have an entry there.
  InitializeController();
  AdsManager::HideCrosspromoIcon();
  AdsManager::HideCrosspromoVideo();
  if (collected_) {
    // Marks and the video offer follow what changed since the last showing.
    SetButtonState();
    ShowChosenMark();
    ShowRewardedVideoButton();
  }
}

void Varn_PlayerSelection::Start() {
  CollectSelectionButtons();
  SetButtonState();
  ShowChosenMark();
  // Repeated here because the GetPlayerInfo call made from OnEnable found no collected buttons and
  // left the border where it was.
  PlaceBorder();
  StartBarAnimation();
  ShowRewardedVideoButton();
}

void Varn_PlayerSelection::OnDisable() {
  // Hidden, the panel gives the track back; going with its scene, it leaves the track alone.
  if (!gameObject().Destroyed())
    if (auto* level = GameManager::Instance().LevelInst.Get()) level->SetActive(true);
  // A video still showing when the player leaves is abandoned: it pays nothing here.
  if (auto* wrapper = Sylvex::Sylvex::Instance())
    wrapper->CancelRewardedVideo<&Varn_PlayerSelection::RewardedVideoCompleted>(this);
}

// The placement on the first of every AdCounter openings; a period under 1 counts as 1.
void Varn_PlayerSelection::CountOpening() {
  // With AdCounter at 3 the counter runs 0, 1, 2, 0, so openings 1, 4 and 7 ask for the placement.
  // Raising the period to at least 1 also keeps the remainder from dividing by zero.
  const int period = std::max(AdCounter, 1);
  const int opening = currentCounter;
  currentCounter = (opening + 1) % period;
  if (opening == 0) AdsManager::ShowAds(PlacementNames::PlayerSelection);
}

void Varn_PlayerSelection::CollectSelectionButtons() {
  PlayerSelectButtonArray.clear();
  if (auto* parent = PlayerSelectButtonsObject.Get())
    for (const auto& child : parent->Children()) PlayerSelectButtonArray.emplace_back(child.get());
  // Tells later OnEnable calls that the buttons exist and their marks can be refreshed there.
  collected_ = true;
}

void Varn_PlayerSelection::InitializeController() {
  UpdateCoinsText();
  InitializePlayers();
  GetPlayerInfo();
}

void Varn_PlayerSelection::InitializePlayers() {
  VarnSettings::SetTotalPlayers(static_cast<int>(Players.size()));
  for (auto& player : Players) {
    // Riders linked to a race rider get their ratings overwritten with computed ones; the others
    // get their own values back, so running this on each opening is harmless.
    const Ratings r = RatingsOf(player);
    player.Speed = r.speed;
    player.Handling = r.handling;
    player.Breaking = r.braking;
  }
  auto& list = Save().PlayersData;
  // A new list starts with rider 0 unlocked, and further entries are added locked. Existing
  // entries are kept: a saved list of 2 with 4 riders in the table gains two locked ones.
  // Afterwards each rider's index is valid in the list, which PurchasePlayer depends on.
  if (list.empty() && !Players.empty()) list.emplace_back(true);
  while (list.size() < Players.size()) list.emplace_back(false);
  PlayerProgress::CommitChange("The rider list");
}

// ---- the displayed rider ----

void Varn_PlayerSelection::GetPlayerInfo() {
  Show(PlayerInfoObject, EnablePlayerInfo);
  if (!InTable(currentPlayer)) return;
  const PlayerAttributes& shown = Players[currentPlayer];
  for (std::size_t i = 0; i < Players.size(); ++i)
    Show(Players[i].PlayerObject, static_cast<int>(i) == currentPlayer);
  if (auto* model = shown.PlayerObject.Get()) WearStoreLook(*model);
  SetText(PlayerName, shown.PlayerName);
  // Hidden and cleared first, so a rider that is unlocked or not sold for coins does not inherit
  // the buy button of the one shown before.
  if (auto* buy = PurchaseButton_Virtual.Get()) {
    buy->gameObject().SetActive(false);
    buy->onClick.RemoveAllListeners();
  }
  PlaceBorder();
  const bool unlocked = IsPlayerUnlocked();
  // The box always speaks of the rider on the stage: how to unlock it, or what it is like.
  SetText(PlayerInfoText,
          unlocked && !shown.Description.empty() ? shown.Description : shown.PlayerInfo);
  // The choice is offered for every rider that can be chosen and is not the chosen one yet.
  Show(ChoosePlayer, unlocked && currentPlayer != GameManager::Instance().CurrentPlayer);
  if (!VarnSettings::GetLockPlayers() || unlocked) {
    SetSelectionButtonsState();
    return;
  }
  // A locked rider of the level-based kind gets no button or price, only the info text.
  if (shown.PurchaseType == ItemPurchaseTypes::VirtualItem) {
    if (auto* buy = PurchaseButton_Virtual.Get()) {
      buy->onClick.AddPersistentCall(
          {Ref<engine::GameObject>(&gameObject()), "Varn_PlayerSelection", "PurchaseVirtual"});
      buy->gameObject().SetActive(true);
    }
    SetText(PurchaseAmount_Virtual, std::to_string(shown.VirtualItemPrice));
  }
  SetSelectionButtonsState();
}

bool Varn_PlayerSelection::InTable(int index) const {
  return index >= 0 && index < static_cast<int>(Players.size());
}

bool Varn_PlayerSelection::IsPlayerUnlocked() const {
  return IsUnlocked(currentPlayer);
}

// The one rule for showing a rider as available and for letting it be chosen.
bool Varn_PlayerSelection::IsUnlocked(int index) const {
  if (!InTable(index)) return false;
  if (!VarnSettings::GetLockPlayers()) return true;
  const SaveData* save = SaveData::Instance();
  // Without a save record only the first rider counts as unlocked, matching the way a new unlock
  // list begins.
  if (!save) return index == 0;
  switch (Players[index].PurchaseType) {
    case ItemPurchaseTypes::LevelBased:
      // Reaching the level is enough: with LevelRequired at 5, level 5 unlocks the rider and level
      // 4 does not. Nothing is stored for it, so the answer follows the saved level.
      return save->Level >= Players[index].LevelRequired;
    case ItemPurchaseTypes::VirtualItem:
      // A rider sold for coins but not yet in the saved list counts as locked, and the size test
      // keeps the lookup within bounds.
      return index < static_cast<int>(save->PlayersData.size()) &&
             save->PlayersData[index].isUnlocked;
    case ItemPurchaseTypes::None:
      break;
  }
  return true;
}

void Varn_PlayerSelection::PlaceBorder() {
  auto* border = ButtonBorder.Get();
  if (!border || !InTable(currentPlayer) ||
      currentPlayer >= static_cast<int>(PlayerSelectButtonArray.size()))
    return;
  if (auto* button = PlayerSelectButtonArray[currentPlayer].Get()) {
    border->SetParent(button, false);
    // Resetting the local position puts the border at the origin of its new parent button.
    border->transform().SetLocalPosition({0, 0, 0});
  }
}

void Varn_PlayerSelection::SetSelectionButtonsState() {
  const int count = static_cast<int>(Players.size());
  // Browsing does not wrap around. With 4 riders, "previous" is off at index 0 and "next" at index
  // 3; SelectPrevious and SelectNext test the same limits themselves.
  if (auto* previous = PreviousPlayer.Get()) previous->interactable = currentPlayer > 0;
  if (auto* next = NextPlayer.Get()) next->interactable = currentPlayer + 1 < count;
}

void Varn_PlayerSelection::SetButtonState() {
  const SaveData* save = SaveData::Instance();
  if (!save) return;
  // The saved list and the row of buttons can differ in length; 5 saved riders and 4 buttons
  // update 4 buttons.
  const std::size_t count = std::min(save->PlayersData.size(), PlayerSelectButtonArray.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (auto* button = PlayerSelectButtonArray[i].Get()) {
      ShowChild(*button, 0, true);
      ShowChild(*button, 1, !IsUnlocked(static_cast<int>(i)));
    }
  }
}

void Varn_PlayerSelection::ShowChosenMark() {
  const int chosen = GameManager::Instance().CurrentPlayer;
  for (std::size_t i = 0; i < PlayerSelectButtonArray.size(); ++i)
    if (auto* button = PlayerSelectButtonArray[i].Get())
      ShowChild(*button, 2, static_cast<int>(i) == chosen);
}

void Varn_PlayerSelection::ShowRewardedVideoButton() {
  Show(RewardedVideoButton, AdsManager::IsRewardVideoAvailable());
}

// ---- browsing and choosing ----

void Varn_PlayerSelection::SelectPrevious() {
  ButtonPressed();
  if (currentPlayer <= 0) return;
  --currentPlayer;
  GetPlayerInfo();
  StartBarAnimation();
}

void Varn_PlayerSelection::SelectNext() {
  ButtonPressed();
  if (currentPlayer + 1 >= static_cast<int>(Players.size())) return;
  ++currentPlayer;
  GetPlayerInfo();
  StartBarAnimation();
}

void Varn_PlayerSelection::ChangePlayer(int playerid) {
  if (!InTable(playerid)) {
    engine::Log::Warning("Rider selection: no rider " + std::to_string(playerid) + " in the table");
    return;
  }
  currentPlayer = playerid;
  // Draws the rider before choosing it, because this call may show the choose button and
  // SelectPlayer then hides it. A locked rider is displayed only, and the race choice stays as it
  // was.
  GetPlayerInfo();
  if (IsUnlocked(playerid)) SelectPlayer();
  StartBarAnimation();
}

void Varn_PlayerSelection::SelectPlayer() {
  ButtonPressed();
  // The displayed rider may be locked, so the rule is checked again before the choice is stored.
  if (!IsUnlocked(currentPlayer)) return;
  GameManager::Instance().CurrentPlayer = currentPlayer;
  // Kept in the key-value store so that RecallChosenRider can restore the choice on a later run.
  runtime().prefs().SetInt(kChosenRiderKey, currentPlayer);
  Show(ChoosePlayer, false);
  ShowChosenMark();
}

void Varn_PlayerSelection::RecallChosenRider() {
  const auto& prefs = runtime().prefs();
  if (!prefs.HasKey(kChosenRiderKey)) return;
  const int rider = prefs.GetInt(kChosenRiderKey);
  // The stored index may no longer fit, for instance when the table has shrunk or the rider is
  // locked. The current choice then stays, and so does the stored value, which can be accepted on
  // a later call.
  if (!IsUnlocked(rider)) {
    engine::Log::Warning("Rider selection: the rider chosen before (" + std::to_string(rider) +
                         ") cannot be ridden now; keeping rider " +
                         std::to_string(GameManager::Instance().CurrentPlayer));
    return;
  }
  GameManager::Instance().CurrentPlayer = rider;
}

void Varn_PlayerSelection::BackButton() {
  ButtonPressed();
  if (auto* ui = Varn_InterfaceController::Instance())
    ui->ToggleObjects(ui->PlayerSelection.Get(), ui->MainMenu.Get());
}

// ---- coins ----

void Varn_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
  // An already unlocked rider skips the payment, so a repeated press cannot charge twice.
  if (purchaseType == ItemPurchaseTypes::VirtualItem && InTable(currentPlayer) &&
      !IsUnlocked(currentPlayer)) {
    SaveData& save = Save();
    const PlayerAttributes& rider = Players[currentPlayer];
    // A negative price counts as 0; otherwise subtracting it would hand out coins.
    const int price = std::max(rider.VirtualItemPrice, 0);
    if (save.Coins < price) {
      ShowOkAlert("Purchase Failed",
                  "You need " + std::to_string(price) + " coins to buy this item.");
    } else {
      // Payment and unlock are both written to the record before the single commit below, so they
      // are committed together. The index is valid because InitializePlayers gave each rider an
      // entry.
      save.Coins = AddCoins(save.Coins, -price);
      save.PlayersData[currentPlayer].isUnlocked = true;
      PlayFrontendSound(Shared::SoundType::VirtualItemPurchased);
      ShowOkAlert("Player Unlocked", "You have unlocked " + rider.PlayerName + ".");
    }
  }
  PlayerProgress::CommitChange("The rider purchase");
  UpdateCoinsText();
  // Redraws after the unlock flag is set, so the buy button disappears and the choose button can
  // take its place; SetButtonState then clears the lock mark.
  GetPlayerInfo();
  SetButtonState();
}

// Rider purchases do not pass through here: PurchasePlayer takes the coins itself and commits them
// along with the unlock.
void Varn_PlayerSelection::DecreaseCoins(int amount) {
  SaveData& save = Save();
  save.Coins = SpendCoins(save.Coins, amount);
  UpdateCoinsText();
  PlayerProgress::CommitChange("The coins spent");
}

void Varn_PlayerSelection::UpdateCoinsText() {
  SetText(CoinsAmount, std::to_string(Save().Coins));
}

// The wrapper pays this panel once for its own video only; a refused show subscribes nothing.
void Varn_PlayerSelection::WatchVideo() {
  if (auto* wrapper = Sylvex::Sylvex::Instance())
    (void)wrapper->ShowRewardedVideo<&Varn_PlayerSelection::RewardedVideoCompleted>(this);
}

void Varn_PlayerSelection::RewardedVideoCompleted() {
  SaveData& save = Save();
  save.Coins = AddCoins(save.Coins, kRewardedCoins);
  // The coin text is all that needs refreshing, since the buy button does not depend on the
  // balance; PurchasePlayer compares it with the price when pressed.
  UpdateCoinsText();
  PlayerProgress::CommitChange("The video's coins");
}

// ---- rating bars ----

Varn_PlayerSelection::Ratings Varn_PlayerSelection::RatingsOf(const PlayerAttributes& p) const {
  // Braking is rated in reverse, as a shorter delay is better: with SlowestBrakeRating at 0.5, a
  // BrakeFactor of 0.1 rates (0.5 - 0.1) / 0.5, or 80, and a delay of 0.5 or more rates 0. Without
  // a linked rider or its PathFollower, the ratings entered in the table are used.
  if (auto* rider = p.Rider.Get())
    if (auto* ride = rider->GetComponent<GamePlay::PathFollower>())
      return {Rating(ride->MaxBikeSpeed, FullSpeedRating),
              Rating(ride->SpeedMult, FullHandlingRating),
              Rating(SlowestBrakeRating - ride->BrakeFactor, SlowestBrakeRating)};
  return {p.Speed, p.Handling, p.Breaking};
}

// A new animation from its start, towards the rider on the stage now.
void Varn_PlayerSelection::StartBarAnimation() {
  SwitchVals = true;
  // Only the clock restarts. The bars keep their present fill, so changing rider in mid-animation
  // carries on from there without a jump.
  t = 0;
}

void Varn_PlayerSelection::Update() {
  if (!SwitchVals) return;
  // CharacteristicBarLerpSpeed sets both the duration and the step: at 0.1, t reaches 1 after
  // about ten seconds, and each frame until then closes a tenth of the remaining gap.
  t += CharacteristicBarLerpSpeed * static_cast<float>(time().DeltaTime());
  if (t < 1) {
    SetCharacteristicBars();
  } else {
    SwitchVals = false;
    t = 0;
  }
}

void Varn_PlayerSelection::SetCharacteristicBars() {
  if (!InTable(currentPlayer)) return;
  // Ratings are worked out anew on each step, so the bars head for whichever rider is displayed at
  // that moment.
  const Ratings r = RatingsOf(Players[currentPlayer]);
  SetFill(SpeedBar, r.speed, CharacteristicBarLerpSpeed);
  SetFill(HandlingBar, r.handling, CharacteristicBarLerpSpeed);
  SetFill(BreakingBar, r.braking, CharacteristicBarLerpSpeed);
}

void Varn_PlayerSelection::ButtonPressed() {
  PlayFrontendSound(Shared::SoundType::ButtonPressed);
}

}  // namespace TorvelInteractive::Varn::Generic
