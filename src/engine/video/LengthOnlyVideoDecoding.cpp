// The headless decoding: the container is read for its length and nothing else, so a video's
// time runs exactly with the clock and costs nothing per frame.
#include <string>
#include <utility>

#include "engine/video/MediaFile.h"
#include "engine/video/VideoDecoding.h"

namespace engine {

namespace {

class LengthOnlyStream final : public VideoStream {
 public:
  explicit LengthOnlyStream(const std::filesystem::path& file) {
    auto media = video::OpenMediaFile(file);
    if (!media) {
      error_ = media.message();
      return;
    }
    length_ = media->length;
  }
  State Poll() override { return error_.empty() ? State::Ready : State::Failed; }
  const std::string& Error() const override { return error_; }
  double Length() const override { return length_; }
  bool ShowFrameAt(double, Texture&) override { return false; }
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

std::unique_ptr<VideoDecoding> VideoDecoding::CreateDefault(Runtime&) {
  return MakeLengthOnlyVideoDecoding();
}

}  // namespace engine
