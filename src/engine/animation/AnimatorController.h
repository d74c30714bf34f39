// The data of an animator: parameters, states with their clips, and the transitions between them.
//
//   "parameters": [{"name": "FadeOut", "type": "Trigger"}, {"name": "ride", "type": "Bool",
//                   "default": true}, {"name": "speed", "type": "Float"}],
//   "defaultState": "Idle",       (empty: the first state)
//   "states": [{"name": "Idle", "clip": {...}, "speed": 1}, ...],
//   "transitions": [{"from": "Idle", "to": "FadeOut", "conditions": [{"parameter": "FadeOut"}]},
//                   {"to": "Hit", "conditions": [{"parameter": "speed", "greater": 2}]},
//                   {"from": "FadeOut", "to": "Idle", "hasExitTime": true}]
//
// A transition without "from" leaves any state. Conditions: just a parameter (a trigger that is
// set, consumed when the transition is taken; or a bool that is true), "equals" (bool or int),
// "greater" or "less" (float or int).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Fields.h"
#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
  using E = AnimatorParameterType;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"Float", E::Float},
      {"Int", E::Int},
      {"Bool", E::Bool},
      {"Trigger", E::Trigger},
  }};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  void VisitFields(FieldVisitor& v);
};

struct AnimatorCondition {
  enum class Test { IsSet, Equals, Greater, Less };
  std::string parameter;
  Test test = Test::IsSet;
  double value = 0;         // a bool compares as 0 or 1
  int parameterIndex = -1;  // filled in by AnimatorController::Check
};

void ReadValue(const Json& j, AnimatorCondition& v, FieldVisitor& ctx);
Json WriteValue(const AnimatorCondition& v);

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // fraction of the clip played before the transition may be taken
  bool canTransitionToSelf = false;  // for transitions from any state
  int fromIndex = -1;                // filled in by AnimatorController::Check
  int toIndex = -1;

  void VisitFields(FieldVisitor& v);
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;

  void VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("clip", clip);
    v.Field("speed", speed);
  }
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  struct Problem {
    std::string field;
    std::string message;
  };
  // Resolves the names transitions use, or says which field is wrong.
  std::optional<Problem> Check();

  void VisitFields(FieldVisitor& v);
};

}  // namespace engine
