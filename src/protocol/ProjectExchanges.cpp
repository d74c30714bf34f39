/*
 * Builds the form fields of the two requests, and reads and writes their replies. Both readers
 * stop at the first failure and return its message. Placements pass through PlacementRow, which
 * holds names as text, with ParseWord and WordOf translating between those texts and the
 * enumerations.
 */
#include "protocol/ProjectExchanges.h"

#include "protocol/JsonHelper.h"

namespace protocol {

FormFields ProjectRecordRequest::Form() const {
  return {{std::string(field::kProjectId), std::to_string(projectId)},
          {std::string(field::kSignature), signature},
          {std::string(field::kVersion), version},
          {std::string(field::kPlatform), std::string(WordOf(platform))}};
}

FormFields PlacementsRequest::Form() const {
  return {{std::string(field::kProjectId), std::to_string(projectId)},
          {std::string(field::kSignature), signature},
          {std::string(field::kPlatform), std::string(WordOf(platform))}};
}

Parsed<ProjectRecord> ReadProjectRecord(std::string_view reply) {
  auto json = ParseReply(reply, "project record");
  if (!json) return Parsed<ProjectRecord>::Failure(json.message());
  return ReadRecord<ProjectRecord>(*json);
}

std::string WriteProjectRecord(const ProjectRecord& record) {
  return Dump(WriteRecord(record));
}

Parsed<std::vector<Placement>> ReadPlacements(std::string_view reply) {
  using Table = std::vector<Placement>;
  auto rows = JsonHelper::FromJson<PlacementRow>(reply, "placements");
  // The message goes into a new Failure because the parsed rows and the parsed table are different
  // types.
  if (!rows) return Parsed<Table>::Failure(rows.message());
  Table table;
  table.reserve(rows->size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const PlacementRow& row = (*rows)[i];
    // Start of the messages below, counting rows from 0: a bad name in the second row is reported
    // as "placements: Data[1].Placement: ...".
    const std::string entry = "placements: Data[" + std::to_string(i) + "].";
    auto name = ParseWord<PlacementNames>(row.Placement);
    if (!name)
      return Parsed<Table>::Failure(entry + "Placement: \"" + row.Placement +
                                    "\" names no placement");
    auto type = ParseWord<PlacementTypes>(row.PlacementType);
    if (!type)
      return Parsed<Table>::Failure(entry + "PlacementType: \"" + row.PlacementType +
                                    "\" names no placement type");
    // A row with Use 2 becomes true here, and WritePlacements would send it back as 1.
    table.push_back(Placement{row.Use != 0, *name, *type});
  }
  return table;
}

std::string WritePlacements(const std::vector<Placement>& table) {
  std::vector<PlacementRow> rows;
  rows.reserve(table.size());
  // WordOf gives an empty text for a value outside its enumeration, and ReadPlacements would
  // refuse the table holding it.
  for (const Placement& placement : table)
    rows.push_back(PlacementRow{std::string(WordOf(placement.name)),
                                std::string(WordOf(placement.type)), placement.use ? 1 : 0});
  return JsonHelper::ToJson(rows);
}

}  // namespace protocol
