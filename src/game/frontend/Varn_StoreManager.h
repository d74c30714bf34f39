// The coin store: a persistent single instance (a later copy destroys itself) with an overlay
// listing items bought with coins through a confirmation prompt and a completion notice. A bought
// item is owned for good, kept in the key-value store, and worn by the player's riders: a paint
// for the bike or a helmet.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/EnumNames.h"
#include "engine/GameObject.h"
#include "engine/Instance.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

// What an item puts on the rider, in its colour: a paint on the bike's body (parts named "Bike",
// "Frame" or "Tank"), a helmet on the part named "Helmet". Parts that are not there are skipped.
enum class StoreItemLook : std::int32_t { Paint = 0, Helmet = 1 };

// Varn_StoreManager::Instance() is the live store, or nullptr.
class Varn_StoreManager final : public engine::Component,
                                public engine::ComponentInstance<Varn_StoreManager> {
 public:
  static constexpr std::string_view kOwnedKeyPrefix = "StoreItem.";
  // Values under an item's key.
  static constexpr int kOwned = 1;
  static constexpr int kWorn = 2;

  struct VirtualItem {
    std::string Name;
    std::string Description;
    std::string Identifier;
    Shared::CurrencyTypes Currency = Shared::CurrencyTypes::Coins;
    int Price = 0;
    std::shared_ptr<engine::Texture> Icon;
    engine::Ref<engine::Button> ItemButton;  // children "Name", "Price", "Icon"
    StoreItemLook Look = StoreItemLook::Paint;
    engine::Color Colour{1, 1, 1, 1};

    void VisitFields(engine::FieldVisitor& v);
  };

  std::vector<VirtualItem> VirtualItems;
  engine::Ref<engine::GameObject> StorePanel;
  engine::Ref<engine::Text> Coins;
  int tempID = 0;
  std::string tempIdentifer;
  Shared::CurrencyTypes tempCurrency = Shared::CurrencyTypes::Coins;

  void Initialize();
  void OpenStore(bool StopTime);
  void CloseStore();
  void QueuePurchaseVirtualItem(int id);
  bool CurrencyCheck(int amount, Shared::CurrencyTypes currency) const;
  void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                              const std::string& identifier, Shared::CurrencyTypes currency);
  void ShowDismissPrompt(std::string title, std::string message);
  void PurchaseVirtualItem();
  void UpdateCoins();
  void ButtonPressed();

  bool IsOwned(int id) const;
  bool IsWorn(int id) const;
  // Puts the worn paint and helmet on `rider`.
  void Dress(engine::GameObject& rider) const;
  // Dresses every object tagged "Player", active or not.
  void DressRiders() const;
  // For a progress reset: nothing is owned any more. Riders keep what they wear until their
  // scene is loaded again.
  void ForgetOwnedItems();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool InList(int id) const;
  std::string OwnedKey(int id) const;
  void Wear(int id);
  void ClearPrompt();
  void PromptAnswered(std::uint64_t prompt, bool purchase);
  void RefreshItemButtons();
  void OnSceneChanged(const std::string& previous, const std::string& next);

  bool initialized_ = false;
  // Each prompt has its number; an answer to any but the latest is stale and does nothing.
  std::uint64_t prompt_ = 0;
  engine::Connection scene_changed_;
};

// Dresses `rider` in what the live store says is worn; nothing without a store.
void WearStoreLook(engine::GameObject& rider);

}  // namespace TorvelInteractive::Varn::Generic

namespace engine {
template <>
struct EnumNames<TorvelInteractive::Varn::Generic::StoreItemLook> {
  using L = TorvelInteractive::Varn::Generic::StoreItemLook;
  static constexpr std::array<std::pair<std::string_view, L>, 2> members{{
      {"Paint", L::Paint},
      {"Helmet", L::Helmet},
  }};
};
}  // namespace engine
