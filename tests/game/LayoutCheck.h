// What a player calls a broken screen, found in one layout of the UI (engine::UiWorld::Layout):
// an advert over a button that is not its own, two texts on top of each other, a text that does
// not fit its rectangle, something outside the window, an advert of a screen drawn over a
// dialogue opened over that screen. Texts are measured with the shipped font as the renderer
// lays them out. What lies wholly under a later piece that takes the pointer (a dialogue's dimmed
// backdrop, a window) is that piece's background: the overlap rules look only at what is in
// front.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBands.h"
#include "engine/ui/UiWorld.h"

namespace chainline_test {

class LayoutCheck {
 public:
  // Rounding of anchors and scales: overlaps and overhangs up to this many pixels are allowed.
  static constexpr float kSlack = 1;

  LayoutCheck(const engine::FontMetrics& font, const std::vector<engine::UiElement>& elements,
              engine::Vec2 screen)
      : font_(font), elements_(elements), screen_(screen) {}

  std::vector<std::string> Faults() {
    faults_.clear();
    behind_.assign(elements_.size(), false);
    for (std::size_t i = 0; i < elements_.size(); ++i) behind_[i] = Behind(i);
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      if (!Drawn(elements_[i])) continue;
      CheckInsideWindow(i);
      if (ShowsText(elements_[i])) CheckTextFits(i);
      if (IsAdvert(elements_[i])) CheckUnderDialogues(i);
      if (behind_[i]) continue;
      if (IsAdvert(elements_[i])) CheckCoversNoButton(i);
      if (ShowsText(elements_[i])) CheckTextsApart(i);
    }
    return faults_;
  }

 private:
  static bool ShowsText(const engine::UiElement& e) {
    return e.text && !e.text->text.empty() && e.text->color.a > 0;
  }
  static bool Drawn(const engine::UiElement& e) {
    const bool image = e.image && e.image->color.a > 0;
    const bool picture = e.rawImage && e.rawImage->color.a > 0 &&
                         !(e.rawImage->texture && e.rawImage->texture->width <= 0);
    return (image || picture || ShowsText(e) || e.button || e.slider) && e.rect.width > 0 &&
           e.rect.height > 0;
  }
  static bool IsAdvert(const engine::UiElement& e) {
    return e.role && e.role->role == engine::UiRoleKind::Advert;
  }
  static bool IsDialogue(const engine::UiElement& e) {
    return e.role && e.role->role == engine::UiRoleKind::Dialogue;
  }
  static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
  }
  std::string Name(std::size_t i) const { return "'" + elements_[i].object->Path() + "'"; }
  void Fault(std::string text) { faults_.push_back(std::move(text)); }

  static bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
  }
  // Wholly under a later piece that takes the pointer, other than one of its own parts.
  bool Behind(std::size_t i) const {
    for (std::size_t over = i + 1; over < elements_.size(); ++over)
      if (elements_[over].TakesHits() && !Inside(over, i) &&
          Contains(elements_[over].rect, elements_[i].rect))
        return true;
    return false;
  }
  bool Inside(std::size_t i, std::size_t ancestor) const {
    for (int p = static_cast<int>(i); p >= 0; p = elements_[static_cast<std::size_t>(p)].parent)
      if (static_cast<std::size_t>(p) == ancestor) return true;
    return false;
  }
  engine::Rect TextBox(const engine::UiElement& e) const {
    return font_.TextBox(e.text->text, static_cast<float>(e.text->fontSize) * e.scale, e.rect,
                         e.text->alignment);
  }

  void CheckInsideWindow(std::size_t i) {
    const engine::Rect& r = elements_[i].rect;
    if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > screen_.x + kSlack ||
        r.y + r.height > screen_.y + kSlack)
      Fault(Name(i) + " lies outside the window");
  }
  void CheckTextFits(std::size_t i) {
    const engine::UiElement& e = elements_[i];
    const float pixels = static_cast<float>(e.text->fontSize) * e.scale;
    std::vector<engine::TextLine> lines;
    font_.BreakLines(e.text->text, pixels, e.rect.width, lines);
    float widest = 0;
    for (const engine::TextLine& line : lines) widest = std::max(widest, line.width);
    const float height =
        font_.LineHeight() * pixels / engine::FontMetrics::kBasePixels * lines.size();
    if (widest > e.rect.width + kSlack || height > e.rect.height + kSlack)
      Fault(Name(i) + " \"" + e.text->text + "\" does not fit its rectangle (" +
            std::to_string(static_cast<int>(widest)) + "x" +
            std::to_string(static_cast<int>(height)) + " in " +
            std::to_string(static_cast<int>(e.rect.width)) + "x" +
            std::to_string(static_cast<int>(e.rect.height)) + ")");
  }
  // A screen's advert stays under what opens over the screen.
  void CheckUnderDialogues(std::size_t advert) {
    if (elements_[advert].sortingOrder >= engine::band::kInterstitials) return;
    for (std::size_t d = 0; d < advert; ++d)
      if (IsDialogue(elements_[d]) && Drawn(elements_[d]))
        Fault("advert " + Name(advert) + " is drawn over the dialogue " + Name(d));
  }
  void CheckCoversNoButton(std::size_t advert) {
    for (std::size_t b = 0; b < elements_.size(); ++b) {
      const engine::UiElement& e = elements_[b];
      if (behind_[b] || Inside(b, advert)) continue;
      if ((e.button || e.slider) && Overlap(elements_[advert].rect, e.rect))
        Fault("advert " + Name(advert) + " covers the button " + Name(b));
    }
  }
  void CheckTextsApart(std::size_t text) {
    const engine::Rect box = TextBox(elements_[text]);
    for (std::size_t other = text + 1; other < elements_.size(); ++other)
      if (!behind_[other] && ShowsText(elements_[other]) && Drawn(elements_[other]) &&
          Overlap(box, TextBox(elements_[other])))
        Fault("the texts " + Name(text) + " and " + Name(other) + " overlap");
  }

  const engine::FontMetrics& font_;
  const std::vector<engine::UiElement>& elements_;
  engine::Vec2 screen_;
  std::vector<std::string> faults_;
  std::vector<bool> behind_;
};

}  // namespace chainline_test
