// The full-screen test advert a test-ad network shows: a "Test advert" card over the screens and
// what opens over them (under the system dialogues and the fader), drawn by the window layer from
// plain engine UI objects, with a close button that appears once the advert has run and that
// Back presses too.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace kits::mediation {

struct TestAdvertCard {
  static constexpr const char* kObjectName = "TestAdvert";
  static constexpr const char* kClosePath = "TestAdvert/Card/Close";
  static constexpr const char* kBannerName = "TestBanner";

  // The card, kept across scene loads; its close button ("Card/Close") starts hidden.
  static engine::GameObject& Make(engine::Runtime& runtime, const std::string& kind);
  // A strip at the top (position 1) or the bottom (any other) of the screen.
  static engine::GameObject& MakeBanner(engine::Runtime& runtime, int position);
};

}  // namespace kits::mediation
