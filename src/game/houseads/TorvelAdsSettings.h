// The house-ad system's own limits, packaged as
// "TorvelInteractive/Sylvex/TorvelAds/TorvelAdsSettings": the bytes its downloads may take in one
// launch, the size its cache may reach, the free space it leaves for the save, and how often and
// how patiently a file that failed is fetched again.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/Fields.h"
#include "engine/Instance.h"

namespace TorvelInteractive::TorvelAds {

// TorvelAdsSettings::Instance() is the record of this runtime, loaded on first use; missing or
// malformed: the defaults below. A value out of its range is replaced by its default, with a
// warning naming the field.
class TorvelAdsSettings : public engine::SingleInstance<TorvelAdsSettings> {
 public:
  static constexpr std::string_view kRecordType = "TorvelAdsSettings";
  static constexpr std::string_view kResourcePath =
      "TorvelInteractive/Sylvex/TorvelAds/TorvelAdsSettings";

  int DownloadBudgetMiB = 32;    // all house-ad downloads of one launch together; 0: none
  int CacheCapMiB = 64;          // the media folders together
  int FreeSpaceReserveMiB = 16;  // never filled by a download, so the save always has room
  int DownloadTries = 5;         // fetches of a failing file before it waits for the next launch
  double RetrySeconds = 30;      // real time before the first retry, doubled after each failure
  double MaxRetrySeconds = 3600;

  void VisitFields(engine::FieldVisitor& v);

  std::size_t DownloadBudgetBytes() const { return Bytes(DownloadBudgetMiB); }
  std::size_t CacheCapBytes() const { return Bytes(CacheCapMiB); }
  std::size_t FreeSpaceReserveBytes() const { return Bytes(FreeSpaceReserveMiB); }
  // The pause after the `failures`-th failure of a file (1 for the first).
  double RetryDelay(int failures) const;

 private:
  friend class engine::SingleInstance<TorvelAdsSettings>;
  void OnInstanceCreated();  // loads the packaged record
  void KeepInRange();
  static std::size_t Bytes(int mebibytes) {
    return static_cast<std::size_t>(mebibytes < 0 ? 0 : mebibytes) * 1024 * 1024;
  }
};

}  // namespace TorvelInteractive::TorvelAds
