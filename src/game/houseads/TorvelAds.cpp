/*
 * Ties the parts of the house-ad system together and decides when each may start. Awake claims the
 * single instance and prepares the downloads and the cache; Initialize then starts the catalogue's
 * exchanges. When the catalogue first becomes initialized, Configured shuffles, cleans the cache,
 * raises the event and requests the switched-on formats. Requests and shows go on to their parts,
 * and the host on the same object decides which formats are enabled.
 */
#include "game/houseads/TorvelAds.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/HouseAdFormats.h"
#include "game/houseads/TorvelAdsEvents.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;

// Members are built in the header's declaration order, not this list's, so a part must stay
// declared after the parts it is given.
TorvelAds::TorvelAds()
    : cache_(*this),
      downloads_(*this, cache_),
      rotation_(catalogue_),
      requests_({*this, catalogue_, rotation_, cache_, downloads_}),
      shows_(*this) {}

// The events live in TorvelAdsEvents, not in this component, so a listener can subscribe before a
// TorvelAds exists.
engine::Sink<> TorvelAds::OnAdsInitialized() {
  return engine::Sink(TorvelAdsEvents::Instance().adsInitialized);
}
engine::Sink<> TorvelAds::OnVideoAdReady() {
  return engine::Sink(TorvelAdsEvents::Instance().videoAdReady);
}
engine::Sink<AdTypes> TorvelAds::OnAdReady() {
  return engine::Sink(TorvelAdsEvents::Instance().adReady);
}

void TorvelAds::Awake() {
  // A refused duplicate must return before the steps below: its temp file removal could delete
  // what the live system is downloading.
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(this);
    return;
  }
  catalogue_.random().Seed(static_cast<std::uint64_t>(runtime().random().Range(0, 1 << 30)));
  downloads_.StartDownloadBudget();
  cache_.RemoveLeftoverTempFiles();
}

void TorvelAds::OnDestroy() {
  scene_changed_.Disconnect();
}

// Looked up on each call rather than kept, so no pointer to a removed wrapper stays behind.
HouseAdHost* TorvelAds::host() const {
  return gameObject().GetComponent<HouseAdHost>();
}

bool TorvelAds::FormatEnabled(AdTypes adType) const {
  const HouseAdHost* wrapper = host();
  return wrapper && wrapper->HouseFormatEnabled(adType);
}

// One exchange at a time: a request that finds the catalogue still coming waits for it.
void TorvelAds::Initialize() {
  if (catalogue_.isInitialized || !catalogue_.BeginExchange()) return;
  shows_.CacheAdTemplates();
  StartRoutine(FetchProjectsMeta());
  if (!scene_changed_.Connected())
    scene_changed_ =
        runtime().scenes().ActiveSceneChanged.Connect<&TorvelAds::OnSceneChanged>(this);
}

engine::Routine TorvelAds::FetchProjectsMeta() {
  // Configured runs only on the change from uninitialized to initialized. An exchange that fails,
  // or one that finds the catalogue already in, does not repeat the shuffle and the first
  // requests.
  const bool before = catalogue_.isInitialized;
  engine::Routine exchanges = catalogue_.FetchProjectsMeta();
  co_await std::move(exchanges);
  if (!before && catalogue_.isInitialized) Configured();
}

engine::Routine TorvelAds::ConfigureBaseAds(std::vector<int> projectIds,
                                            std::vector<PromoText> promoTxt) {
  const bool before = catalogue_.isInitialized;
  engine::Routine media = catalogue_.ConfigureBaseAds(std::move(projectIds), std::move(promoTxt));
  co_await std::move(media);
  if (!before && catalogue_.isInitialized) Configured();
}

void TorvelAds::Configured() {
  rotation_.ShuffleAdCounters();
  cache_.CleanExtraAds(catalogue_.projects);
  // The shuffle and the cleanup have run even for a catalogue without entries; listeners and
  // requests are left out.
  if (catalogue_.adData.empty()) {
    SharedUtils::ShowWarning_Sylvex("No Ids Fetched. Please check the server");
    return;
  }
  TorvelAdsEvents::Instance().adsInitialized.Raise();
  RequestEnabledFormats();
}

void TorvelAds::RequestEnabledFormats() {
  for (AdTypes type : kHouseAdFormats)
    if (FormatEnabled(type)) RequestFormat(type);
}

void TorvelAds::RequestFormat(AdTypes adType) {
  // The early request is not remembered here. Once the catalogue is in, Configured asks for the
  // format again, provided the host has it switched on.
  if (!requests_.Request(adType)) Initialize();
}

void TorvelAds::OnSceneChanged(const std::string& /*current*/, const std::string& next) {
  if (next == "MainMenu") return;
  shows_.StopWaitingForVideo();
}

bool TorvelAds::ShowNativeAdWithPosition(float PosX, float PosY) {
  // The position is a local, so its pointer is good only during this call; the plain show passes
  // nullptr instead.
  const engine::Vec2 at{PosX, PosY};
  return shows_.ShowNativeAd(&at);
}

void TorvelAds::ShowVideoWithPosition(float PosX, float PosY) {
  const engine::Vec2 at{PosX, PosY};
  shows_.ShowVideoAd(&at);
}

}  // namespace TorvelInteractive::TorvelAds
