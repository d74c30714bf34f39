/*
 * Tracks what one source plays and how far into its clip it is, without making any sound itself.
 * Play, Stop, Pause and SetTime only change that state; LateUpdate moves the position on through
 * Advance, which wraps a looping clip and stops any other at its end. OnEnable joins the source to
 * AudioPlayback, and OnDisable stops it and takes it out again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/audio/AudioPlayback.h"

namespace engine {

namespace {
float ClampVolume(float volume) {
  return std::isnan(volume) ? 0.0f : Clamp01(volume);
}
float ClampPitch(float pitch) {
  return std::isnan(pitch) ? 1.0f
                           : std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
}
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

float AudioSource::Volume() const {
  return ClampVolume(volume_);
}
void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = ClampPitch(pitch);
}

void AudioSource::Play() {
  position_ = 0;
  paused_ = false;
  playing_ = clip_ != nullptr;
  if (!playing_) return;
  ++play_count_;
  // LateUpdate skips the frame stored here, so the frame in which Play ran does not count as time
  // heard. A detached source stores -1, having no frame to ask for.
  played_in_frame_ = Attached() ? time().FrameCount() : -1;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::SetTime(double seconds) {
  const double length = clip_ ? clip_->length : 0;
  position_ = std::isnan(seconds) || seconds < 0 ? 0 : std::min(seconds, length);
}

void AudioSource::OnEnable() {
  AudioPlayback::Instance().Join(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioPlayback::Instance().Leave(*this);
}

void AudioSource::LateUpdate() {
  if (time().FrameCount() == played_in_frame_) return;
  Advance(time().UnscaledDeltaTime());
}

void AudioSource::Advance(double seconds) {
  if (!IsPlaying() || !clip_) return;
  const double length = clip_->length;
  position_ += seconds * pitch_;
  if (position_ < length) return;
  if (loop && length > 0) {
    // Keeps the overshoot: with length 2, a step from 1.9 to 2.2 goes on at 0.2.
    position_ = std::fmod(position_, length);
  } else if (!loop) {
    Stop();
  } else {
    position_ = 0;  // a looping clip without length plays on at its start
  }
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip_);
  v.Field("volume", volume_);
  v.Field("pitch", pitch_);
  v.Field("loop", loop);
  v.Field("mute", mute);
  v.Field("playOnAwake", playOnAwake);
  v.Field("mixer", mixer);
  v.Field("outputGroup", outputGroup);
  // A read writes the raw members, past the setters, so their limits are applied again here.
  if (!v.Reading()) return;
  volume_ = ClampVolume(volume_);
  pitch_ = ClampPitch(pitch_);
  if (!outputGroup.empty() && mixer && !mixer->HasGroup(outputGroup)) {
    v.PushPath("outputGroup");
    v.Fail("mixer \"" + mixer->Path() + "\" has no group \"" + outputGroup + "\"");
  }
}

}  // namespace engine
