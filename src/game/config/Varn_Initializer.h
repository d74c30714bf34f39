// The start-up sync: waits for a connection, fetches the project record and the placement table
// from the project backend, applies them to the project settings and has the mediation wrapper
// started. Runs once per launch on an object that survives scene loads.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "game/config/VarnSettings.h"
#include "protocol/ProjectExchanges.h"

namespace TorvelInteractive::Varn::Settings {

// The project record as the backend sends it; absent keys keep their defaults.
using VarnVariables = protocol::ProjectRecord;
// One placement as the backend sends it: member names as text, Use not 0 for in use.
using AdPlacementsServer = protocol::PlacementRow;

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
  static engine::Sink<> OnMediationStartDue();

 protected:
  void Start() override;

 private:
  engine::Routine ConnectivityCheck();
  engine::Routine FetchProjectRecord();
  engine::Routine FetchPlacements();
};

}  // namespace TorvelInteractive::Varn::Settings
