/*
 * Runs a playback clock that Update advances by the frame's delta time and that ends a non-looping
 * effect at its duration.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/Fields.h"
#include "engine/Time.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  // Restarts count too, so a Play during playback shows here although playing_ stays true.
  ++plays_;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::OnEnable() {
  RenderWorld::Instance().particles_.Join(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  RenderWorld::Instance().particles_.Leave(*this);
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += static_cast<float>(time().DeltaTime());
  // time_ keeps its last value, say 1.02 for a duration of 1, until the next Play.
  if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace engine
