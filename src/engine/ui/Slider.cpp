/*
 * Holds a value to its range through Constrained. The setters reach it by way of Apply, which
 * drops an unchanged result and may notify, while reading fields constrains the value in place
 * without an event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {

float Slider::Constrained(float value) const {
  if (std::isnan(value)) value = min_;
  // std::clamp needs its lower bound first, so the limits are ordered here and a reversed range
  // such as 10 to 0 works.
  value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  return whole_numbers_ ? std::round(value) : value;
}

void Slider::Apply(float value, bool notify) {
  float next = Constrained(value);
  if (next == value_) return;
  // Stored before the event, so a handler that calls Value() sees the new value.
  value_ = next;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) {
  Apply(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Apply(value, false);
}

float Slider::NormalizedValue() const {
  // An empty range would divide zero by zero, so it reports 0.
  return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_);
}
void Slider::SetNormalizedValue(float t) {
  SetValue(Lerp(min_, max_, Clamp01(t)));
}

void Slider::SetRange(float minValue, float maxValue) {
  min_ = minValue;
  max_ = maxValue;
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
  whole_numbers_ = on;
  SetValue(value_);
}

bool Slider::Drag(float t) {
  if (!IsInteractable()) return false;
  SetNormalizedValue(t);
  return true;
}

void Slider::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("minValue", min_);
  v.Field("maxValue", max_);
  v.Field("wholeNumbers", whole_numbers_);
  v.Field("value", value_);
  v.Field("onValueChanged", onValueChanged);
  // Done after every field is visited, because the result depends on the limits and the
  // whole-number switch.
  if (v.Reading()) value_ = Constrained(value_);
}

}  // namespace engine
