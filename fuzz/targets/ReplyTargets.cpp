// The start-up replies the game reads from the backend and the region service: the project
// record, the placement table, the mediation data and the region answer, through the protocol's
// readers. A reply is taken whole or not at all; what is taken has the shape the game relies on,
// and the backend's writer spells it so that it reads back the same.
#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/SylvexSettings.h"
#include "kits/privacy/RegionService.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"

namespace chainline_fuzz {

void ProjectRecord(std::string_view input) {
  auto record = protocol::ReadProjectRecord(input);
  if (!record) {
    Check(!record.message().empty(), "project_record", "a refusal says why");
    return;
  }
  auto again = protocol::ReadProjectRecord(protocol::WriteProjectRecord(*record));
  Check(again.ok(), "project_record", "a record written reads");
  Check(*again == *record, "project_record", "a record written reads back the same");
}

void Placements(std::string_view input) {
  auto table = protocol::ReadPlacements(input);
  if (!table) {
    Check(!table.message().empty(), "placements", "a refusal says why");
    return;
  }
  for (const auto& row : *table) {
    Check(protocol::IsWord(row.name), "placements", "every name is a member");
    Check(protocol::IsWord(row.type), "placements", "every type is a member");
  }
  auto again = protocol::ReadPlacements(protocol::WritePlacements(*table));
  Check(again.ok() && *again == *table, "placements", "a table written reads back the same");
}

void MediationData(std::string_view input) {
  using TorvelInteractive::Sylvex::SylvexSettings;
  auto data = protocol::ReadMediationData(input);
  if (!data) {
    Check(!data.message().empty(), "mediation_data", "a refusal says why");
    return;
  }
  auto again = protocol::ReadMediationData(protocol::WriteMediationData(*data));
  Check(again.ok() && again->banners == data->banners && again->keys == data->keys,
        "mediation_data", "a reply written reads back the same");
  FreshRuntime(false);
  TorvelInteractive::Sylvex::MediationDataFetch::Apply(*data);
  const SylvexSettings& after = SylvexSettings::Instance();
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
