// The start-up replies the game reads from the backend and the region service: the project
// record, the placement table, the mediation data and the region answer. A reply is taken whole
// or not at all; what is taken has the shape the game relies on.
#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "engine/EnumNames.h"
#include "engine/Fields.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/Varn_Initializer.h"
#include "kits/privacy/RegionService.h"

namespace chainline_fuzz {

using TorvelInteractive::Varn::Settings::Varn_Initializer;

void ProjectRecord(std::string_view input) {
  auto record = Varn_Initializer::ReadProjectRecord(input);
  if (!record) {
    Check(!record.message().empty(), "project_record", "a refusal says why");
    return;
  }
  // Read again from what it was read as: the same record.
  auto again = Varn_Initializer::ReadProjectRecord(engine::WriteRecord(*record).dump());
  Check(again.ok(), "project_record", "a record written reads");
  Check(engine::WriteRecord(*again) == engine::WriteRecord(*record), "project_record",
        "a record written reads back the same");
}

void Placements(std::string_view input) {
  auto table = Varn_Initializer::ReadPlacements(input);
  if (!table) {
    Check(!table.message().empty(), "placements", "a refusal says why");
    return;
  }
  for (const auto& row : *table) {
    Check(engine::EnumIsMember(row.PlacementName), "placements", "every name is a member");
    Check(engine::EnumIsMember(row.PlacementType), "placements", "every type is a member");
  }
}

void MediationData(std::string_view input) {
  using TorvelInteractive::Sylvex::SylvexSettings;
  FreshRuntime(false);
  const engine::Json before = engine::WriteRecord(SylvexSettings::Instance());
  const bool applied = TorvelInteractive::Sylvex::MediationDataFetch::Apply(input);
  const SylvexSettings& after = SylvexSettings::Instance();
  if (!applied) {
    Check(engine::WriteRecord(after) == before, "mediation_data",
          "a reply not taken changes nothing");
    return;
  }
  Check(after.EnableTimer, "mediation_data", "a taken reply keeps the interval on");
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  for (const std::string* key : {&after.MEDKEY_Google, &after.MEDKEY_Amazon, &after.MEDKEY_Apple})
    Check(key->empty() || (kSpace.find(key->front()) == std::string_view::npos &&
                           kSpace.find(key->back()) == std::string_view::npos),
          "mediation_data", "keys are trimmed");
}

void Region(std::string_view input) {
  auto region = kits::privacy::RegionService::ReadReply(input);
  if (!region) Check(!region.message().empty(), "region", "an unreadable answer says why");
}

}  // namespace chainline_fuzz
