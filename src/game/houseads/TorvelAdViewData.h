// The widgets of the house-ad views, named by path in their templates.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace TorvelInteractive::TorvelAds {

// The icon tile.
struct IconData {
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::RawImage> Icon;
  engine::Ref<engine::Image> RateStarsFill;
  engine::Ref<engine::Text> RateStarsValue;
  engine::Ref<engine::Button> DownloadBtn;
  void VisitFields(engine::FieldVisitor& v);
};

// Banners, interstitials and native panels; a view leaves out what it does not show.
struct TorvelAdData {
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> PromoText;
  engine::Ref<engine::RawImage> Icon;
  engine::Ref<engine::RawImage> AdBG;
  engine::Ref<engine::RawImage> AdImage;
  engine::Ref<engine::Image> RateStarsFill;
  engine::Ref<engine::Text> RateStarsValue;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Image> CloseFill;
  engine::Ref<engine::Button> DownloadBtn;
  void VisitFields(engine::FieldVisitor& v);
};

}  // namespace TorvelInteractive::TorvelAds
