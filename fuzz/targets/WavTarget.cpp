// The WAVE reader the game's sounds go through: a header that reads promises samples that are
// all there, and the samples read agree with it.
#include "FuzzTarget.h"
#include "engine/audio/WavFile.h"

namespace chainline_fuzz {

void Wav(std::string_view input) {
  EmptyScratch();
  const std::filesystem::path file = Scratch() / "fuzz.wav";
  WriteBytes(file, input);
  auto info = engine::ReadWavInfo(file);
  auto samples = engine::ReadWavSamples(file);
  Check(info.ok() == samples.ok(), "wav", "header and samples agree on a readable file");
  if (!info) return;
  Check(info->channels == 1 || info->channels == 2, "wav", "one or two channels");
  Check(info->frequency > 0, "wav", "a positive frequency");
  Check(info->dataOffset + info->frames * info->channels * 2 <= input.size(), "wav",
        "the samples lie inside the file");
  Check(samples->channels == info->channels && samples->frequency == info->frequency &&
            samples->Frames() == info->frames,
        "wav", "the samples are the ones the header describes");
}

}  // namespace chainline_fuzz
