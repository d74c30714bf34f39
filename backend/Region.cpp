/*
 * Keeps the region answer as one row of service_settings and words the reply sent to the game.
 */
#include "backend/Region.h"

namespace backend {

namespace {
constexpr const char* kSetting = "region_in_eea";
}

engine::Status SetRegionInEea(Database& db, bool inEea) {
  // Inserts the row the first time and overwrites it afterwards, so the setting has one row at
  // most.
  auto store = db.Prepare(
      "INSERT INTO service_settings (name, value) VALUES (?1, ?2) "
      "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
  if (!store) return store.error();
  return (*store)->Bind(1, std::string_view(kSetting)).Bind(2, inEea ? 1 : 0).Run();
}

engine::Result<bool> RegionInEea(Database& db) {
  auto query = db.Prepare("SELECT value FROM service_settings WHERE name = ?1");
  if (!query) return query.error();
  (*query)->Bind(1, std::string_view(kSetting));
  auto row = (*query)->Step();
  if (!row) return row.error();
  // With no row stored the answer is false, and Int is not called without a row.
  return *row && (*query)->Int(0) == 1;
}

std::string RegionReply(bool inEea) {
  return protocol::WriteRegionAnswer(inEea ? protocol::RegionAnswer::InEeaOrUnknown
                                           : protocol::RegionAnswer::NotInEea);
}

}  // namespace backend
