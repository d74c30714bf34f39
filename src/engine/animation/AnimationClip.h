// An animation: curves that key numeric fields of components, and events that call actions by
// name, over `length` seconds. In data:
//
//   {"name": "FadeOut", "length": 0.5, "loop": false,
//    "curves": [{"path": "", "component": "Image", "field": "color", "channel": "a",
//                "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}],
//    "events": [{"time": 0.5, "action": "OnFadeCompleted"}]}
//
// A curve's path names an object below the animator's object ("" for that object itself); a
// key's value is a number for a single channel, else a list with one number per channel.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Fields.h"

namespace engine {

struct CurveKey {
  float time = 0;
  std::array<float, 4> value{};
  int size = 0;  // channels keyed
};

void ReadValue(const Json& j, CurveKey& v, FieldVisitor& ctx);
Json WriteValue(const CurveKey& v);

struct AnimationCurve {
  std::string path;
  std::string component;  // registered type name
  std::string field;
  std::string channel;         // empty: every channel of the field
  std::vector<CurveKey> keys;  // sorted by time

  // Linear between keys, held before the first and after the last.
  std::array<float, 4> Evaluate(float time) const;
  // While a runtime runs, reading checks the component type, the field and the keys' sizes.
  void VisitFields(FieldVisitor& v);

 private:
  void CheckTarget(FieldVisitor& v) const;
};

struct AnimationEvent {
  double time = 0;     // compared with the clip's length: the same precision, so the end is reached
  std::string action;  // called on every component of the animator's object that offers it

  void VisitFields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("action", action);
  }
};

struct AnimationClip {
  std::string name;
  double length = 0;  // 0 in data: the last key's or event's time
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  void VisitFields(FieldVisitor& v);
};

}  // namespace engine
