// The wrapper's life and its start-up chain.
#include "game/ads/Sylvex.h"

#include "engine/Runtime.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/SylvexEvents.h"
#include "game/ads/SylvexSettings.h"
#include "game/ads/Sylvex_Facebook.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::Sylvex {

using kits::mediation::MediationSdk;
using Shared::Platforms;
using Shared::SharedUtils;

namespace {
MediationSdk& Sdk() {
  return MediationSdk::Instance();
}
}  // namespace

Sylvex::Sylvex() : banner_(_TorvelAds), interstitials_(*this, _TorvelAds), rewarded_(*this) {}

engine::Sink<> Sylvex::OnMediationInitialized() {
  return engine::Sink(SylvexEvents::Instance().mediationInitialized);
}
engine::Sink<> Sylvex::OnBannerAdLoaded() {
  return engine::Sink(SylvexEvents::Instance().bannerLoaded);
}
engine::Sink<> Sylvex::OnRewardedVideoCompleted() {
  return engine::Sink(SylvexEvents::Instance().rewardedCompleted);
}

// A second wrapper destroys its whole object and returns before it subscribes to the pause event
// or starts the advert interval.
void Sylvex::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
  runtime().application().OnApplicationPause.Add<&Sylvex::OnApplicationPause>(this);
  interstitials_.StartInterval();
}

void Sylvex::OnDestroy() {
  DisconnectNetwork();
}

// False as well when there is no wrapper.
bool Sylvex::CanShowAd() {
  Sylvex* wrapper = Instance();
  return wrapper && wrapper->interstitials_.canShowAd;
}

// The consent component doubles as the mark that start-up has begun. _Privacy is set before
// InitializePrivacy runs, so it already points to the component during that call.
void Sylvex::Initialize() {
  if (gameObject().GetComponent<Sylvex_PrivacyConsent>()) return;
  auto& privacy = gameObject().AddComponent<Sylvex_PrivacyConsent>();
  _Privacy = &privacy;
  privacy.InitializePrivacy();
}

// Closing the dialogue again while the first fetch is out must not start a second network.
void Sylvex::StartMediation() {
  if (mediation_starting_ || IsInitialized) return;
  mediation_starting_ = true;
  SharedUtils::ShowMessage_Sylvex("Initializing Mediation!");
  StartRoutine(MediationStart());
}

// The fetch ends on failure too, so InitializeMediation runs in both cases, with whatever keys the
// settings then hold.
engine::Routine Sylvex::MediationStart() {
  co_await MediationDataFetch::Run(&interstitials_.adTimer);
  InitializeMediation();
}

// Only a stored 1 counts as consent.
void Sylvex::SetGDPRConsent() {
  ConsentGiven = runtime().prefs().GetInt(Sylvex_PrivacyConsent::kConsentKey) == 1;
}

// Runs after the fetch, so that keys applied from the server are the ones picked up.
void Sylvex::SetMediationKey() {
  const SylvexSettings& s = SylvexSettings::Instance();
  switch (SylvexSettings::GetPlatform()) {
    case Platforms::Apple:
      MED_KEY = s.MEDKEY_Apple;
      break;
    case Platforms::Google:
    case Platforms::Amazon:
    case Platforms::UDP:
      MED_KEY = s.MEDKEY_Google;  // the Amazon and UDP builds run on the Google key
      break;
  }
}

void Sylvex::InitializeMediation() {
  // Cleared first, so that after an empty key StartMediation can be called again and fetch once
  // more.
  mediation_starting_ = false;
  SetMediationKey();
  if (MED_KEY.empty()) {
    IsInitialized = false;
    SharedUtils::ShowError_Sylvex("Mediation key is empty. Aborting initialization !");
  } else if (!IsInitialized) {
    // Set before the event is raised, so handlers already see the wrapper as initialised. They run
    // before the network's Init, however.
    IsInitialized = true;
    SylvexEvents::Instance().mediationInitialized.Raise();
    SetGDPRConsent();
    // Consent and its metadata go to the SDK before Init, so the network starts with the player's
    // answer already in place.
    SendConsentToNetwork();
    if (SylvexSettings::GetValidation()) Sdk().ValidateIntegration();
    Sdk().Init(MED_KEY);
    ConnectNetwork();
    StartAnalytics();
  }
  // Outside the key check: house adverts start even when the mediation key is empty and the
  // network stays off.
  StartCrosspromo();
}

void Sylvex::SendConsentToNetwork() {
  Sdk().SetConsent(ConsentGiven);
  // The flag is the inverse of consent: consent given sends "false", consent withheld sends
  // "true".
  Sdk().SetMetaData("do_not_sell", ConsentGiven ? "false" : "true");
  Sdk().SetMetaData("is_child_directed", "false");
  Sdk().SetMetaData("AdColony_COPPA", "false");
  Sdk().SetMetaData("AppLovin_AgeRestrictedUser", "false");
}

// The banner handlers, then the interstitial ones, then the rewarded-video ones.
void Sylvex::ConnectNetwork() {
  // Keeps the handlers from being connected twice; DisconnectNetwork clears the flag, and does
  // nothing if no connection was made.
  if (network_connected_) return;
  network_connected_ = true;
  banner_.Connect(Sdk());
  interstitials_.Connect(Sdk());
  rewarded_.Connect(Sdk());
}

void Sylvex::DisconnectNetwork() {
  if (!network_connected_) return;
  network_connected_ = false;
  banner_.Disconnect();
  interstitials_.Disconnect();
  rewarded_.Disconnect();
}

// The component's presence marks house adverts as started, so a repeated InitializeMediation does
// not add a second system. _TorvelAds is set before Initialize, so the reference is in place while
// the system starts.
void Sylvex::StartCrosspromo() {
  if (gameObject().GetComponent<TorvelAds::TorvelAds>()) return;
  SharedUtils::ShowMessage_Sylvex("Initializing Crosspromo!");
  auto& houseAds = gameObject().AddComponent<TorvelAds::TorvelAds>();
  _TorvelAds = &houseAds;
  houseAds.Initialize();
}

// Each analytics component is added at most once. Only the GameAnalytics one is started by a call
// from here.
void Sylvex::StartAnalytics() {
  SharedUtils::ShowMessage_Sylvex("Initializing Analytics !");
  if (!gameObject().GetComponent<Sylvex_GameAnalytics>()) {
    auto& analytics = gameObject().AddComponent<Sylvex_GameAnalytics>();
    _GameAnalytics = &analytics;
    analytics.InitializeAnalytics();
  }
  if (!gameObject().GetComponent<Sylvex_Facebook>()) gameObject().AddComponent<Sylvex_Facebook>();
}

void Sylvex::OnApplicationPause(bool paused) {
  if (IsInitialized) Sdk().OnApplicationPause(paused);
}

}  // namespace TorvelInteractive::Sylvex
