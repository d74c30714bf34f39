// The house-ad catalogue's records: what the backend sends (the protocol's rows) and the entry
// built per advertised project.
#pragma once

#include <string>
#include <vector>

#include "protocol/HouseAdExchanges.h"

namespace TorvelInteractive::TorvelAds {

// A promotional text of one project.
using PromoText = protocol::PromoTextRow;
// One media file of an advertised project.
using CrossPromoURL = protocol::MediaRow;

// One advertised project. Its links are only those the cache accepts, never empty.
struct AdData {
  int project = 0;
  std::vector<std::string> promoMessage;  // empty: the project has no text
  std::string name;
  std::string iconFileLink;
  int interstitialFileCounter = -1;  // shared by still interstitial, native, video interstitial
  std::vector<std::string> interstitialFileLink;
  int videoFileCounter = -1;
  std::vector<std::string> videoFileLink;
  int interstitialVideoCounter = -1;  // shared by video interstitial and native video
  std::vector<std::string> interstitialVideoLink;
  std::string downloadLink;
};

}  // namespace TorvelInteractive::TorvelAds
