/*
 * Loads the house-ad settings, brings values that are out of range back to usable ones and works
 * out the pause before a retry. OnInstanceCreated tries the resource and keeps the defaults if
 * that fails; KeepInRange runs in either case.
 */
#include "game/houseads/TorvelAdsSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::TorvelAds {

namespace {

constexpr int kMaxMiB = 1024 * 1024;  // a terabyte: more is a typing error
constexpr int kMaxTries = 100;
constexpr double kMaxSeconds = 7 * 24 * 3600;

// Both limits are allowed values. The fallback is not checked itself, so it has to lie within
// them.
template <class T>
void Keep(T& value, T low, T high, T fallback, const char* field) {
  if (value >= low && value <= high) return;  // also false for NaN
  engine::Log::Warning(std::string("House-ad settings: ") + field + " out of range (" +
                       std::to_string(value) + "), using " + std::to_string(fallback));
  value = fallback;
}

}  // namespace

void TorvelAdsSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("DownloadBudgetMiB", DownloadBudgetMiB);
  v.Field("CacheCapMiB", CacheCapMiB);
  v.Field("FreeSpaceReserveMiB", FreeSpaceReserveMiB);
  v.Field("DownloadTries", DownloadTries);
  v.Field("RetrySeconds", RetrySeconds);
  v.Field("MaxRetrySeconds", MaxRetrySeconds);
}

void TorvelAdsSettings::OnInstanceCreated() {
  auto loaded = OwnerRuntime().resources().LoadRecord<TorvelAdsSettings>(kResourcePath);
  if (loaded)
    *this = std::move(*loaded);
  else
    engine::Log::Warning("House-ad settings not loaded, using the defaults: " + loaded.message());
  KeepInRange();
}

void TorvelAdsSettings::KeepInRange() {
  const TorvelAdsSettings defaults;
  Keep(DownloadBudgetMiB, 0, kMaxMiB, defaults.DownloadBudgetMiB, "DownloadBudgetMiB");
  Keep(CacheCapMiB, 0, kMaxMiB, defaults.CacheCapMiB, "CacheCapMiB");
  Keep(FreeSpaceReserveMiB, 0, kMaxMiB, defaults.FreeSpaceReserveMiB, "FreeSpaceReserveMiB");
  Keep(DownloadTries, 1, kMaxTries, defaults.DownloadTries, "DownloadTries");
  Keep(RetrySeconds, 0.0, kMaxSeconds, defaults.RetrySeconds, "RetrySeconds");
  // Must follow the check of RetrySeconds, which is the lower limit here. With RetrySeconds 600
  // and a maximum of 60, the maximum becomes 600 or the default, whichever is larger.
  Keep(MaxRetrySeconds, RetrySeconds, kMaxSeconds, std::max(RetrySeconds, defaults.MaxRetrySeconds),
       "MaxRetrySeconds");
}

double TorvelAdsSettings::RetryDelay(int failures) const {
  // With RetrySeconds 30 and a maximum of 300, failures 1, 2 and 3 give 30, 60 and 120 seconds,
  // and the fifth gives 300 instead of 480. Zero failures count as one.
  const int doublings = std::clamp(failures - 1, 0, 30);
  return std::min(RetrySeconds * std::ldexp(1.0, doublings), MaxRetrySeconds);
}

}  // namespace TorvelInteractive::TorvelAds
