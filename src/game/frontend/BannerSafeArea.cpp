#include "game/frontend/BannerSafeArea.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRole.h"
#include "game/ads/Sylvex.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsBanner.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

// The house banner's strip: from the edge it lies along to the far side of its pieces.
std::optional<BannerStrip> HouseBannerStrip(const engine::Screen& screen) {
  const auto* houseAds = TorvelAds::TorvelAds::Instance();
  const auto* view = houseAds ? houseAds->shows().bannerAdView.Get() : nullptr;
  if (!view || !view->gameObject().ActiveInHierarchy()) return std::nullopt;
  const auto* canvas = view->gameObject().GetComponentInParent<engine::Canvas>();
  if (!canvas) return std::nullopt;
  const float scale = canvas->ScaleFactor(screen.Size());
  const engine::Vec2 units = canvas->SizeOn(screen.Size());
  float low = units.y, high = 0;
  for (const auto& child : view->gameObject().Children()) {
    const auto* rect = child->GetComponent<engine::RectTransform>();
    if (!child->ActiveSelf() || !rect) continue;
    const engine::Rect r = rect->RectOnCanvas(units);
    low = std::min(low, r.y);
    high = std::max(high, r.y + r.height);
  }
  if (high <= low) return std::nullopt;
  // Along the edge its middle is nearer to.
  const bool top = low + high > units.y;
  const float height = top ? units.y - low : high;
  return BannerStrip{top, std::clamp(height, 0.f, units.y) * scale};
}

}  // namespace

std::optional<BannerStrip> ShownBannerStrip(engine::Runtime& runtime) {
  if (const auto* wrapper = Sylvex::Sylvex::Instance())
    if (const auto banner = wrapper->ShownBanner())
      return BannerStrip{banner->AtTop(),
                         kits::mediation::BannerHeightPixels(banner->size, runtime.screen())};
  return HouseBannerStrip(runtime.screen());
}

void BannerSafeArea::Awake() {
  if (const auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
    designed_position_ = rect->anchoredPosition;
    designed_size_ = rect->sizeDelta;
  }
  for (const auto& child : gameObject().Children()) {
    const auto* role = child->GetComponent<engine::UiRole>();
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (role && role->role != engine::UiRoleKind::Advert && rect)
      covers_.push_back({rect, rect->anchoredPosition, rect->sizeDelta});
  }
}

// Shown over a banner that is already there, the panel is fitted before its first drawing.
void BannerSafeArea::OnEnable() {
  Fit();
}

void BannerSafeArea::LateUpdate() {
  Fit();
}

void BannerSafeArea::Fit() {
  if (!rect_) rect_ = gameObject().GetComponent<engine::RectTransform>();
  const std::uint64_t placed = runtime().objects().HierarchyVersion();
  if (!canvas_ || canvas_found_at_ != placed) {
    canvas_ = gameObject().GetComponentInParent<engine::Canvas>();
    canvas_found_at_ = placed;
  }
  auto* rect = rect_.Get();
  const auto* canvas = canvas_.Get();
  if (!rect || !canvas) return;
  float bottom = 0, top = 0;
  if (const auto strip = ShownBannerStrip(runtime())) {
    const float units = strip->height / canvas->ScaleFactor(runtime().screen().Size());
    (strip->top ? top : bottom) = units;
  }
  if (bottom == bottom_ && top == top_) return;
  bottom_ = bottom;
  top_ = top;
  // The anchors are taken in the parent's rectangle less the strip: each anchor line moves by
  // what the strip takes below it and above it, and the rectangle follows its anchors.
  const auto shift = [&](float anchor) { return bottom * (1 - anchor) - top * anchor; };
  const float low = shift(rect->anchorMin.y);
  const float high = shift(rect->anchorMax.y);
  rect->sizeDelta.y = designed_size_.y + high - low;
  rect->anchoredPosition.y = designed_position_.y + engine::Lerp(low, high, rect->pivot.y);
  CoverTheStrip();
}

// Each dialogue or panel over the screen grows by the strip below and above the panel, back to the
// whole screen.
void BannerSafeArea::CoverTheStrip() {
  for (const Cover& cover : covers_) {
    engine::RectTransform* rect = cover.rect.Get();
    if (!rect) continue;
    rect->sizeDelta.y = cover.designedSize.y + bottom_ + top_;
    rect->anchoredPosition.y =
        cover.designedPosition.y - bottom_ + (bottom_ + top_) * rect->pivot.y;
  }
}

}  // namespace TorvelInteractive::Varn::Generic
