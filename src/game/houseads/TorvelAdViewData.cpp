/*
 * Lists the widget references of the icon tile and of the larger ad views for a field visitor. A
 * reference added to either struct needs a line here as well, or the visitor will not reach it.
 */
#include "game/houseads/TorvelAdViewData.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace TorvelInteractive::TorvelAds {

void IconData::VisitFields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("Icon", Icon);
  v.Field("RateStarsFill", RateStarsFill);
  v.Field("RateStarsValue", RateStarsValue);
  v.Field("DownloadBtn", DownloadBtn);
}

void TorvelAdData::VisitFields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("PromoText", PromoText);
  v.Field("Icon", Icon);
  v.Field("AdBG", AdBG);
  v.Field("AdImage", AdImage);
  v.Field("RateStarsFill", RateStarsFill);
  v.Field("RateStarsValue", RateStarsValue);
  v.Field("CloseBtn", CloseBtn);
  v.Field("CloseFill", CloseFill);
  v.Field("DownloadBtn", DownloadBtn);
}

}  // namespace TorvelInteractive::TorvelAds
