// The skilled scripted finger: it knows where each moving obstacle will be (its pattern and
// phase), rides the player's rider forward in its head, and lifts only when riding on would hit
// something and only for as long as the obstacle needs to clear the way.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/Geometry.h"

namespace engine {
class CapsuleCollider;
class Collider;
class Runtime;
}  // namespace engine

namespace kits::spline {
class SplinePath;
}

namespace TorvelInteractive::Varn::GamePlay {

class ObstacleMotionController;
class PathFollower;

class ExpertPolicy {
 public:
  // True to keep the finger on the screen this frame.
  bool Decide(const PathFollower& rider, engine::Runtime& runtime);

 private:
  // A solid obstacle collider and what moves it; `minX`..`maxX` hold it over its whole motion.
  struct Obstacle {
    engine::Ref<engine::Collider> collider;
    engine::Ref<ObstacleMotionController> mover;
    engine::physics::Pose offset;  // the collider's object in the mover's frame
    float minX = 0;
    float maxX = 0;
  };
  // The rider as it rides on in the head: distance, speed, and whether it is moving.
  struct Ride {
    double s = 0;
    float speed = 0;
    bool moving = false;
  };
  // Hold until `liftAt` seconds from now, stand still from the stop until `restartAt`.
  struct Plan {
    double liftAt = 1e9;
    double restartAt = 1e9;
  };

  void Survey(const PathFollower& rider, engine::Runtime& runtime);
  const std::vector<const Obstacle*>& Ahead(float x, float reach);
  bool Safe(const PathFollower& rider, Ride ride, const Plan& plan,
            const std::vector<const Obstacle*>& near) const;
  bool HitsAt(const PathFollower& rider, double s, const engine::Vec3& point, double t,
              const std::vector<const Obstacle*>& near) const;
  bool RestartFound(const PathFollower& rider, const Ride& ride, double liftAt,
                    const std::vector<const Obstacle*>& near);
  engine::physics::Pose ObstaclePoseIn(const Obstacle& o, double seconds) const;
  void FollowBoost(const PathFollower& rider, double now);

  engine::Ref<kits::spline::SplinePath> surveyed_;
  engine::Ref<engine::CapsuleCollider> capsule_;
  std::vector<Obstacle> obstacles_;  // by minX
  std::vector<float> boostPads_;     // x of the pads on the rider's lane
  std::vector<const Obstacle*> near_;
  double boostEndsAt_ = -1;
  bool boosting_ = false;
  int lastWaitSteps_ = -1;
};

}  // namespace TorvelInteractive::Varn::GamePlay
