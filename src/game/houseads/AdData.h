// The house-ad catalogue's records: what the backend sends (read with JsonHelper) and the entry
// built per advertised project.
#pragma once

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace TorvelInteractive::TorvelAds {

// One line of the project list: a project to advertise.
struct CrossPromoId {
  int Project = 0;
  void VisitFields(engine::FieldVisitor& v);
};

struct PromoText {
  int Project = 0;
  std::string PromoMessage;
  void VisitFields(engine::FieldVisitor& v);
};

// One media file of an advertised project.
struct CrossPromoURL {
  std::string Name;
  int Project = 0;
  int AdType = 0;  // an AdTypes value: 1 icon, 2 still picture, 4 video, 7 interstitial video
  std::string FileLink;
  std::string DownloadLink;
  void VisitFields(engine::FieldVisitor& v);
};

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
