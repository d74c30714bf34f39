// The full-screen test advert a test-ad network shows: a "Test advert" card over the screens and
// what opens over them (under the system dialogues and the fader), drawn by the window layer from
// plain engine UI objects, with a close button that appears once the advert has run and that
// Back presses too.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "kits/mediation/MediationSdk.h"

namespace kits::mediation {

struct TestAdvertCard {
  static constexpr const char* kObjectName = "TestAdvert";
  static constexpr const char* kClosePath = "TestAdvert/Card/Close";
  static constexpr const char* kBannerName = "TestBanner";

  // The card, kept across scene loads; its close button ("Card/Close") starts hidden.
  static engine::GameObject& Make(engine::Runtime& runtime, const std::string& kind);
  // A strip along the top (position 1) or the bottom (any other) edge of the screen, as high as
  // a banner of its size (BannerHeightPixels).
  static engine::GameObject& MakeBanner(engine::Runtime& runtime, BannerPlacement placement);
  // Keeps the strip at its size's height on the screen as it is now (a resize changes how many
  // canvas units that is).
  static void FitBanner(engine::GameObject& banner, BannerSize size);
};

}  // namespace kits::mediation
