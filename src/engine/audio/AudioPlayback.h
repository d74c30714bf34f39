// The enabled audio sources of one runtime, handed to the audio output (a service) once per frame
// in the present phase, after every source advanced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Connection.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class AudioSource;
class Runtime;

class AudioPlayback : public SingleInstance<AudioPlayback> {
 public:
  AudioPlayback() = default;
  ~AudioPlayback();
  AudioPlayback(const AudioPlayback&) = delete;
  AudioPlayback& operator=(const AudioPlayback&) = delete;

  void Join(AudioSource& source);
  void Leave(AudioSource& source);
  std::size_t SourceCount() const { return sources_.size(); }
  // The enabled sources, in the order they were enabled (a freed one reads as empty until the
  // next hand-over drops it).
  const std::vector<Ref<AudioSource>>& Sources() const { return sources_; }

 private:
  friend class SingleInstance<AudioPlayback>;
  void OnInstanceCreated();  // hooks the hand-over into the runtime
  void Present();

  Runtime* runtime_ = nullptr;
  Connection hook_;
  std::uint64_t last_serial_ = 0;
  // Weak: a source freed without being disabled (an abandoned scene) reads as gone.
  std::vector<Ref<AudioSource>> sources_;
  std::vector<PlayingSound> sounds_;  // kept between frames, so presenting allocates nothing
};

}  // namespace engine
