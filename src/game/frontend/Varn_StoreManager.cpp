/*
 * Sells items for coins and colours the player's riders with what is worn. A button press runs an
 * action that carries the item's index; an owned item is put on at once, an affordable one opens a
 * prompt, and the answer leads to the purchase. Between prompt and answer the pending item lives
 * in the temp fields, guarded by a prompt number. Ownership is not held in memory: it is read from
 * the preferences each time, so labels and riders have to be refreshed after a change.
 */
#include "game/frontend/Varn_StoreManager.h"

#include <string>
#include <utility>

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextureField.h"
#include "game/config/VarnSettings.h"
#include "game/frontend/FrontendSound.h"
#include "game/frontend/PanelHelpers.h"
#include "game/persistence/CoinBalance.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/SaveData.h"
#include "kits/native/NativeDialogs.h"

namespace TorvelInteractive::Varn::Generic {

using Settings::VarnSettings;
using Shared::CurrencyTypes;

namespace {

std::string CurrencyName(CurrencyTypes currency) {
  const auto name = engine::EnumToString(currency);
  // A value without a name is shown as its number, so the prompt text is never left with a gap.
  return name.empty() ? std::to_string(static_cast<int>(currency)) : std::string(name);
}

// An item button's action: "QueuePurchaseVirtualItem0", "QueuePurchaseVirtualItem1", ...
std::string ItemAction(int id) {
  return "QueuePurchaseVirtualItem" + std::to_string(id);
}

// The parts a look colours: the bike's body (the frame and tank of a 3-D bike, the bike itself in
// a picture) or the helmet.
bool Wears(StoreItemLook look, std::string_view part) {
  if (look == StoreItemLook::Helmet) return part == "Helmet";
  return part == "Bike" || part == "Frame" || part == "Tank";
}

// A 3-D part takes the colour on its mesh, a picture of one (the selection stage) on its image.
void Paint(engine::GameObject& part, engine::Color colour) {
  // The image is a fallback: an object with both a mesh and an image has only its meshes coloured.
  bool painted = false;
  for (auto* mesh : part.GetComponents<engine::MeshRenderer>()) {
    mesh->color = colour;
    painted = true;
  }
  if (!painted)
    if (auto* image = part.GetComponent<engine::Image>()) image->color = colour;
}

void PaintParts(engine::GameObject& o, StoreItemLook look, engine::Color colour) {
  if (Wears(look, o.Name())) Paint(o, colour);
  // The walk goes on below a part that matched, so a "Bike" with a "Frame" and a "Tank" under it
  // gets all three painted.
  for (const auto& child : o.Children()) PaintParts(*child, look, colour);
}

}  // namespace

void Varn_StoreManager::VirtualItem::VisitFields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("Description", Description);
  v.Field("Identifier", Identifier);
  v.Field("Currency", Currency);
  v.Field("Price", Price);
  v.Field("Icon", Icon);
  v.Field("ItemButton", ItemButton);
  v.Field("Look", Look);
  v.Field("Colour", Colour);
}

void Varn_StoreManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("VirtualItems", VirtualItems);
  v.Field("StorePanel", StorePanel);
  v.Field("Coins", Coins);
}

void Varn_StoreManager::VisitActions(engine::ActionVisitor& a) {
  a.Action("OpenStore", [this] { OpenStore(true); });
  a.Action("OpenStoreWithoutPause", [this] { OpenStore(false); });
  a.Action("CloseStore", this, &Varn_StoreManager::CloseStore);
  // An item's id is its index in VirtualItems. These names and the calls Initialize puts on the
  // buttons both come from ItemAction, which keeps them matched.
  for (int i = 0; i < static_cast<int>(VirtualItems.size()); ++i)
    a.Action(ItemAction(i), [this, i] { QueuePurchaseVirtualItem(i); });
}

// ---- the single instance ----

void Varn_StoreManager::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
  // Connected only after the instance is claimed, so a refused copy does not listen for scene
  // changes.
  scene_changed_ =
      runtime().scenes().ActiveSceneChanged.Connect<&Varn_StoreManager::OnSceneChanged>(this);
  Initialize();
  // Covers the riders already in the scene, for which no later scene change may come.
  DressRiders();
}

void Varn_StoreManager::OnDestroy() {
  scene_changed_.Disconnect();
}

// A new scene brings its riders undressed.
void Varn_StoreManager::OnSceneChanged(const std::string&, const std::string&) {
  DressRiders();
}

