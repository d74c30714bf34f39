// Plays the states of an AnimatorController on its object: parameters drive transitions, the
// current state's clip keys component fields and calls actions at its events, and after each
// evaluation the IKPass event lets pose components set inverse-kinematics goals. Advances after
// the frame's updates by the scaled frame time ("updateMode": "UnscaledTime": real time); while
// that time does not move (time scale 0), nothing happens at all. Transitions are instant.
// In a runtime that is not presented, an animator whose clips key no field and call no action,
// with no IKPass handler, has no effect on anything: it is not advanced at all (its state and
// time then stay as they were entered).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/animation/AnimatedField.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorIK.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

template <>
struct EnumNames<AnimatorUpdateMode> {
  static constexpr std::array<std::pair<std::string_view, AnimatorUpdateMode>, 2> members{{
      {"Normal", AnimatorUpdateMode::Normal},
      {"UnscaledTime", AnimatorUpdateMode::UnscaledTime},
  }};
};

class Animator : public Component {
 public:
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;  // multiplies every state's speed; negative counts as 0
 private:
  Event<int> ik_pass_;

 public:
  // Raised with the layer index (always 0) after each evaluation.
  Sink<int> IKPass{ik_pass_};

  // ---- parameters; a name the controller lacks, or of another type, warns and is ignored ----
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  // Stays set until a transition consumes it; setting it again before that changes nothing.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // also tells whether a trigger is set
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // ---- states ----
  // Enters the state now, from its start; false for an unknown name.
  bool Play(std::string_view state);
  // Empty when the controller has no states.
  std::string_view CurrentState() const;
  bool IsInState(std::string_view state) const { return CurrentState() == state; }
  // Seconds played in the current state (not wrapped for looping clips).
  double StateTime() const { return state_time_; }
  // StateTime over the clip's length: 1 at the end of the first pass.
  double NormalizedTime() const;

  // ---- inverse kinematics, for IKPass handlers ----
  void SetIKPosition(AvatarIKGoal goal, Vec3 position) { ik_.Goal(goal).position = position; }
  void SetIKRotation(AvatarIKGoal goal, Quat rotation) { ik_.Goal(goal).rotation = rotation; }
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetLookAtPosition(Vec3 position) { ik_.Look().position = position; }
  void SetLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0,
                       float clamp = 0.5f);
  const IKGoal& GetIKGoal(AvatarIKGoal goal) const { return ik_.Goal(goal); }
  const LookAt& GetLookAt() const { return ik_.Look(); }

  // ---- set-up ----
  const AnimatorController& Controller() const { return controller_; }
  // Replaces the controller (parameters back to their defaults, default state entered); an error
  // naming the field, and nothing changed, when it does not check out.
  Status SetController(AnimatorController controller);
  // Finds the curves' targets again, after objects or components below were added or replaced.
  void Rebind();

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct ParameterValue {
    float number = 0;   // Float
    int integer = 0;    // Int
    bool flag = false;  // Bool and Trigger
  };
  struct Binding {
    Ref<Component> owner;
    AnimatedField field;
  };
  struct DueEvent {
    double at;
    std::size_t index;
  };

  void Advance(double seconds);
  bool HasEffect() const;
  static bool KeysOrCalls(const AnimatorController& controller);
  void Enter(int state);
  bool TakeTransition();
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ConditionHolds(const AnimatorCondition& c) const;
  void Consume(const AnimatorTransition& t);
  void CollectDueEvents(const AnimationClip& clip, double before, double after, bool fresh);
  void FireDueEvents(const AnimationClip& clip);
  void CallAction(const std::string& action);
  Binding Bind(const AnimatorState& state, std::size_t curve) const;
  void ApplyCurves();
  double ClipTime() const;
  ParameterValue* Parameter(std::string_view name, AnimatorParameterType type);
  const ParameterValue* Parameter(std::string_view name, AnimatorParameterType type) const;
  void ResetParameters();

  AnimatorController controller_;
  std::vector<ParameterValue> values_;  // parallel to controller_.parameters
  // Per state, per curve: where the curve writes (invalid when the target is missing).
  std::vector<std::vector<Binding>> bindings_;
  bool bound_ = false;
  bool keys_or_calls_ = false;  // some state's clip keys a field or calls an action
  int state_ = -1;
  double state_time_ = 0;
  bool fresh_ = false;         // the state was just entered: events at its start are still due
  bool evaluated_ = false;     // evaluated at least once since enabled
  std::uint64_t entries_ = 0;  // counts state entries, so event handlers that switch are noticed
  std::vector<DueEvent> due_;
  AnimatorIK ik_;
};

}  // namespace engine
