/*
 * Runs a state machine in which a state plays a clip that writes component fields and calls
 * actions. LateUpdate scales the frame time and hands it to Advance, which binds curves if needed,
 * takes at most one transition, moves the state's clock, fires the events it passed, writes the
 * curves and raises the IK pass. Parameter values in values_ and curve targets in bindings_ are
 * matched to the controller by index, so they are rebuilt when it is replaced. Event handlers may
 * switch states or disable the animator in the middle of a pass, which ends the firing early.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

namespace {
// Bounds the work of one frame when a looping clip is far shorter than the frame.
constexpr int kMaxPassesPerFrame = 64;

float Weight(float w) {
  // NaN compares false with everything and could slip through a clamp, so it becomes 0 first.
  return std::isnan(w) ? 0.0f : Clamp01(w);
}
}  // namespace

// ---- parameters ----

const Animator::ParameterValue* Animator::Parameter(std::string_view name,
                                                    AnimatorParameterType type) const {
  const int index = controller_.FindParameter(name);
  auto where = [&] { return "Animator on " + gameObject().Path() + ": "; };
  if (index < 0) {
    Log::Warning(where() + "no parameter \"" + std::string(name) + "\"");
    return nullptr;
  }
  const AnimatorParameterType actual = controller_.parameters[index].type;
  // A trigger may be used as a Bool, so GetBool can see whether one is still waiting; a Bool may
  // not be used as a trigger.
  if (actual != type &&
      !(type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger)) {
    Log::Warning(where() + "parameter \"" + std::string(name) + "\" is a " +
                 std::string(EnumToString(actual)) + ", not a " + std::string(EnumToString(type)));
    return nullptr;
  }
  return &values_[index];
}

Animator::ParameterValue* Animator::Parameter(std::string_view name, AnimatorParameterType type) {
  // Casting const away is valid here because this overload runs on a non-const animator.
  return const_cast<ParameterValue*>(std::as_const(*this).Parameter(name, type));
}

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = Parameter(name, AnimatorParameterType::Bool)) p->flag = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = Parameter(name, AnimatorParameterType::Float)) p->number = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = Parameter(name, AnimatorParameterType::Int)) p->integer = value;
}
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = Parameter(name, AnimatorParameterType::Trigger)) p->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Parameter(name, AnimatorParameterType::Trigger)) p->flag = false;
}
bool Animator::GetBool(std::string_view name) const {
  const auto* p = Parameter(name, AnimatorParameterType::Bool);
  return p && p->flag;
}
float Animator::GetFloat(std::string_view name) const {
  const auto* p = Parameter(name, AnimatorParameterType::Float);
  return p ? p->number : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const auto* p = Parameter(name, AnimatorParameterType::Int);
  return p ? p->integer : 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_.FindParameter(name) >= 0;
}

// Sizes values_ to the controller's parameters, so that an index found in one list fits the other.
// Values set earlier are lost.
void Animator::ResetParameters() {
  values_.assign(controller_.parameters.size(), {});
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = controller_.parameters[i];
    // A trigger starts unset even if its data gives a true default.
    values_[i] = {p.defaultFloat, p.defaultInt,
                  p.type == AnimatorParameterType::Bool && p.defaultBool};
  }
}

// ---- states ----

bool Animator::Play(std::string_view state) {
  const int index = controller_.FindState(state);
  if (index < 0) return false;
  Enter(index);
  return true;
}

std::string_view Animator::CurrentState() const {
  return state_ < 0 ? std::string_view{} : std::string_view(controller_.states[state_].name);
}

double Animator::NormalizedTime() const {
  if (state_ < 0) return 0;
  const double length = controller_.states[state_].clip.length;
  // Not wrapped for loops: 3 seconds into a 2-second clip gives 1.5, so exit times can count
  // passes. A clip without length counts as finished.
  return length > 0 ? state_time_ / length : 1.0;
}

void Animator::Enter(int state) {
  state_ = state;
  state_time_ = 0;
  fresh_ = true;
  // Counts re-entry into the same state too, which comparing state_ would miss; FireDueEvents
  // relies on it.
  ++entries_;
}

double Animator::ClipTime() const {
  const AnimationClip& clip = controller_.states[state_].clip;
  if (clip.length <= 0) return 0;
  // At 5 seconds, a looping 2-second clip is read at 1 and one that does not loop is held at 2.
  return clip.loop ? std::fmod(state_time_, clip.length) : std::min(state_time_, clip.length);
}

// ---- inverse kinematics ----

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  ik_.Goal(goal).positionWeight = Weight(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  ik_.Goal(goal).rotationWeight = Weight(weight);
}
void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
  LookAt& look = ik_.Look();
  look.weight = Weight(weight);
  look.bodyWeight = Weight(body);
  look.headWeight = Weight(head);
  look.eyesWeight = Weight(eyes);
  look.clampWeight = Weight(clamp);
}

// ---- set-up ----

Status Animator::SetController(AnimatorController controller) {
  // Checked before anything is replaced, so a rejected controller leaves the running one
  // untouched.
  if (auto problem = controller.Check()) return Fail(problem->field + ": " + problem->message);
  controller_ = std::move(controller);
  keys_or_calls_ = KeysOrCalls(controller_);
  ResetParameters();
  bound_ = false;
  evaluated_ = false;
  state_ = -1;
  // A default state that is not found gives a negative index, which max turns into the first
  // state.
  if (!controller_.states.empty())
    Enter(std::max(0, controller_.FindState(controller_.defaultState)));
  return Ok();
}

// Finds the field that one curve writes. A failure is logged here, once per binding, and returned
// as an invalid field that ApplyCurves passes over without a word.
Animator::Binding Animator::Bind(const AnimatorState& state, std::size_t index) const {
  const AnimationCurve& curve = state.clip.curves[index];
  std::string problem;
  Binding binding;
  if (GameObject* target = gameObject().Find(curve.path)) {
    const ComponentRegistry& registry = runtime().registry();
    for (const auto& c : target->Components()) {
      // The first component of the named type is the target; further ones of that type are not
      // keyed.
      if (registry.NameOf(*c) != curve.component) continue;
      auto field = FindAnimatedField(*c, curve.component, curve.field, curve.channel);
      if (field)
        binding.field = *field;
      else
        problem = field.message();
      // Set even when the field was not found, so that the test after the loop does not overwrite
      // the field's own error message.
      binding.owner = Ref<Component>(c);
      break;
    }
    if (!binding.owner) problem = "no " + curve.component + " component";
  } else {
    problem = "no object";
  }
  if (!binding.field.Valid())
    Log::Error("Animator on " + gameObject().Path() + ": state \"" + state.name +
               "\", curve on \"" + curve.path + "\" " + curve.component + "." + curve.field + ": " +
               problem);
  return binding;
}

// Failed bindings are stored as well, so bindings_[s][c] stays in line with curve c of state s.
void Animator::Rebind() {
  bindings_.assign(controller_.states.size(), {});
  for (std::size_t s = 0; s < controller_.states.size(); ++s)
    for (std::size_t c = 0; c < controller_.states[s].clip.curves.size(); ++c)
      bindings_[s].push_back(Bind(controller_.states[s], c));
  bound_ = true;
}

void Animator::VisitFields(FieldVisitor& v) {
  v.Field("updateMode", updateMode);
  v.Field("speed", speed);
  controller_.VisitFields(v);
  if (!v.Reading()) return;
  if (auto problem = controller_.Check()) {
    v.PushPath(problem->field);
    v.Fail(problem->message);
  }
  // What is derived from the controller must follow the newly read one; the curves are bound again
  // at the next Advance.
  keys_or_calls_ = KeysOrCalls(controller_);
  ResetParameters();
  bound_ = false;
}

// ---- the pass ----

void Animator::OnEnable() {
  bound_ = false;  // what lies below may have changed while disabled
  // Lets the next Advance run even with zero seconds, so the default state's pose is applied while
  // game time stands still.
  evaluated_ = false;
  state_ = -1;
  if (!controller_.states.empty())
    Enter(std::max(0, controller_.FindState(controller_.defaultState)));
}

// Worked out when a controller is set or read, which spares LateUpdate a scan of the states each
// frame.
bool Animator::KeysOrCalls(const AnimatorController& controller) {
  return std::any_of(controller.states.begin(), controller.states.end(), [](const auto& state) {
    return !state.clip.curves.empty() || !state.clip.events.empty();
  });
}

bool Animator::HasEffect() const {
  return keys_or_calls_ || IKPass.HasSubscribers();
}

void Animator::LateUpdate() {
  // An animator with no curves, events or IK subscribers skips the whole pass when the runtime is
  // not presented, so its transitions and state time stand still as well.
  if (!runtime().Presented() && !HasEffect()) return;
  const double frame = updateMode == AnimatorUpdateMode::UnscaledTime ? time().UnscaledDeltaTime()
                                                                      : time().DeltaTime();
  // Negative speed counts as 0: clips do not run backwards, and CollectDueEvents relies on time
  // not decreasing.
  Advance(frame * std::max(0.0f, speed));
}

void Animator::Advance(double seconds) {
  if (!bound_) Rebind();
  // With no time passing, a pose already applied is left alone and no transition is taken. The
  // first pass after a reset still goes through.
  if (seconds <= 0 && evaluated_) return;
  evaluated_ = true;
  TakeTransition();
  if (state_ >= 0) {
    const AnimatorState& state = controller_.states[state_];
    const double before = state_time_;
    state_time_ += seconds * std::max(0.0f, state.speed);
    // Read and cleared before the events fire, because a handler that enters a state sets the flag
    // again for that state's own first pass.
    const bool fresh = fresh_;
    fresh_ = false;
    CollectDueEvents(state.clip, before, state_time_, fresh);
    FireDueEvents(state.clip);  // may switch states or controllers: `state` is not used after
    // A handler may have disabled this animator; its curves and IK must then not be applied.
    if (!IsActiveAndEnabled()) return;
  }
  ApplyCurves();
  // The weights are reset ahead of the raise, so IK handlers have to set them again in each pass.
  ik_.ResetWeights();
  ik_pass_.Raise(0);
}

bool Animator::TakeTransition() {
  // Transitions from any state come first, then the current state's, each in data order.
  for (bool fromAny : {true, false}) {
    for (const AnimatorTransition& t : controller_.transitions) {
      // A negative fromIndex stands for any state. The first round takes those transitions alone,
      // the second those that leave the current state.
      if (fromAny ? t.fromIndex >= 0 : (state_ < 0 || t.fromIndex != state_)) continue;
      if (fromAny && t.toIndex == state_ && !t.canTransitionToSelf) continue;
      // Without a current state there is no time to compare, so a transition with an exit time
      // cannot be taken.
      if (t.hasExitTime && (state_ < 0 || NormalizedTime() < t.exitTime)) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up by the transition that is taken; one that failed a test above leaves
      // them set for others.
      Consume(t);
      Enter(t.toIndex);
      return true;
    }
  }
  return false;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // An empty list holds, so a transition without conditions depends on its source and exit time
  // alone.
  return std::all_of(t.conditions.begin(), t.conditions.end(),
                     [&](const AnimatorCondition& c) { return ConditionHolds(c); });
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
  using Test = AnimatorCondition::Test;
  const ParameterValue& value = values_[c.parameterIndex];
  const AnimatorParameterType type = controller_.parameters[c.parameterIndex].type;
  // Flags become 1 or 0, so the numeric tests work on them too: a set Bool equals 1 and is greater
  // than 0.
  const double number = type == AnimatorParameterType::Float ? value.number
                        : type == AnimatorParameterType::Int ? value.integer
                                                             : (value.flag ? 1.0 : 0.0);
  switch (c.test) {
    case Test::IsSet:
      return value.flag;
    case Test::Equals:
      return number == c.value;
    case Test::Greater:
      return number > c.value;
    case Test::Less:
      return number < c.value;
  }
  return false;
}

void Animator::Consume(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (controller_.parameters[c.parameterIndex].type == AnimatorParameterType::Trigger)
      values_[c.parameterIndex].flag = false;
}

// Fills due_ with the events passed between two state times. The range leaves out `before`, which
// the previous pass covered, except in a fresh state, where an event at time 0 must still fire.
void Animator::CollectDueEvents(const AnimationClip& clip, double before, double after,
                                bool fresh) {
  due_.clear();
  const double length = clip.length;
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    const double at = clip.events[i].time;
    if (!clip.loop || length <= 0) {
      // Clamping to the length makes an end event fire once. With length and event at 0.5, a step
      // from 0.49 to 0.51 covers 0.49 to 0.5 and fires it; the next covers 0.5 to 0.5 and does
      // not.
      const double from = std::min(before, length), to = std::min(after, length);
      if ((fresh ? at >= from : at > from) && at <= to) due_.push_back({at, i});
      continue;
    }
    // Pass k meets the event at at + k * length; take the passes in (before, after].
    double k = fresh ? 0 : std::max(0.0, std::floor((before - at) / length));
    while (!fresh && at + k * length <= before) ++k;
    // With length 2, an event at 0.5 and a step from 1.9 to 2.6, k starts at 1 and the event is
    // due at 2.5. Passes beyond the cap are dropped, since the next call starts from `after`.
    for (int n = 0; n < kMaxPassesPerFrame && at + k * length <= after; ++n, ++k)
      due_.push_back({at + k * length, i});
  }
  // Stable, so events due at the same moment fire in the order of the clip's data.
  std::stable_sort(due_.begin(), due_.end(),
                   [](const DueEvent& a, const DueEvent& b) { return a.at < b.at; });
}

void Animator::FireDueEvents(const AnimationClip& clip) {
  // A handler that enters a state, even the same one again, changes the count; the remaining
  // events belong to the earlier entry and are dropped.
  const std::uint64_t entries = entries_;
  for (const DueEvent& due : due_) {
    const std::string action = clip.events[due.index].action;  // the handler may replace the clip
    CallAction(action);
    if (entries_ != entries || !IsActiveAndEnabled()) return;
  }
}

void Animator::CallAction(const std::string& action) {
  const auto components = gameObject().Components();  // handlers may add or remove components
  bool offered = false;
  for (const auto& c : components) {
    // The copied list still holds components that an earlier handler destroyed.
    if (c->Destroyed()) continue;
    // A new visitor for each component, so that all those offering the action are called, not just
    // the first.
    ActionVisitor finder(action);
    c->VisitActions(finder);
    if (!finder.Found()) continue;
    offered = true;
    finder.Found()();
  }
  if (!offered)
    Log::Warning("Animator on " + gameObject().Path() + ": no component offers the action \"" +
                 action + "\"");
}

void Animator::ApplyCurves() {
  if (state_ < 0) return;
  const AnimationClip& clip = controller_.states[state_].clip;
  // Read after the events have fired, so a state entered by a handler's Play is posed at its own
  // time 0 in this same pass.
  const float t = static_cast<float>(ClipTime());
  const auto& bindings = bindings_[state_];
  for (std::size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].field.Valid() && bindings[i].owner)
      bindings[i].field.Write(clip.curves[i].Evaluate(t));
}

}  // namespace engine
