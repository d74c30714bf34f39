// Inverse-kinematics goals as a model: what the pose callbacks asked for this frame (no skeleton
// is solved). Weights are 0..1 and go back to 0 before every pass, so each pass states its goals.
#pragma once

#include <array>
#include <cstddef>

#include "engine/EnumNames.h"
#include "engine/Math.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

template <>
struct EnumNames<AvatarIKGoal> {
  using E = AvatarIKGoal;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
      {"LeftFoot", E::LeftFoot},
      {"RightFoot", E::RightFoot},
      {"LeftHand", E::LeftHand},
      {"RightHand", E::RightHand},
  }};
};

struct IKGoal {
  Vec3 position;
  Quat rotation;
  float positionWeight = 0;
  float rotationWeight = 0;
};

struct LookAt {
  Vec3 position;
  float weight = 0;
  float bodyWeight = 0;
  float headWeight = 1;
  float eyesWeight = 0;
  float clampWeight = 0.5f;
};

class AnimatorIK {
 public:
  IKGoal& Goal(AvatarIKGoal goal) { return goals_[Index(goal)]; }
  const IKGoal& Goal(AvatarIKGoal goal) const { return goals_[Index(goal)]; }
  LookAt& Look() { return look_; }
  const LookAt& Look() const { return look_; }

  void ResetWeights() {
    for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0;
    look_.weight = 0;
  }

 private:
  static std::size_t Index(AvatarIKGoal goal) {
    auto i = static_cast<std::size_t>(goal);
    return i < 4 ? i : 0;
  }
  std::array<IKGoal, 4> goals_{};
  LookAt look_;
};

}  // namespace engine
