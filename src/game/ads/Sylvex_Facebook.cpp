/*
 * Starts the Facebook SDK, or only reports an activation when it is already running, and slows
 * game time while the SDK covers the game. hidden_ and replaced_time_scale_ carry the old scale
 * from the hide call to the matching show call.
 */
#include "game/ads/Sylvex_Facebook.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "kits/analytics/FacebookSdk.h"

namespace TorvelInteractive::Sylvex {

using kits::analytics::FacebookSdk;

// The SDK keeps the callbacks; they reach this component only while it lives.
void Sylvex_Facebook::Awake() {
  FacebookSdk& sdk = FacebookSdk::Instance();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  engine::Ref<Sylvex_Facebook> self(this);
  sdk.Init(
      [self] {
        if (auto* me = self.Get()) me->InitCallback();
      },
      [self](bool shown) {
        if (auto* me = self.Get()) me->OnHideUnity(shown);
      });
}

void Sylvex_Facebook::InitCallback() {
  FacebookSdk& sdk = FacebookSdk::Instance();
  if (sdk.IsInitialized())
    sdk.ActivateApp();
  else
    engine::Log::Warning(kInitFailed);
}

void Sylvex_Facebook::OnHideUnity(bool gameShown) {
  engine::Time& time = runtime().time();
  if (!gameShown) {
    // A second hide in a row would otherwise save 0.0001 as the scale to restore and leave the
    // game almost stopped.
    if (hidden_) return;
    hidden_ = true;
    replaced_time_scale_ = time.TimeScale();
    time.SetTimeScale(kHiddenTimeScale);
  } else if (hidden_) {
    hidden_ = false;
    time.SetTimeScale(replaced_time_scale_);
  }
}

}  // namespace TorvelInteractive::Sylvex
