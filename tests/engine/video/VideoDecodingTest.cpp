// Both decoding forms against real files made by ffmpeg: the length of MP4 and WebM containers,
// the picture due at a time, a rewind, and files that are no playable video.
#include "engine/video/VideoDecoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/video/VideoClips.h"

namespace engine {
namespace {

using State = VideoStream::State;

class VideoDecodingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { clips_ = std::make_unique<chainline_test::VideoClips>(); }
  static void TearDownTestSuite() { clips_.reset(); }
  static chainline_test::VideoClips& clips() { return *clips_; }

  // The decoder thread opens and decodes at its own pace: poll, never for ever.
  static bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  static State Settled(VideoStream& stream) {
    Eventually([&] { return stream.Poll() != State::Opening; });
    return stream.Poll();
  }

 private:
  static inline std::unique_ptr<chainline_test::VideoClips> clips_;
};

bool IsRed(const Texture& t) {
  return t.rgba.size() >= 4 && t.rgba[0] > 200 && t.rgba[1] < 60 && t.rgba[2] < 60;
}
bool IsBlue(const Texture& t) {
  return t.rgba.size() >= 4 && t.rgba[0] < 60 && t.rgba[1] < 60 && t.rgba[2] > 200;
}

TEST_F(VideoDecodingTest, BothFormsReadTheLengthOfMp4AndWebm) {
  // WebM records no stream length: the container's must be used.
  for (const auto& file : {clips().RedBlueMp4(), clips().RedBlueWebm()}) {
    for (auto make : {&MakeLengthOnlyVideoDecoding, &MakeFrameVideoDecoding}) {
      auto stream = make()->Open(file);
      ASSERT_EQ(Settled(*stream), State::Ready) << file << ": " << stream->Error();
      EXPECT_NEAR(stream->Length(), 2.0, 0.05) << file;
    }
  }
}

TEST_F(VideoDecodingTest, TheLengthOnlyFormDecodesNoPicture) {
  auto stream = MakeLengthOnlyVideoDecoding()->Open(clips().RedBlueMp4());
  ASSERT_EQ(stream->Poll(), State::Ready) << stream->Error();  // opened at once: deterministic
  Texture target;
  EXPECT_FALSE(stream->ShowFrameAt(0.5, target));
  EXPECT_TRUE(target.rgba.empty());
}

TEST_F(VideoDecodingTest, TheFrameFormShowsThePictureDueAndStartsOverOnRewind) {
  for (const auto& file :
       {clips().RedBlueMp4(), clips().RedBlueWebm(), clips().RedBlueWebmFromThreeSeconds()}) {
    SCOPED_TRACE(file);
    auto stream = MakeFrameVideoDecoding()->Open(file);
    ASSERT_EQ(Settled(*stream), State::Ready) << stream->Error();
    Texture target;
    ASSERT_TRUE(Eventually([&] { return stream->ShowFrameAt(0.2, target); }));
    EXPECT_EQ(target.width, 64);
    EXPECT_EQ(target.height, 48);
    EXPECT_EQ(target.rgba.size(), 64u * 48u * 4u);
    EXPECT_TRUE(IsRed(target));
    // The same time again: that picture is already there.
    EXPECT_FALSE(stream->ShowFrameAt(0.2, target));

    // Later pictures pass the earlier ones by: the one due at 1.5 s is from the blue second.
    ASSERT_TRUE(Eventually([&] {
      stream->ShowFrameAt(1.5, target);
      return IsBlue(target);
    }));

    stream->Rewind();
    ASSERT_TRUE(Eventually([&] { return stream->ShowFrameAt(0.05, target); }));
    EXPECT_TRUE(IsRed(target));
  }
}

TEST_F(VideoDecodingTest, FilesThatAreNoVideoFailNamingTheFile) {
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  const Case cases[] = {
      {clips().Missing(), "no such file"},
      {clips().NotAVideo(), ""},
      {clips().SoundOnly(), "no video stream"},
      {clips().CutAfterItsHeader(), "no picture decodes"},
  };
  for (const Case& c : cases) {
    for (auto make : {&MakeLengthOnlyVideoDecoding, &MakeFrameVideoDecoding}) {
      auto stream = make()->Open(c.file);
      ASSERT_EQ(Settled(*stream), State::Failed) << c.file;
      EXPECT_NE(stream->Error().find(c.file.string()), std::string::npos) << stream->Error();
      EXPECT_NE(stream->Error().find(c.reason), std::string::npos) << stream->Error();
      Texture target;
      EXPECT_FALSE(stream->ShowFrameAt(0, target));
    }
    // What a download has to pass before it joins the cache.
    const Status checked = CheckVideoFile(c.file);
    ASSERT_FALSE(checked) << c.file;
    EXPECT_NE(checked.message().find(c.file.string()), std::string::npos) << checked.message();
  }
  for (const auto& file : {clips().RedBlueMp4(), clips().RedBlueWebm(), clips().OneSecond()})
    EXPECT_TRUE(CheckVideoFile(file)) << file;
}

}  // namespace
}  // namespace engine
