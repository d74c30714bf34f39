// The start-up sync: waits for a connection, fetches the project record and the placement table
// from the project backend, applies them to the project settings and has the mediation wrapper
// started. Runs once per launch on an object that survives scene loads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Result.h"
#include "engine/web/WebForm.h"
#include "game/config/VarnSettings.h"

namespace TorvelInteractive::Varn::Settings {

// The project record as the backend sends it; absent keys keep these values.
struct VarnVariables {
  bool TestAds = false;
  bool ShowAds = true;
  bool ShowCrossPromo = false;
  bool EnableLog = false;
  int CampaignType = 0;
  int CampaignOverride = 0;

  void VisitFields(engine::FieldVisitor& v) {
    v.Field("TestAds", TestAds);
    v.Field("ShowAds", ShowAds);
    v.Field("ShowCrossPromo", ShowCrossPromo);
    v.Field("EnableLog", EnableLog);
    v.Field("CampaignType", CampaignType);
    v.Field("CampaignOverride", CampaignOverride);
  }
};

// One placement as the backend sends it: member names as text, Use not 0 for in use.
struct AdPlacementsServer {
  std::string Placement;
  std::string PlacementType;
  int Use = 0;

  void VisitFields(engine::FieldVisitor& v) {
    v.Field("Placement", Placement);
    v.Field("PlacementType", PlacementType);
    v.Field("Use", Use);
  }
};

class Varn_Initializer final : public engine::Component {
 public:
  static constexpr double kRetrySeconds = 60;
  static constexpr std::string_view kNoConnection =
      "Could not connect to server. Please check your internet connection. Trying again after 1 "
      "minute.";
  static constexpr std::string_view kConnected =
      "Internet connection is available. Initializing the framework !";
  static constexpr std::string_view kNoProjectId =
      "Project Id hasn't been assigned. Please sync this project !";

  // Raised once the project record has been applied, for the mediation wrapper's start (which
  // lives in a folder above this one). Nothing happens when nobody listens.
  static engine::Event<>& OnMediationStartDue();

  // The two exchanges' forms, fields in the order the backend reads them.
  static engine::web::WebForm ProjectRecordForm(std::string_view version);
  static engine::web::WebForm PlacementsForm();

  // The two replies read by their shape. The project record: a JSON object whose keys have the
  // record's types (absent keys keep their defaults). The placements: a {"Data": [...]} list
  // whose every name is a member's. The error names the field or the value that is wrong.
  static engine::Result<VarnVariables> ReadProjectRecord(std::string_view text);
  static engine::Result<std::vector<AdPlacements>> ReadPlacements(std::string_view text);

 protected:
  void Start() override;

 private:
  engine::Routine ConnectivityCheck();
  engine::Routine FetchProjectRecord();
  engine::Routine FetchPlacements();
};

}  // namespace TorvelInteractive::Varn::Settings
