/*
 * Reads, checks, writes and samples keyed animation data. On reading, each curve checks its target
 * if a runtime is current, then sorts its keys by time; the clip afterwards relies on that order
 * to derive a missing length and to bound its events. Evaluate also depends on the sorted keys, so
 * code that edits them must keep the order.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/animation/AnimatedField.h"

namespace engine {

void ReadValue(const Json& j, CurveKey& v, FieldVisitor& ctx) {
  if (!j.is_object()) ctx.Fail("expected {\"time\": seconds, \"value\": ...}");
  FieldVisitor fields = FieldVisitor::Reader(j);
  fields.PushPath(ctx.CurrentPath());
  fields.Field("time", v.time);
  auto value = j.find("value");
  if (value == j.end()) ctx.Fail("missing \"value\"");
  ctx.PushPath("value");
  // A bare number and a one-element list both give size 1, so either is written back as a bare
  // number.
  if (value->is_number()) {
    ReadValue(*value, v.value[0], ctx);
    v.size = 1;
  } else if (value->is_array() && !value->empty() && value->size() <= v.value.size()) {
    for (std::size_t i = 0; i < value->size(); ++i) ReadValue((*value)[i], v.value[i], ctx);
    v.size = static_cast<int>(value->size());
  } else {
    ctx.Fail("expected a number or a list of 1 to 4 numbers");
  }
  ctx.PopPath();
}

Json WriteValue(const CurveKey& v) {
  Json value = v.size == 1 ? WriteValue(v.value[0]) : Json::array();
  for (int i = 0; v.size > 1 && i < v.size; ++i) value.push_back(WriteValue(v.value[i]));
  return {{"time", WriteValue(v.time)}, {"value", value}};
}

std::array<float, 4> AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The early returns leave a time strictly between the first and last key, so next has a key
  // before it and is never end(). With keys 0 at 0 s and 1 at 0.5 s, time 0.125 gives t = 0.25 and
  // the value 0.25.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float t = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0f;
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Lerp(a.value[i], b.value[i], t);
  return out;
}

void AnimationCurve::VisitFields(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("component", component);
  v.Field("field", field);
  v.Field("channel", channel);
  v.Field("keys", keys);
  if (!v.Reading()) return;
  // Runs before the sort so that the index in a "keys[i]" error matches the order in the data.
  if (Runtime::HasCurrent()) CheckTarget(v);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void AnimationCurve::CheckTarget(FieldVisitor& v) const {
  auto sample = Runtime::Current().registry().Create(component);
  if (!sample) {
    v.PushPath("component");
    v.Fail("unknown component type \"" + component + "\"");
  }
  // Looks up the whole field first, so a bad field name is reported under "field" and only a bad
  // channel under "channel".
  auto target = FindAnimatedField(*sample, component, field, "");
  if (!target) {
    v.PushPath("field");
    v.Fail(target.message());
  }
  if (!channel.empty()) {
    target = FindAnimatedField(*sample, component, field, channel);
    if (!target) {
      v.PushPath("channel");
      v.Fail(target.message());
    }
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].size == target->size) continue;
    v.PushPath("keys[" + std::to_string(i) + "]");
    v.Fail("expected " + std::to_string(target->size) + " number(s) for " + component + "." +
           field + (channel.empty() ? "" : "." + channel));
  }
}

void AnimationClip::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("length", length);
  v.Field("loop", loop);
  v.Field("curves", curves);
  v.Field("events", events);
  if (!v.Reading()) return;
  if (length < 0) {
    v.PushPath("length");
    v.Fail("must not be negative");
  }
  // Keys up to 0.5 s and an event at 0.75 s give a length of 0.75. Derived before the event check,
  // which would otherwise reject events after 0.
  if (length == 0) {
    for (const auto& curve : curves)
      if (!curve.keys.empty()) length = std::max<double>(length, curve.keys.back().time);
    for (const auto& event : events) length = std::max<double>(length, event.time);
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].time >= 0 && events[i].time <= length) continue;
    v.PushPath("events[" + std::to_string(i) + "].time");
    v.Fail("outside the clip (0 to " + std::to_string(length) + " s)");
  }
}

}  // namespace engine
