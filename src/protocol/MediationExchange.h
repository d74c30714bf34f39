// The mediation-data exchange: the project's banner settings and network keys per store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/Form.h"
#include "protocol/Parsed.h"
#include "protocol/Words.h"

namespace protocol {

inline constexpr std::string_view kMediationDataPath = "/sylvex/fetchServerAdIds.php";

struct MediationDataRequest {
  std::string signature;
  int projectId = -1;
  Platforms platform = Platforms::Google;

  // Signature, ProjectId, Platform.
  FormFields Form() const;
};

// One store's banner and interval settings. Platform is a store's text; rows for texts the game
// does not know are ignored, not refused.
struct BannerRow {
  std::string Platform;
  int BannerSize = 0;
  int BannerPosition = 0;
  double AdTimer = 0;  // seconds

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v("Platform", r.Platform);
    v("BannerSize", r.BannerSize);
    v("BannerPosition", r.BannerPosition);
    v("AdTimer", r.AdTimer);
  }
  friend bool operator==(const BannerRow&, const BannerRow&) = default;
};

// One key of one network (kMediationNetworks) for one store.
struct KeyRow {
  std::string Platform;
  std::string Network;
  std::string AdKey;

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v("Platform", r.Platform);
    v("Network", r.Network);
    v("AdKey", r.AdKey);
  }
  friend bool operator==(const KeyRow&, const KeyRow&) = default;
};

struct MediationData {
  std::vector<BannerRow> banners;
  std::vector<KeyRow> keys;
};

// Two lines split at the first line feed: the banner rows' {"Data": [...]} list, then the key
// rows' (what follows a second line feed is not read). Read by its shape alone: a key may well
// hold a refusal word, so the words are judged only for a reply of another shape.
Parsed<MediationData> ReadMediationData(std::string_view reply);
std::string WriteMediationData(const MediationData& data);

}  // namespace protocol
