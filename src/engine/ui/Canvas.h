// The root of a widget tree, drawn over the whole screen. Layout happens at the reference
// resolution, scaled to the screen.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"

namespace engine {

// How the reference resolution meets a screen of another shape.
enum class ScreenMatchMode {
  // Scale by a blend of the width and height ratios (matchWidthOrHeight).
  MatchWidthOrHeight,
  // Scale so the whole reference rectangle fits: the canvas is never smaller than the
  // reference in either direction, and a screen of another shape adds room on one side.
  Expand,
};

template <>
struct EnumNames<ScreenMatchMode> {
  using E = ScreenMatchMode;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"MatchWidthOrHeight", E::MatchWidthOrHeight},
      {"Expand", E::Expand},
  }};
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // With MatchWidthOrHeight: 0 scales with the screen's width, 1 with its height, in between a
  // blend of the two.
  float matchWidthOrHeight = 0;
  // Canvases draw in ascending order; a fader's overlay uses a high one.
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor(Vec2 screenSize) const;
  // The canvas's size in canvas units on a screen of `screenSize` pixels.
  Vec2 SizeOn(Vec2 screenSize) const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
