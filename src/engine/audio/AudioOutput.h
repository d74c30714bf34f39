// Where the audio model's state goes once per frame: every playing source, with its clip, place,
// volume and routing. The window layer's output turns that into sound; headless, nothing is heard.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine {

class Runtime;
struct AudioClip;
class AudioMixer;

// One playing source as the output sees it; pointers and views are valid during the call only.
struct PlayingSound {
  std::uint64_t source = 0;  // the same number for one source across frames
  const AudioClip* clip = nullptr;
  double time = 0;  // seconds into the clip
  float volume = 1;
  bool loop = false;
  bool mute = false;
  std::uint64_t playCount = 0;  // changes when the source restarts its clip
  const AudioMixer* mixer = nullptr;
  std::string_view outputGroup;
  float pitch = 1;  // playback speed: 2 plays twice as fast, an octave up
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Once per frame, after the sources advanced; `sounds` is empty when nothing plays.
  virtual void Present(std::span<const PlayingSound> sounds) = 0;

  // Without one given at start: the silent output.
  static std::unique_ptr<AudioOutput> CreateDefault(Runtime& runtime);
};

// The headless output: plays nothing, and remembers only how much it was handed.
class SilentAudioOutput final : public AudioOutput {
 public:
  void Present(std::span<const PlayingSound> sounds) override {
    ++frames_;
    last_count_ = sounds.size();
  }
  std::int64_t Frames() const { return frames_; }
  std::size_t LastSoundCount() const { return last_count_; }

 private:
  std::int64_t frames_ = 0;
  std::size_t last_count_ = 0;
};

inline std::unique_ptr<AudioOutput> AudioOutput::CreateDefault(Runtime&) {
  return std::make_unique<SilentAudioOutput>();
}

}  // namespace engine
