// Mixes the playing sounds into one stream of stereo float frames (left, right; -1..1) for an
// audio device. Each voice keeps its own position between the frames the sounds are handed in, so
// what is heard runs on smoothly while the model moves in frame steps. Starts, stops and volume
// changes ramp over a few milliseconds, so nothing clicks; loops wrap sample-exactly. No
// allocation and no locks: a device's callback runs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WavFile.h"

namespace engine {

// One playing source, resolved on the main thread for the renderer.
struct MixSound {
  std::uint64_t source = 0;
  std::uint64_t playCount = 0;          // a change restarts the sound
  const PcmSamples* samples = nullptr;  // must stay alive while the renderer may read it
  double time = 0;                      // seconds into the clip, as the model has it
  float gain = 1;   // amplitude factor: the source's volume times its group's gain; 0 when muted
  float pitch = 1;  // playback speed
  bool loop = false;
};

class AudioRenderer {
 public:
  static constexpr std::size_t kMaxSounds = 32;  // handed in per frame; further ones are not heard
  static constexpr int kRampFrames = 256;        // about 6 ms at 44.1 kHz
  // A sound first handed in this far into its clip starts from the beginning: it began during
  // the frame that was just run, and its first moments would be lost otherwise.
  static constexpr double kStartSlack = 0.1;
  // A voice this far (seconds) from the model's position follows it (a seek, a long stall).
  static constexpr double kDriftLimit = 0.5;

  explicit AudioRenderer(int outputRate) : rate_(outputRate) {}

  // The sounds of the latest frame: new ones start, known ones take the new gain, pitch and loop
  // setting, and voices no longer handed in fade out.
  void Update(std::span<const MixSound> sounds);
  // Writes stereo.size() / 2 frames, advancing every voice.
  void Render(std::span<float> stereo);
  // Voices still heard, fading ones included.
  std::size_t SoundingVoices() const;

 private:
  enum class State { Free, Playing, Ended, Leaving };
  struct Voice {
    State state = State::Free;
    std::uint64_t source = 0;
    std::uint64_t playCount = 0;
    const PcmSamples* samples = nullptr;
    double position = 0;  // frames into the clip
    float gain = 0;
    float target = 0;
    float pitch = 1;
    bool loop = false;
    bool seen = false;
  };

  Voice* Find(const MixSound& sound);
  void Start(const MixSound& sound, double seconds);
  bool FarFromModel(const Voice& voice, const MixSound& sound) const;
  void RenderVoice(Voice& voice, std::span<float> stereo) const;

  int rate_;
  // Room for every sound of a frame and as many fading out behind them.
  std::array<Voice, 2 * kMaxSounds> voices_{};
};

}  // namespace engine
