/*
 * Reads, writes and validates the state machine's data. Names link transitions to states and
 * parameters in the data; Check turns them into list positions and stores these in the transitions
 * and conditions. VisitFields does not call Check, so whoever loads or edits a controller must run
 * it before using the indices, and again after reordering, adding or removing states or
 * parameters.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

namespace engine {

void AnimatorParameter::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  // Must come before the default, since the type decides which member the shared "default" key is
  // read into. A trigger has no default at all.
  v.Field("type", type);
  switch (type) {
    case AnimatorParameterType::Float:
      v.Field("default", defaultFloat);
      break;
    case AnimatorParameterType::Int:
      v.Field("default", defaultInt);
      break;
    case AnimatorParameterType::Bool:
      v.Field("default", defaultBool);
      break;
    case AnimatorParameterType::Trigger:
      break;
  }
}

void ReadValue(const Json& j, AnimatorCondition& v, FieldVisitor& ctx) {
  if (!j.is_object()) ctx.Fail("expected {\"parameter\": name, ...}");
  FieldVisitor fields = FieldVisitor::Reader(j);
  fields.PushPath(ctx.CurrentPath());
  fields.Field("parameter", v.parameter);
  if (v.parameter.empty()) ctx.Fail("missing \"parameter\"");
  const std::pair<const char*, AnimatorCondition::Test> tests[] = {
      {"equals", AnimatorCondition::Test::Equals},
      {"greater", AnimatorCondition::Test::Greater},
      {"less", AnimatorCondition::Test::Less}};
  // IsSet doubles as "no test found yet": a second test key finds another value here and fails.
  // {"parameter": "speed", "greater": 2} ends with Greater and 2, while a parameter alone stays
  // IsSet.
  v.test = AnimatorCondition::Test::IsSet;
  for (const auto& [key, test] : tests) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (v.test != AnimatorCondition::Test::IsSet) ctx.Fail("more than one test");
    v.test = test;
    ctx.PushPath(key);
    // Only "equals" accepts true or false, stored as 1 or 0 to match how the animator turns flags
    // into numbers.
    if (it->is_boolean() && test == AnimatorCondition::Test::Equals)
      v.value = it->get<bool>() ? 1 : 0;
    else
      ReadValue(*it, v.value, ctx);
    ctx.PopPath();
  }
}

Json WriteValue(const AnimatorCondition& v) {
  Json out = {{"parameter", v.parameter}};
  switch (v.test) {
    case AnimatorCondition::Test::IsSet:
      break;
    case AnimatorCondition::Test::Equals:
      // A condition read as true is written as the number 1, which reads back to the same value.
      out["equals"] = v.value;
      break;
    case AnimatorCondition::Test::Greater:
      out["greater"] = v.value;
      break;
    case AnimatorCondition::Test::Less:
      out["less"] = v.value;
      break;
  }
  return out;
}

void AnimatorTransition::VisitFields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("to", to);
  v.Field("conditions", conditions);
  v.Field("hasExitTime", hasExitTime);
  v.Field("exitTime", exitTime);
  v.Field("canTransitionToSelf", canTransitionToSelf);
}

// Returns the first match or -1. Check relies on getting the first match to detect duplicate
// names.
int AnimatorController::FindState(std::string_view name) const {
  auto it = std::find_if(states.begin(), states.end(),
                         [&](const AnimatorState& s) { return s.name == name; });
  return it == states.end() ? -1 : static_cast<int>(it - states.begin());
}

int AnimatorController::FindParameter(std::string_view name) const {
  auto it = std::find_if(parameters.begin(), parameters.end(),
                         [&](const AnimatorParameter& p) { return p.name == name; });
  return it == parameters.end() ? -1 : static_cast<int>(it - parameters.begin());
}

namespace {

// Why a test does not suit a parameter type, or nullptr.
const char* Unsuited(AnimatorCondition::Test test, AnimatorParameterType type) {
  using Test = AnimatorCondition::Test;
  using Type = AnimatorParameterType;
  switch (test) {
    case Test::IsSet:
      return type == Type::Trigger || type == Type::Bool ? nullptr
                                                         : "only a trigger or a bool is set";
    case Test::Equals:
      // Floats are left out because exact equality is unreliable after rounding; they can be
      // tested with "greater" or "less".
      return type == Type::Bool || type == Type::Int ? nullptr
                                                     : "\"equals\" needs a bool or an int";
    case Test::Greater:
    case Test::Less:
      return type == Type::Float || type == Type::Int
                 ? nullptr
                 : "\"greater\"/\"less\" need a float or an int";
  }
  return nullptr;
}

}  // namespace

// Stops at the first problem, by which time earlier transitions may already have new indices. A
// controller that fails should therefore not be run.
std::optional<AnimatorController::Problem> AnimatorController::Check() {
  auto at = [](const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
  };
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name.empty() || FindParameter(parameters[i].name) != static_cast<int>(i))
      return Problem{at("parameters", i) + ".name", "empty or used twice"};
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name.empty() || FindState(states[i].name) != static_cast<int>(i))
      return Problem{at("states", i) + ".name", "empty or used twice"};
  if (!defaultState.empty() && FindState(defaultState) < 0)
    return Problem{"defaultState", "no state \"" + defaultState + "\""};
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    AnimatorTransition& t = transitions[i];
    // -1 stands for any state. A name that is not found gives -1 as well, so it must be rejected
    // below or the transition would apply everywhere.
    t.fromIndex = t.from.empty() ? -1 : FindState(t.from);
    t.toIndex = FindState(t.to);
    if (!t.from.empty() && t.fromIndex < 0)
      return Problem{at("transitions", i) + ".from", "no state \"" + t.from + "\""};
    if (t.toIndex < 0) return Problem{at("transitions", i) + ".to", "no state \"" + t.to + "\""};
    // Such a transition would be ready on every evaluation.
    if (t.conditions.empty() && !t.hasExitTime)
      return Problem{at("transitions", i), "needs conditions or an exit time"};
    for (std::size_t c = 0; c < t.conditions.size(); ++c) {
      AnimatorCondition& condition = t.conditions[c];
      const std::string field = at("transitions", i) + "." + at("conditions", c);
      // The animator indexes its parameter values with this without a range check, so a missing
      // parameter has to end the check here.
      condition.parameterIndex = FindParameter(condition.parameter);
      if (condition.parameterIndex < 0)
        return Problem{field, "no parameter \"" + condition.parameter + "\""};
      // Uses the index just resolved, so the lookup has to succeed first.
      if (const char* why = Unsuited(condition.test, parameters[condition.parameterIndex].type))
        return Problem{field, why};
    }
  }
  return std::nullopt;
}

void AnimatorController::VisitFields(FieldVisitor& v) {
  v.Field("parameters", parameters);
  v.Field("defaultState", defaultState);
  v.Field("states", states);
  v.Field("transitions", transitions);
}

}  // namespace engine
