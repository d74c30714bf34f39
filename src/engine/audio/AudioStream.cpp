/*
 * Turns each frame's playing sounds into mix entries on one thread and renders them on another.
 * Present fills its own staging array first and takes the lock just for the copy to the pending
 * one. Fill picks that batch up when its serial has moved on, and renders in either case.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

const PcmSamples* AudioStream::SamplesOf(const AudioClip& clip) {
  if (clip.file.empty()) return nullptr;  // a clip record with a length only
  auto it = samples_.find(clip.file);
  if (it == samples_.end()) {
    auto read = ReadWavSamples(clip.file);
    if (!read) Log::Warning("sound \"" + clip.path + "\" is not heard: " + read.message());
    auto samples = read ? std::make_unique<const PcmSamples>(std::move(*read)) : nullptr;
    // A failed read is stored as null, so the file is neither opened nor warned about again.
    it = samples_.emplace(clip.file, std::move(samples)).first;
  }
  return it->second.get();
}

void AudioStream::Present(std::span<const PlayingSound> sounds) {
  std::size_t count = 0;
  for (const PlayingSound& sound : sounds) {
    // Sounds past the fixed array's size are dropped; skipped ones use no slot.
    if (count == staged_.size()) break;
    const PcmSamples* samples = sound.clip ? SamplesOf(*sound.clip) : nullptr;
    if (!samples) continue;
    const float group = sound.mixer ? sound.mixer->GroupGain(sound.outputGroup) : 1.0f;
    staged_[count++] = {sound.source,
                        sound.playCount,
                        samples,
                        sound.time,
                        sound.mute ? 0.0f : sound.volume * group,
                        sound.pitch,
                        sound.loop};
  }
  std::lock_guard lock(handOver_);
  std::copy_n(staged_.begin(), count, pending_.begin());
  pendingCount_ = count;
  ++pendingSerial_;
}

void AudioStream::Fill(std::span<float> stereo) {
  // If Present holds the lock, the previous batch plays on until a later call.
  if (std::unique_lock lock(handOver_, std::try_to_lock); lock && pendingSerial_ != takenSerial_) {
    std::copy_n(pending_.begin(), pendingCount_, taken_.begin());
    const std::size_t count = pendingCount_;
    takenSerial_ = pendingSerial_;
    lock.unlock();
    renderer_.Update(std::span(taken_).first(count));
  }
  renderer_.Render(stereo);
}

}  // namespace engine
