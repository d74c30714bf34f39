/*
 * Matches the sounds of each frame to a fixed set of voices, then resamples, ramps and sums those
 * voices into the output. Update decides which voices start, follow or fade, and Render moves them
 * along and retires the finished ones. Both change the same voices without a lock, so they must
 * not run at the same time.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr float kRampStep = 1.0f / AudioRenderer::kRampFrames;

// Moves at most 1/256 per output frame, so 0 to 0.5 takes 128 frames. Landing exactly on the
// target prevents overshoot and lets RenderVoice compare a faded gain with 0.
float RampTowards(float gain, float target) {
  const float diff = target - gain;
  if (std::fabs(diff) <= kRampStep) return target;
  return gain + (diff > 0 ? kRampStep : -kRampStep);
}

}  // namespace

// Ended voices match too, or a clip that ran out here while the model still plays it would start
// again. Leaving voices do not, so a replacement with the same numbers can play beside them.
AudioRenderer::Voice* AudioRenderer::Find(const MixSound& sound) {
  for (Voice& v : voices_)
    if ((v.state == State::Playing || v.state == State::Ended) && v.source == sound.source &&
        v.playCount == sound.playCount)
      return &v;
  return nullptr;
}

void AudioRenderer::Start(const MixSound& sound, double seconds) {
  auto slot = std::find_if(voices_.begin(), voices_.end(),
                           [](const Voice& v) { return v.state == State::Free; });
  if (slot == voices_.end()) {
    // Every slot busy: the quietest fading voice gives way.
    slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      // Voices that are not fading count as 2, above the normal gains of 0 to 1, so a fading one
      // wins if there is any.
      return (a.state == State::Leaving ? a.gain : 2.0f) <
             (b.state == State::Leaving ? b.gain : 2.0f);
    });
    // Nothing is fading, so the sound gets no voice now; Update tries again if it is handed in
    // next time.
    if (slot->state != State::Leaving) return;
  }
  const auto frames = static_cast<double>(sound.samples->Frames());
  double position = std::max(0.0, seconds) * sound.samples->frequency;
  // Five seconds into a two-second clip, a loop starts at second 1, while a one-shot starts at its
  // end and becomes Ended on the next render.
  if (position >= frames) position = sound.loop ? std::fmod(position, frames) : frames;
  *slot = Voice{State::Playing, sound.source, sound.playCount, sound.samples, position,
                0.0f,           sound.gain,   sound.pitch,     sound.loop,    true};
}

bool AudioRenderer::FarFromModel(const Voice& voice, const MixSound& sound) const {
  const double length = static_cast<double>(voice.samples->Frames()) / voice.samples->frequency;
  const double heard = voice.position / voice.samples->frequency;
  double apart = std::fabs(heard - sound.time);
  // In a 10 s loop, 9.9 and 0.1 are 9.8 apart one way but 0.2 the other, so the voice is not far
  // off.
  if (voice.loop) apart = std::min(apart, length - apart);  // either side of the loop point
  return apart > kDriftLimit;
}

void AudioRenderer::Update(std::span<const MixSound> sounds) {
  for (Voice& v : voices_) v.seen = false;
  for (const MixSound& sound : sounds.first(std::min(sounds.size(), kMaxSounds))) {
    if (!sound.samples || sound.samples->Frames() == 0) continue;
    Voice* voice = Find(sound);
    if (!voice) {
      Start(sound, sound.time < kStartSlack ? 0 : sound.time);
      continue;
    }
    voice->seen = true;
    voice->target = sound.gain;
    voice->pitch = sound.pitch;
    voice->loop = sound.loop;
    if (voice->state == State::Playing && FarFromModel(*voice, sound)) {
      voice->state = State::Leaving;  // fades out while the voice at the model's place fades in
      voice->target = 0;
      Start(sound, sound.time);
    }
  }
  // Voices just made by Start have seen set already, so this sweep passes over them.
  for (Voice& v : voices_) {
    if (v.seen) continue;
    if (v.state == State::Playing) {
      v.state = State::Leaving;
      v.target = 0;
    } else if (v.state == State::Ended) {
      // An ended voice holds its slot until its sound is no longer handed in.
      v.state = State::Free;
    }
  }
}

void AudioRenderer::RenderVoice(Voice& v, std::span<float> stereo) const {
  const PcmSamples& pcm = *v.samples;
  const std::size_t frames = pcm.Frames();
  const std::size_t right = pcm.channels > 1 ? 1 : 0;  // mono plays on both sides
  // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output steps by 0.5, or by 1 at
  // pitch 2.
  const double step = static_cast<double>(pcm.frequency) / rate_ * v.pitch;
  for (std::size_t out = 0; out + 1 < stereo.size(); out += 2) {
    if (v.position >= static_cast<double>(frames)) {
      if (!v.loop) {
        v.state = v.state == State::Leaving ? State::Free : State::Ended;
        return;
      }
      // Keeps the fraction, so position 1000.3 in a 1000-frame loop goes on at 0.3.
      v.position = std::fmod(v.position, static_cast<double>(frames));
    }
    const auto i0 = static_cast<std::size_t>(v.position);
    const auto frac = static_cast<float>(v.position - static_cast<double>(i0));
    // Past the last frame a loop reads its first one, anything else silence.
    const bool hasNext = i0 + 1 < frames || v.loop;
    // Falls back to frame 0 even without a loop, which keeps the pointer below inside the data.
    const std::size_t i1 = i0 + 1 < frames ? i0 + 1 : 0;
    const std::int16_t* a = &pcm.data[i0 * pcm.channels];
    const std::int16_t* b = &pcm.data[i1 * pcm.channels];
    const float left0 = a[0], right0 = a[right];
    const float left1 = hasNext ? b[0] : 0.0f, right1 = hasNext ? b[right] : 0.0f;
    v.gain = RampTowards(v.gain, v.target);
    const float scale = v.gain * kSampleScale;
    stereo[out] += (left0 + (left1 - left0) * frac) * scale;
    stereo[out + 1] += (right0 + (right1 - right0) * frac) * scale;
    v.position += step;
    if (v.state == State::Leaving && v.gain == 0) {
      v.state = State::Free;
      return;
    }
  }
}

void AudioRenderer::Render(std::span<float> stereo) {
  std::fill(stereo.begin(), stereo.end(), 0.0f);
  for (Voice& v : voices_)
    if (v.state == State::Playing || v.state == State::Leaving) RenderVoice(v, stereo);
  // Voices add up: two at 0.8 make 1.6, which is cut to 1.
  for (float& s : stereo) s = std::clamp(s, -1.0f, 1.0f);
}

std::size_t AudioRenderer::SoundingVoices() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.state == State::Playing || v.state == State::Leaving;
  }));
}

}  // namespace engine
