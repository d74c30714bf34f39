/*
 * Turns banner sizes into pixel heights and makes the scripted network the default service.
 */
#include "kits/mediation/MediationSdk.h"

#include "engine/Screen.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace kits::mediation {

float BannerHeightPixels(BannerSize size, const engine::Screen& screen) {
  constexpr float kPointsPerInch = 160;
  const float pixelsPerPoint = screen.Dpi() / kPointsPerInch;
  float points = 50;
  switch (size) {
    case BannerSize::Banner:
      points = 50;
      break;
    case BannerSize::Large:
      points = 90;
      break;
    case BannerSize::Rectangle:
      points = 250;
      break;
    case BannerSize::Smart:
      // At 320 dpi a point is 2 pixels, so a screen 1600 pixels high has 800 points and gets 90
      // points, 180 pixels; exactly 720 points still gives 50.
      points = static_cast<float>(screen.Height()) / pixelsPerPoint > 720 ? 90 : 50;
      break;
  }
  return points * pixelsPerPoint;
}

std::unique_ptr<MediationSdk> MediationSdk::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedMediationSdk>();
}

}  // namespace kits::mediation
