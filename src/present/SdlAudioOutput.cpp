/*
 * Opens an SDL device whose callback pulls stereo samples from stream_, while Present puts the
 * current sounds into that same stream. SDL runs the callback on its own thread, so the two can
 * overlap.
 */
#include "present/SdlAudioOutput.h"

#include <SDL.h>

#include <string>

namespace present {

engine::Result<std::unique_ptr<SdlAudioOutput>> SdlAudioOutput::Open() {
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return engine::Fail(std::string("audio: SDL cannot start: ") + SDL_GetError());
  // Set only after SDL has started, so the destructor undoes just what succeeded.
  output->audio_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  wanted.callback = &SdlAudioOutput::Mix;
  // The callback keeps this raw pointer, so the object must stay at its heap address until the
  // device is closed.
  wanted.userdata = output.get();
  SDL_AudioSpec obtained{};
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (output->device_ == 0)
    return engine::Fail(std::string("audio: no device opens: ") + SDL_GetError());
  // SDL opens devices paused; callbacks begin here.
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // returns once the callback is done
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Present(std::span<const engine::PlayingSound> sounds) {
  stream_.Present(sounds);
}

void SdlAudioOutput::Mix(void* self, std::uint8_t* bytes, int length) {
  auto& output = *static_cast<SdlAudioOutput*>(self);
  // The device buffer is float stereo, as asked for (no format changes were allowed).
  std::span<float> stereo(reinterpret_cast<float*>(bytes),
                          static_cast<std::size_t>(length) / sizeof(float));
  output.stream_.Fill(stereo);
  // Two floats make a frame: 8192 bytes are 2048 floats, counted as 1024.
  output.mixed_.fetch_add(stereo.size() / 2, std::memory_order_relaxed);
}

}  // namespace present
