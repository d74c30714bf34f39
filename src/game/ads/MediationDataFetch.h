// The mediation-data exchange: the project's keys and banner settings from the backend, applied
// to the mediation settings. Whatever happens, it ends, and mediation goes on with the keys the
// settings then hold (the packaged ones when nothing was applied).
#pragma once

#include <string_view>

#include "engine/Routine.h"
#include "protocol/MediationExchange.h"

namespace TorvelInteractive::Sylvex {

class MediationDataFetch {
 public:
  static constexpr std::string_view kNoDataMessage =
      "Mediation data is not available on the server for this project!";

  // The request from the mediation settings and the shared project values.
  static protocol::MediationDataRequest Request();
  // Fetches and applies; on success `adTimer` (the wrapper's) takes the settings' interval.
  // Run as a child of the wrapper's own routine, which outlives it.
  static engine::Routine Run(float* adTimer);
  // Applies a reply read by the protocol, whatever words its values hold.
  static void Apply(const protocol::MediationData& data);
};

}  // namespace TorvelInteractive::Sylvex
