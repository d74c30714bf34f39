/*
 * Ties the members of the catalogue records to the field names JsonHelper looks for in the
 * backend's JSON, so each quoted name has to match the server's spelling.
 */
#include "game/houseads/AdData.h"

#include "engine/Fields.h"

namespace TorvelInteractive::TorvelAds {

void CrossPromoId::VisitFields(engine::FieldVisitor& v) {
  v.Field("Project", Project);
}

void PromoText::VisitFields(engine::FieldVisitor& v) {
  v.Field("Project", Project);
  v.Field("PromoMessage", PromoMessage);
}

void CrossPromoURL::VisitFields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("Project", Project);
  v.Field("AdType", AdType);
  v.Field("FileLink", FileLink);
  v.Field("DownloadLink", DownloadLink);
}

}  // namespace TorvelInteractive::TorvelAds