void Varn_StoreManager::Initialize() {
  Show(StorePanel, false);
  UpdateCoins();
  for (std::size_t i = 0; i < VirtualItems.size(); ++i) {
    auto* button = VirtualItems[i].ItemButton.Get();
    if (!button) continue;
    if (auto* icon = button->gameObject().FindChild("Icon"))
      if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = VirtualItems[i].Icon;
    // Cleared first, so that a second Initialize still leaves one purchase call on each button and
    // a tap does not count twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddPersistentCall({engine::Ref<engine::GameObject>(&gameObject()),
                                       "Varn_StoreManager", ItemAction(static_cast<int>(i))});
  }
  RefreshItemButtons();
  initialized_ = true;
}

// Names, prices, and for an owned item what it is now instead of its price.
void Varn_StoreManager::RefreshItemButtons() {
  for (std::size_t i = 0; i < VirtualItems.size(); ++i) {
    auto* button = VirtualItems[i].ItemButton.Get();
    if (!button) continue;
    const int id = static_cast<int>(i);
    // Worn is asked first because a worn item also counts as owned; the other way round "Wearing"
    // would never show.
    const std::string price = IsWorn(id)    ? "Wearing"
                              : IsOwned(id) ? "Owned"
                                            : std::to_string(VirtualItems[i].Price);
    if (auto* name = button->gameObject().FindChild("Name"))
      if (auto* text = name->GetComponent<engine::Text>()) text->text = VirtualItems[i].Name;
    if (auto* tag = button->gameObject().FindChild("Price"))
      if (auto* text = tag->GetComponent<engine::Text>()) text->text = price;
  }
}

// ---- opening and closing ----

void Varn_StoreManager::OpenStore(bool StopTime) {
  // The balance and the labels are brought up to date before the panel shows, since coins and
  // ownership can change while the store is closed.
  if (!initialized_) Initialize();
  UpdateCoins();
  RefreshItemButtons();
  Show(StorePanel, true);
  ButtonPressed();
  if (StopTime) runtime().time().SetTimeScale(VarnSettings::GetPauseTimeScale());
}

void Varn_StoreManager::CloseStore() {
  UpdateCoins();
  Show(StorePanel, false);
  // The default scale is set whichever way the store was opened.
  runtime().time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
  ButtonPressed();
}

// Before the game has made the save record (the store starts with its scene) there is nothing to
// show yet.
void Varn_StoreManager::UpdateCoins() {
  if (const SaveData* save = SaveData::Instance()) SetText(Coins, std::to_string(save->Coins));
}

void Varn_StoreManager::ButtonPressed() {
  PlayFrontendSound(Shared::SoundType::ButtonPressed);
}

// ---- buying ----

bool Varn_StoreManager::InList(int id) const {
  return id >= 0 && id < static_cast<int>(VirtualItems.size());
}

bool Varn_StoreManager::CurrencyCheck(int amount, CurrencyTypes currency) const {
  const SaveData* save = SaveData::Instance();
  // Only coins can pay, and a balance equal to the price is enough. True also means that the save
  // record exists, which PurchaseVirtualItem relies on.
  return currency == CurrencyTypes::Coins && save && save->Coins >= amount;
}

void Varn_StoreManager::QueuePurchaseVirtualItem(int id) {
  if (!InList(id)) return;
  const VirtualItem& item = VirtualItems[id];
  // Ownership is tested before the balance, so a bought item can be put on with no coins left.
  if (IsOwned(id)) {
    // Bought once, owned for good: tapping it again puts it on.
    ButtonPressed();
    Wear(id);
    return;
  }
  if (!CurrencyCheck(item.Price, item.Currency)) {
    ShowDismissPrompt("Cannot Purchase",
                      "You don't have enough " + CurrencyName(item.Currency) + ".");
    return;
  }
  // The prompt method stores the identifier and the currency but not the index, so the index has
  // to be set here.
  tempID = id;
  ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
}

void Varn_StoreManager::ShowItemPurchasePrompt(const std::string& itemName,
                                               const std::string& itemPrice,
                                               const std::string& identifier,
                                               CurrencyTypes currency) {
  tempIdentifer = identifier;
  tempCurrency = currency;
  // The answer carries the number its prompt was given. If prompt 1 is still open when prompt 2
  // appears, an answer with 1 no longer equals prompt_ and is dropped.
  const std::uint64_t prompt = ++prompt_;
  // The dialog can outlive the store, so the callback holds a reference it can test instead of a
  // bare this.
  engine::Ref<Varn_StoreManager> self(this);
  kits::native::NativeDialogs::Instance().ShowAlert(
      {"Confirm your purchase",
       "Do you want to buy " + itemName + " for " + itemPrice + " " + CurrencyName(currency) + "?",
       {"Purchase", "Cancel"}},
      [self, prompt](int button) {
        // Button 0 is "Purchase", the first in the list above; any other index counts as a cancel.
        if (auto* store = self.Get()) store->PromptAnswered(prompt, button == 0);
      });
}

