// The packaged settings records (project settings and mediation settings) as their loader reads
// them: a record that reads, written out and read again, is the same record.
#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "engine/Fields.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"

namespace chainline_fuzz {

namespace {

template <class Record>
void ReadWriteRead(std::string_view input, std::string_view target) {
  auto json = engine::ParseJson(input, "fuzz settings");
  if (!json) return;
  Record first;
  if (!engine::ReadRecord(*json, first)) return;
  const engine::Json written = engine::WriteRecord(first);
  Record second;
  Check(engine::ReadRecord(written, second).ok(), target, "a written record reads");
  Check(engine::WriteRecord(second) == written, target, "a written record reads back the same");
}

}  // namespace

void ProjectSettings(std::string_view input) {
  FreshRuntime(false);
  ReadWriteRead<TorvelInteractive::Varn::Settings::VarnSettings>(input, "project_settings");
}

void MediationSettings(std::string_view input) {
  FreshRuntime(false);
  ReadWriteRead<TorvelInteractive::Sylvex::SylvexSettings>(input, "mediation_settings");
}

}  // namespace chainline_fuzz
