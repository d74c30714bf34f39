// Plays one clip at a time, as a model: it tracks what is playing and where, and the output layer
// turns that into sound. The position advances in real (unscaled) time after the frame's updates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioSource : public Component {
 public:
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays each time the source becomes enabled
  std::shared_ptr<AudioMixer> mixer;
  std::string outputGroup;  // a group of `mixer`; empty for none

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Stops whatever was playing.
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Always within 0..1, however it was set.
  float Volume() const;
  void SetVolume(float volume);

  // Playback speed, which raises or lowers the sound with it: 1 as recorded, 2 an octave up. The
  // position advances by it too. Always within kMinPitch..kMaxPitch; not a number counts as 1.
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3.0f;
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);

  // From the start; without a clip nothing plays.
  void Play();
  // Back to the start, silent.
  void Stop();
  // Keeps the position; UnPause continues from it.
  void Pause();
  void UnPause();
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }

  // Seconds into the clip.
  double Time() const { return position_; }
  void SetTime(double seconds);
  // Counts Play calls, so an output layer notices a restart within one frame.
  std::uint64_t PlayCount() const { return play_count_; }
  // Tells this source apart from others in what the audio output is handed; 0 until enabled.
  std::uint64_t Serial() const { return serial_; }

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class AudioPlayback;
  void Advance(double seconds);

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0;
  std::uint64_t play_count_ = 0;
  std::uint64_t serial_ = 0;
  std::int64_t played_in_frame_ = -1;  // the frame of the last Play: its time was not heard yet
};

}  // namespace engine
