/*
 * Reports an app activation to the Facebook SDK once its initialisation has finished, and again on
 * each return from a pause.
 */
#include "game/ads/FaceBookAnalytics.h"

#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "kits/analytics/FacebookSdk.h"

namespace TorvelInteractive::Sylvex {

using kits::analytics::FacebookSdk;

// Only Apple phones get a frame rate here; this build runs on none.
void FaceBookAnalytics::Awake() {
  runtime().application().OnApplicationPause.Add<&FaceBookAnalytics::OnApplicationPause>(this);
  engine::Ref<FaceBookAnalytics> self(this);
  // The callback holds a Ref, not a bare pointer: if the component is gone when initialisation
  // ends, nothing is called.
  FacebookSdk::Instance().Init([self] {
    if (auto* me = self.Get()) me->InitCallback();
  });
}

void FaceBookAnalytics::InitCallback() {
  if (FacebookSdk::Instance().IsInitialized()) FacebookSdk::Instance().ActivateApp();
}

void FaceBookAnalytics::OnApplicationPause(bool paused) {
  // A return from a pause before the SDK is ready is left to InitCallback.
  if (!paused && FacebookSdk::Instance().IsInitialized()) FacebookSdk::Instance().ActivateApp();
}

}  // namespace TorvelInteractive::Sylvex
