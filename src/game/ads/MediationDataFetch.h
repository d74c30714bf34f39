// The mediation-data exchange: the project's keys and banner settings from the backend, applied
// to the mediation settings. Whatever happens, it ends, and mediation goes on with the keys the
// settings then hold (the packaged ones when nothing was applied).
#pragma once

#include <string_view>

#include "engine/Routine.h"
#include "engine/web/WebForm.h"

namespace TorvelInteractive::Sylvex {

class MediationDataFetch {
 public:
  static constexpr std::string_view kNoDataMessage =
      "Mediation data is not available on the server for this project!";

  // The form, fields in the order the backend reads them.
  static engine::web::WebForm Form();
  // Fetches and applies; on success `adTimer` (the wrapper's) takes the settings' interval.
  // Run as a child of the wrapper's own routine, which outlives it.
  static engine::Routine Run(float* adTimer);
  // Applies a reply of the success shape (two lines, each a {"Data": [...]} list of its rows),
  // whatever words its values hold; false, and nothing applied, for any other reply.
  static bool Apply(std::string_view reply);
};

}  // namespace TorvelInteractive::Sylvex
