#include "game/ads/Sylvex_PrivacyConsent.h"

#include <string>

#include "engine/EnumNames.h"
#include "engine/LogText.h"
#include "engine/Runtime.h"
#include "engine/web/WebCall.h"
#include "game/ads/ConsentDialogue.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "kits/privacy/RegionService.h"

namespace TorvelInteractive::Sylvex {

using kits::privacy::EeaRegion;
using kits::privacy::RegionService;
using Shared::EEARegionStatus;
using Shared::Orientation;
using Shared::SharedUtils;

void Sylvex_PrivacyConsent::InitializePrivacy() {
  engine::KeyValueStore& prefs = runtime().prefs();
  // Written only when the key is absent, so an answer from an earlier launch survives.
  // InitializeConsent asks the player only while the value is still 2.
  if (!prefs.HasKey(kConsentKey)) prefs.SetInt(kConsentKey, kNotAnswered);
  StartRoutine(DetectRegionViaGoogleService());
}

engine::Routine Sylvex_PrivacyConsent::DetectRegionViaGoogleService() {
  engine::web::WebCall call = RegionService::Ask(SylvexSettings::GetRegionServiceAddress());
  co_await call;
  engine::Result<EeaRegion> region = RegionService::Read(call.Response());
  region_known_ = region.ok();
  if (region_known_) {
    Region = *region == EeaRegion::InEea ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
    SharedUtils::ShowMessage_Sylvex("Region Status : " + std::string(engine::EnumToString(Region)));
  } else {
    Region = EEARegionStatus::Unknown;
    SharedUtils::ShowMessage_Sylvex(
        "Region Status : Validate EEA region status via Google service error: " +
        engine::LogSafe(region.message()));
  }
  InitializeConsent();
}

// Only a region answer outside the EEA implies consent: a check that failed says nothing about
// the player, so one offline launch never turns a refusal into consent.
void Sylvex_PrivacyConsent::InitializeConsent() {
  const bool haveDialogue = CreateDialogue();
  if (region_known_ && Region == EEARegionStatus::NotInEEA)
    runtime().prefs().SetInt(kConsentKey, kGiven);
  if (!haveDialogue || runtime().prefs().GetInt(kConsentKey) != kNotAnswered)
    HideConsent();
  else if (OnSplash())
    StartRoutine(ShowPastTheSplash());
  else
    ShowConsent();
}

bool Sylvex_PrivacyConsent::OnSplash() const {
  return runtime().scenes().ActiveSceneName() == engine::EnumToString(Shared::Scenes::SplashScreen);
}

// The dialogue slows the game to a near stop: over the splash (whose wait is game time) it would
// hold the splash, and the menu behind it, until the player answered. It opens on the first
// screen after the splash instead, once that screen has set its own time scale.
engine::Routine Sylvex_PrivacyConsent::ShowPastTheSplash() {
  engine::WaitUntil pastSplash([this] { return !OnSplash(); });
  co_await pastSplash;
  co_await engine::NextFrame();
  ShowConsent();
}

bool Sylvex_PrivacyConsent::CreateDialogue() {
  const Orientation orientation = SharedUtils::Values().GameOrientation();
  if (orientation == Orientation::Landscape || orientation == Orientation::Portrait) {
    const std::string_view path =
        orientation == Orientation::Landscape ? kLandscapeTemplate : kPortraitTemplate;
    engine::GameObject* made = runtime().objects().Instantiate(path, &gameObject());
    if (made) {
      made->SetActive(false);
      ConsentDialogue = made;
    } else {
      SharedUtils::ShowError_Sylvex("Consent dialogue not available: " + std::string(path));
    }
  }
  engine::GameObject* dialogue = ConsentDialogue.Get();
  auto* consent =
      dialogue ? dialogue->GetComponent<TorvelInteractive::Sylvex::ConsentDialogue>() : nullptr;
  if (!consent) {
    if (dialogue) SharedUtils::ShowError_Sylvex("Consent dialogue has no ConsentDialogue");
    return false;
  }
  _consent = consent;
  consent->SetConsentComponent(this);
  return true;
}

void Sylvex_PrivacyConsent::ShowConsent() {
  engine::GameObject* dialogue = ConsentDialogue.Get();
  if (!dialogue) return;
  dialogue->SetActive(true);
  // A second call while the dialogue is up must not save the scale again, or HideConsent would
  // give back 0.001 instead of the game's own scale.
  if (shown_) return;
  shown_ = true;
  engine::Time& time = runtime().time();
  replaced_time_scale_ = time.TimeScale();
  time.SetTimeScale(kDialogueTimeScale);
}

void Sylvex_PrivacyConsent::HideConsent() {
  if (engine::GameObject* dialogue = ConsentDialogue.Get()) dialogue->SetActive(false);
  if (shown_) {
    shown_ = false;
    runtime().time().SetTimeScale(replaced_time_scale_);
  }
  Sylvex* wrapper = Sylvex::Instance();
  if (!wrapper) return;
  if (!wrapper->IsInitialized) wrapper->StartMediation();
  wrapper->SetGDPRConsent();
}

}  // namespace TorvelInteractive::Sylvex
