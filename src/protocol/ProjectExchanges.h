// The start-up sync's two exchanges with the project backend: the project record (the backend's
// switches for this project) and the ad placement table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/Form.h"
#include "protocol/Parsed.h"
#include "protocol/Words.h"

namespace protocol {

inline constexpr std::string_view kProjectRecordPath = "/varn/fetchproject.php";
inline constexpr std::string_view kPlacementsPath = "/varn/fetchadplacements.php";

struct ProjectRecordRequest {
  int projectId = -1;
  std::string signature;
  std::string version;  // the application's version text
  Platforms platform = Platforms::Google;

  // ProjectId, Signature, Version, Platform.
  FormFields Form() const;
};

struct PlacementsRequest {
  int projectId = -1;
  std::string signature;
  Platforms platform = Platforms::Google;

  // ProjectId, Signature, Platform.
  FormFields Form() const;
};

// The project record: one JSON object; absent keys keep these values. The campaign values are
// plain numbers, which may name no member.
struct ProjectRecord {
  bool TestAds = false;
  bool ShowAds = true;
  bool ShowCrossPromo = false;
  bool EnableLog = false;
  int CampaignType = 0;
  int CampaignOverride = 0;

  template <class V, class Record>
  static void Fields(V& v, Record& r) {
    v("TestAds", r.TestAds);
    v("ShowAds", r.ShowAds);
    v("ShowCrossPromo", r.ShowCrossPromo);
    v("EnableLog", r.EnableLog);
    v("CampaignType", r.CampaignType);
    v("CampaignOverride", r.CampaignOverride);
  }
  friend bool operator==(const ProjectRecord&, const ProjectRecord&) = default;
};

// Refusal words are judged before: the text here is expected to be a record.
Parsed<ProjectRecord> ReadProjectRecord(std::string_view reply);
std::string WriteProjectRecord(const ProjectRecord& record);

// One placement as the backend sends it: member names as text, Use not 0 for in use.
struct PlacementRow {
  std::string Placement;
  std::string PlacementType;
  int Use = 0;

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v("Placement", r.Placement);
    v("PlacementType", r.PlacementType);
    v("Use", r.Use);
  }
};

// One placement as the game takes it.
struct Placement {
  bool use = false;
  PlacementNames name = PlacementNames::MainMenu;
  PlacementTypes type = PlacementTypes::Network;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// {"Data": [rows]} whose every name is a member's, letter case included: the whole table or
// nothing.
Parsed<std::vector<Placement>> ReadPlacements(std::string_view reply);
// Names as their member texts, Use as 1 or 0.
std::string WritePlacements(const std::vector<Placement>& table);

}  // namespace protocol