void Varn_StoreManager::PromptAnswered(std::uint64_t prompt, bool purchase) {
  if (prompt != prompt_) return;  // a later prompt replaced this one
  if (purchase)
    PurchaseVirtualItem();
  else
    ClearPrompt();
}

void Varn_StoreManager::ClearPrompt() {
  tempID = 0;
  // The empty identifier is what marks that nothing is pending, since index 0 is a real item.
  tempIdentifer.clear();
  tempCurrency = CurrencyTypes::Coins;
  ++prompt_;  // whatever is still open is stale now
}

void Varn_StoreManager::ShowDismissPrompt(std::string title, std::string message) {
  kits::native::NativeDialogs::Instance().ShowAlert({std::move(title), std::move(message), {"Ok"}},
                                                    nullptr);
}

void Varn_StoreManager::PurchaseVirtualItem() {
  if (tempIdentifer.empty()) return;
  // Copied out because ClearPrompt wipes the fields on the way.
  const int id = tempID;
  const std::string identifier = tempIdentifer;
  const CurrencyTypes currency = tempCurrency;
  ClearPrompt();  // a repeated confirmation finds nothing to buy
  // The index must still lead to the item the player was asked about, and an item that became
  // owned meanwhile is not paid for twice.
  if (!InList(id) || VirtualItems[id].Identifier != identifier || IsOwned(id)) return;
  const VirtualItem& item = VirtualItems[id];
  // The balance may have changed while the prompt was open.
  if (!CurrencyCheck(item.Price, currency)) {
    ShowDismissPrompt("Cannot Purchase", "You don't have enough " + CurrencyName(currency) + ".");
    return;
  }
  SaveData& save = *SaveData::Instance();  // the balance test found it
  // A price of 100 passes -100. A negative price passes 0, so a purchase cannot add coins.
  save.Coins = AddCoins(save.Coins, -std::max(item.Price, 0));
  runtime().prefs().SetInt(OwnedKey(id), kOwned);
  // Raises the key from owned to worn and takes off the item of the same look.
  Wear(id);
  PlayFrontendSound(Shared::SoundType::VirtualItemPurchased);
  // Comes after both the coins and the item's key have changed, so the commit does not see one
  // without the other.
  PlayerProgress::CommitChange("The purchase of " + item.Name);
  ShowDismissPrompt("Item Purchased", item.Name + " Added to Your Inventory !");
  UpdateCoins();
}

// ---- what is owned and worn ----

std::string Varn_StoreManager::OwnedKey(int id) const {
  // Keyed by identifier, not index: reordering the list keeps purchases, while changing an
  // identifier loses them. An item "red" is kept under "StoreItem.red". The index is not checked
  // here, so callers must pass one that is in the list.
  return std::string(kOwnedKeyPrefix) + VirtualItems[id].Identifier;
}

bool Varn_StoreManager::IsOwned(int id) const {
  // Worn is 2 and owned is 1, so the comparison takes in both.
  return InList(id) && runtime().prefs().GetInt(OwnedKey(id)) >= kOwned;
}

bool Varn_StoreManager::IsWorn(int id) const {
  return InList(id) && runtime().prefs().GetInt(OwnedKey(id)) == kWorn;
}

// One paint and one helmet at a time.
void Varn_StoreManager::Wear(int id) {
  for (int other = 0; other < static_cast<int>(VirtualItems.size()); ++other)
    if (other != id && VirtualItems[other].Look == VirtualItems[id].Look && IsWorn(other))
      runtime().prefs().SetInt(OwnedKey(other), kOwned);
  runtime().prefs().SetInt(OwnedKey(id), kWorn);
  RefreshItemButtons();
  DressRiders();
}

void Varn_StoreManager::ForgetOwnedItems() {
  for (int id = 0; id < static_cast<int>(VirtualItems.size()); ++id)
    runtime().prefs().DeleteKey(OwnedKey(id));
  // With the keys gone the labels go back to prices.
  RefreshItemButtons();
}

void Varn_StoreManager::Dress(engine::GameObject& rider) const {
  for (int id = 0; id < static_cast<int>(VirtualItems.size()); ++id) {
    // Wear leaves one worn item for each look, so the order of the list does not decide a colour.
    // With nothing worn the rider keeps the colours it came with.
    if (!IsWorn(id)) continue;
    PaintParts(rider, VirtualItems[id].Look, VirtualItems[id].Colour);
  }
}

void Varn_StoreManager::DressRiders() const {
  runtime().objects().ForEachObject([this](engine::GameObject& o) {
    // The tag is needed on the rider's top object only, as Dress walks down to its parts.
    if (o.CompareTag("Player")) Dress(o);
  });
}

void WearStoreLook(engine::GameObject& rider) {
  if (const auto* store = Varn_StoreManager::Instance()) store->Dress(rider);
}

}  // namespace TorvelInteractive::Varn::Generic
