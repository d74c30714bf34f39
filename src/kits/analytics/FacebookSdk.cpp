/*
 * Keeps the outcome of initialisation and the visibility callback, and sends each accepted call to
 * the sink as a "facebook" event.
 */
#include "kits/analytics/FacebookSdk.h"

#include "engine/Log.h"
#include "kits/analytics/AnalyticsSink.h"

namespace kits::analytics {

void FacebookSdk::Init(InitComplete complete, Visibility visibility) {
  // After a failure the flag stays false, so a later Init tries again; after a success the first
  // visibility callback is kept.
  if (!initialized_) {
    initialized_ = !fails_;
    if (initialized_) visibility_ = std::move(visibility);
    Record(initialized_ ? "Initialize" : "InitializeFailed");
  }
  if (complete) complete();
}

void FacebookSdk::ActivateApp() {
  if (!initialized_) {
    engine::Log::Warning("Facebook: an app activation before initialisation is not reported");
    return;
  }
  Record("ActivateApp");
}

void FacebookSdk::SetGameShown(bool shown) {
  if (!visibility_) return;
  Record(shown ? "GameShown" : "GameHidden");
  visibility_(shown);
}

void FacebookSdk::Record(const char* status) {
  AnalyticsEvent e;
  e.kind = "facebook";
  e.status = status;
  AnalyticsSink::Instance().Send(e);
}

}  // namespace kits::analytics
