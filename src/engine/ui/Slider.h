// A value between a minimum and a maximum, optionally whole numbers. onValueChanged is raised only
// when the value really changes. Dragged by the pointer along its rectangle, left to right.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable {
 public:
  UIEvent<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped to the range (rounded when whole numbers); notifies when the result differs.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at the minimum, 1 at the maximum.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  bool WholeNumbers() const { return whole_numbers_; }
  // Both re-clamp the value, notifying when it changes.
  void SetRange(float minValue, float maxValue);
  void SetWholeNumbers(bool on);

  // What dragging the handle to `t` (0..1) does: only while active, enabled and interactable.
  bool Drag(float t);

  void VisitFields(FieldVisitor& v) override;

 private:
  float Constrained(float value) const;
  void Apply(float value, bool notify);

  float min_ = 0;
  float max_ = 1;
  bool whole_numbers_ = false;
  float value_ = 0;
};

}  // namespace engine
