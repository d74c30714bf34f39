// The headless decoding: the container is read for its length and its first picture is decoded
// once, so a file counts as playable exactly when it would play in the window; after that a
// video's time runs exactly with the clock and costs nothing per frame.
#include <string>
#include <utility>

#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoDecoding.h"

namespace engine {

namespace {

class LengthOnlyStream final : public VideoStream {
 public:
  explicit LengthOnlyStream(const std::filesystem::path& file) {
    video::Picture first;
    auto decoder = video::OpenWithFirstPicture(file, first);
    if (!decoder) {
      error_ = decoder.message();
      return;
    }
    length_ = decoder->Length();
  }
  State Poll() override { return error_.empty() ? State::Ready : State::Failed; }
  const std::string& Error() const override { return error_; }
  double Length() const override { return length_; }
  bool ShowFrameAt(double, Texture&) override { return false; }
  bool DrawsPictures() const override { return false; }
  void Rewind() override {}

 private:
  std::string error_;
  double length_ = 0;
};

class LengthOnlyVideoDecoding final : public VideoDecoding {
 public:
  std::unique_ptr<VideoStream> Open(const std::filesystem::path& file) override {
    return std::make_unique<LengthOnlyStream>(file);
  }
};

}  // namespace

std::unique_ptr<VideoDecoding> MakeLengthOnlyVideoDecoding() {
  return std::make_unique<LengthOnlyVideoDecoding>();
}

Status CheckVideoFile(const std::filesystem::path& file) {
  video::Picture first;
  auto decoder = video::OpenWithFirstPicture(file, first);
  if (!decoder) return decoder.error();
  return Ok();
}

std::unique_ptr<VideoDecoding> VideoDecoding::CreateDefault(Runtime&) {
  return MakeLengthOnlyVideoDecoding();
}

}  // namespace engine
