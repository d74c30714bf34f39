/*
 * Builds the object trees of the two test adverts, the full-screen card and the banner strip, from
 * plain engine UI components. Both begin with Overlay, which makes a root that outlives scene
 * loads, and hang their parts under it through Child, Fill and Label. No click or timer is handled
 * here: the caller gets the root and reaches the parts by the names given here, so a renamed part
 * must be renamed for its users too.
 */
#include "kits/mediation/TestAdvertCard.h"

#include <algorithm>

#include "engine/ui/BackButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBands.h"
#include "engine/ui/UiRole.h"

namespace kits::mediation {

namespace {

// The card takes the whole screen; the banner is laid out in a screen, under its dialogues.
constexpr int kCardOrder = engine::band::kInterstitials;
constexpr int kBannerOrder = engine::band::kScreenAdverts;

// Adds the RectTransform itself, so callers that need other anchors fetch it with GetComponent
// instead of adding one.
engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec2 size,
                          engine::Vec2 offset) {
  engine::GameObject& o = parent.runtime().objects().CreateObject(std::move(name), &parent);
  auto& rect = o.AddComponent<engine::RectTransform>();
  rect.sizeDelta = size;
  rect.anchoredPosition = offset;
  return o;
}

void Fill(engine::GameObject& o, engine::Color color) {
  o.AddComponent<engine::Image>().color = color;
}

void Label(engine::GameObject& parent, std::string name, std::string text, int fontSize,
           engine::Vec2 size, engine::Vec2 offset) {
  auto& label = Child(parent, std::move(name), size, offset).AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = {1, 1, 1, 1};
  label.alignment = engine::TextAlignment::MiddleCenter;
}

void MarkAdvert(engine::GameObject& o) {
  o.AddComponent<engine::UiRole>().role = engine::UiRoleKind::Advert;
}

// A scene load does not remove this root, so it stays until someone destroys it. Sizes under it
// are canvas units, not pixels.
engine::GameObject& Overlay(engine::Runtime& runtime, std::string name, int order) {
  engine::GameObject& root = runtime.objects().CreateObject(std::move(name));
  runtime.objects().DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1920, 1080};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = order;
  return root;
}

}  // namespace

engine::GameObject& TestAdvertCard::Make(engine::Runtime& runtime, const std::string& kind) {
  engine::GameObject& root = Overlay(runtime, kObjectName, kCardOrder);
  MarkAdvert(root);  // the whole screen is the advert
  // Full screen and opaque to the pointer: the game under the advert cannot be pressed.
  engine::GameObject& blocker = Child(root, "Blocker", {0, 0}, {0, 0});
  // With the anchors in opposite corners the {0, 0} size means no difference from the parent,
  // which covers the screen at any aspect ratio.
  auto* rect = blocker.GetComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  Fill(blocker, {0.05f, 0.05f, 0.08f, 0.95f});
  engine::GameObject& card = Child(root, "Card", {1100, 620}, {0, 0});
  Fill(card, {0.2f, 0.22f, 0.3f, 1});
  Label(card, "Title", "Test advert", 64, {1000, 120}, {0, 180});
  Label(card, "Kind", kind, 40, {1000, 80}, {0, 60});
  engine::GameObject& close = Child(card, "Close", {320, 100}, {0, -200});
  Fill(close, {0.15f, 0.45f, 0.9f, 1});
  close.AddComponent<engine::Button>();
  close.AddComponent<engine::BackButton>();
  Label(close, "Label", "Close", 36, {320, 100}, {0, 0});
  // Only hidden here: whoever runs the advert must activate it and listen for its click, as
  // nothing is connected in this method.
  close.SetActive(false);
  return root;
}

engine::GameObject& TestAdvertCard::MakeBanner(engine::Runtime& runtime,
                                               BannerPlacement placement) {
  engine::GameObject& root = Overlay(runtime, kBannerName, kBannerOrder);
  const bool top = placement.AtTop();
  engine::GameObject& strip = Child(root, "Strip", {0, 110}, {0, 0});
  auto* rect = strip.GetComponent<engine::RectTransform>();
  // Both anchors lie on one edge, so the width stretches while the height stays sizeDelta.y. The
  // pivot on that same edge makes the strip grow into the screen and not out of it.
  rect->anchorMin = {0, top ? 1.0f : 0.0f};
  rect->anchorMax = {1, top ? 1.0f : 0.0f};
  rect->pivot = {0.5f, top ? 1.0f : 0.0f};
  Fill(strip, {0.2f, 0.22f, 0.3f, 1});
  MarkAdvert(strip);  // the strip, not the screen it is drawn on
  Label(strip, "Text", "Test banner", 40, {800, 100}, {0, 0});
  FitBanner(root, placement.size);
  return root;
}

void TestAdvertCard::FitBanner(engine::GameObject& banner, BannerSize size) {
  auto* canvas = banner.GetComponent<engine::Canvas>();
  engine::GameObject* strip = banner.FindChild("Strip");
  if (!canvas || !strip) return;
  const engine::Screen& screen = banner.runtime().screen();
  // Pixels divided by the canvas scale give canvas units: 100 pixels at a scale of 2 make a strip
  // 50 units high with text of size 25.
  const float height = BannerHeightPixels(size, screen) / canvas->ScaleFactor(screen.Size());
  strip->GetComponent<engine::RectTransform>()->sizeDelta.y = height;
  if (engine::GameObject* text = strip->FindChild("Text")) {
    text->GetComponent<engine::RectTransform>()->sizeDelta.y = height;
    // The cast cuts off the fraction, so a height of 1.5 would give size 0 without the lower limit
    // of 1.
    text->GetComponent<engine::Text>()->fontSize = std::max(1, static_cast<int>(height * 0.5f));
  }
}

}  // namespace kits::mediation
