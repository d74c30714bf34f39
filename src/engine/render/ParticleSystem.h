// A particle effect as the game sees it: played, stopped, asked whether it is playing. A played
// effect runs for its duration (or until stopped when looping); the window layer draws it.
#pragma once

#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1;  // seconds of game time
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds since the last Play.
  float Time() const { return time_; }
  int PlayCount() const { return plays_; }

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  int plays_ = 0;
};

}  // namespace engine
