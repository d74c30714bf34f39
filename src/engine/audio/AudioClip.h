// A sound as the runtime models it: its length, and where the output layer finds its samples.
// Loaded by resource path from Resources/<path>.json {"type": "AudioClip", "length": 2.5} (a clip
// with a length and no sound), or else from the header of Resources/<path>.wav, which is checked
// whole so that a broken file fails here, naming it. The game's own clips are written by
// tools/gen_sounds.py into Resources/Audio/ (tools/README.md lists them).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Fields.h"
#include "engine/Result.h"

namespace engine {

struct AudioClip {
  static constexpr std::string_view kRecordType = "AudioClip";

  std::string name;            // the last part of the resource path
  std::string path;            // the resource path it was loaded from; empty when made in code
  double length = 0;           // seconds
  int channels = 0;            // 0 when not known
  int frequency = 0;           // samples per second; 0 when not known
  std::filesystem::path file;  // the sample file, when there is one

  void VisitFields(FieldVisitor& v) {
    v.Field("length", length);
    v.Field("channels", channels);
    v.Field("frequency", frequency);
  }
};

// The clip a RIFF/WAVE file of 16-bit PCM describes (WavFile.h); an error naming the file and the
// fault otherwise.
Result<AudioClip> ReadWavHeader(const std::filesystem::path& file);

// A resource path, loaded once per runtime (AudioLibrary); null clears; a missing clip is a load
// error.
void ReadValue(const Json& j, std::shared_ptr<AudioClip>& v, FieldVisitor& ctx);
Json WriteValue(const std::shared_ptr<AudioClip>& v);

}  // namespace engine
