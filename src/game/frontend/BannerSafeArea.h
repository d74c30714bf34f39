// Keeps a screen's rows out of the band a showing banner takes along the top or bottom edge of
// the screen. Its object is laid out in what its parent's rectangle leaves beside the banner's
// strip while one shows: a panel filling the screen gives up the strip, and everything anchored
// to that edge (and the panel's centre) moves clear of it; a piece pinned to an edge moves off
// the strip. A dialogue or panel opened over it still covers the whole screen, the strip included,
// so a banner under an open question takes no taps. Without a banner the object keeps the rectangle
// it was laid out with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Canvas;
class RectTransform;
class Runtime;
}  // namespace engine

namespace TorvelInteractive::Varn::Generic {

// The band a banner takes: along the top edge or the bottom one, `height` pixels high.
struct BannerStrip {
  bool top = false;
  float height = 0;
};

// The strip of the banner on the screen now: the network's, from the size and edge it was loaded
// with, or else the house banner standing in for it, from its view's rectangle. None while
// neither shows.
std::optional<BannerStrip> ShownBannerStrip(engine::Runtime& runtime);

class BannerSafeArea final : public engine::Component {
 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Fit();
  void CoverTheStrip();

  // A dialogue or panel opened over this one, laid out over the strip it gives up.
  struct Cover {
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 designedPosition;
    engine::Vec2 designedSize;
  };

  std::vector<Cover> covers_;
  // Fit runs every frame: the rectangle and the canvas above are looked up again only when gone
  // or when objects were placed anew (the canvas above may then be another).
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::Canvas> canvas_;
  std::uint64_t canvas_found_at_ = 0;
  engine::Vec2 designed_position_{};
  engine::Vec2 designed_size_{};
  float bottom_ = 0;  // canvas units the strip takes from the parent's bottom now
  float top_ = 0;     // and from its top
};

}  // namespace TorvelInteractive::Varn::Generic
