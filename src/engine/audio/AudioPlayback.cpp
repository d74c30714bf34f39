/*
 * Hands the playing sources to the runtime's AudioOutput in each Present phase. Join and Leave
 * maintain the list; Present walks it and drops sources that no longer exist.
 */
#include "engine/audio/AudioPlayback.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"

namespace engine {

AudioPlayback::~AudioPlayback() = default;

void AudioPlayback::OnInstanceCreated() {
  runtime_ = &OwnerRuntime();
  hook_ = runtime_->hooks().Add(FrameHooks::Phase::Present, [this] { Present(); });
}

void AudioPlayback::Join(AudioSource& source) {
  // 0 means no number yet; a source that joins again keeps its own.
  if (source.serial_ == 0) source.serial_ = ++last_serial_;
  sources_.emplace_back(source);
}

void AudioPlayback::Leave(AudioSource& source) {
  auto it = std::find_if(sources_.begin(), sources_.end(),
                         [&](const Ref<AudioSource>& s) { return s.Get() == &source; });
  if (it != sources_.end()) sources_.erase(it);
}

void AudioPlayback::Present() {
  sounds_.clear();
  bool gone = false;
  for (const auto& ref : sources_) {
    const AudioSource* s = ref.Get();
    gone = gone || !s;
    if (!s || !s->IsPlaying()) continue;
    sounds_.push_back({s->Serial(), s->Clip().get(), s->Time(), s->Volume(), s->loop, s->mute,
                       s->PlayCount(), s->mixer.get(), s->outputGroup, s->Pitch()});
  }
  // Erasing inside the loop would invalidate its iterators.
  if (gone) std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  // Called even with no sounds, so the output learns that playback stopped.
  runtime_->services().Get<AudioOutput>().Present(sounds_);
}

}  // namespace engine
