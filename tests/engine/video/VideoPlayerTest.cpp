// The video player as the house-ad views use it, on the manual clock: headless it reads the
// length and runs time exactly; windowed its target receives the decoded pictures.
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoClips.h"
#include "engine/video/VideoDecoding.h"

namespace engine {
namespace {

constexpr double kFrame = 0.25;  // exact in binary, so times compare exactly

// What a view sees of its player.
struct Notifications {
  explicit Notifications(VideoPlayer& player) {
    prepared_ = player.prepareCompleted.Add([this](VideoPlayer&) { ++prepared; });
    ended_ = player.loopPointReached.Add([this](VideoPlayer&) { ++ended; });
    pictured_ = player.firstPictureShown.Add([this](VideoPlayer& p) {
      ++firstPictures;
      firstPictureAt.push_back(p.Time());
    });
    failed_ = player.errorReceived.Add(
        [this](VideoPlayer&, const std::string& message) { errors.push_back(message); });
  }
  int prepared = 0, ended = 0, firstPictures = 0;
  std::vector<double> firstPictureAt;  // the player's time at each
  std::vector<std::string> errors;

 private:
  Connection prepared_, ended_, failed_, pictured_;
};

class VideoPlayerTest : public chainline_test::RuntimeTest {
 protected:
  static void SetUpTestSuite() { clips_ = std::make_unique<chainline_test::VideoClips>(); }
  static void TearDownTestSuite() { clips_.reset(); }
  static chainline_test::VideoClips& clips() { return *clips_; }

  void SetUp() override { MakeRuntime(kFrame); }
  VideoPlayer& PlayerFor(const std::filesystem::path& file) {
    auto& player = rt().objects().CreateObject("Screen").AddComponent<VideoPlayer>();
    player.url = file.string();
    return player;
  }
  // A prepared, paused player on the two-second clip.
  VideoPlayer& Prepared(Notifications*& seen) {
    VideoPlayer& player = PlayerFor(clips().RedBlueMp4());
    seen_ = std::make_unique<Notifications>(player);
    seen = seen_.get();
    player.Prepare();
    rt().Frame();
    return player;
  }

 private:
  static inline std::unique_ptr<chainline_test::VideoClips> clips_;
  std::unique_ptr<Notifications> seen_;
};

TEST_F(VideoPlayerTest, PreparingReadsTheLengthAndNotifiesOnALaterFrame) {
  VideoPlayer& player = PlayerFor(clips().RedBlueMp4());
  Notifications seen(player);
  player.Prepare();
  // A view subscribes after asking: the notification must not come from inside the call.
  EXPECT_EQ(seen.prepared, 0);
  EXPECT_FALSE(player.IsPrepared());
  rt().Frame();
  EXPECT_EQ(seen.prepared, 1);
  EXPECT_TRUE(player.IsPrepared());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_NEAR(player.Length(), 2.0, 0.05);
  EXPECT_EQ(player.Time(), 0);
  rt().RunFrames(3);
  EXPECT_EQ(seen.prepared, 1);
  EXPECT_EQ(player.Time(), 0);  // prepared is not playing
  EXPECT_TRUE(seen.errors.empty());
}

TEST_F(VideoPlayerTest, TimeRunsExactlyWithRealTimeEvenWhenTheGameIsPaused) {
  Notifications* seen = nullptr;
  VideoPlayer& player = Prepared(seen);
  player.Play();
  rt().RunFrames(2);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.Time(), 2 * kFrame);

  rt().time().SetTimeScale(0);  // a paused game: the video advert plays on
  rt().RunFrames(2);
  EXPECT_EQ(player.Time(), 4 * kFrame);
  rt().time().SetTimeScale(1);

  player.Pause();
  rt().RunFrames(3);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Time(), 4 * kFrame);
  player.Play();  // continues from where it was
  rt().Frame();
  EXPECT_EQ(player.Time(), 5 * kFrame);

  player.Stop();
  EXPECT_EQ(player.Time(), 0);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_TRUE(player.IsPrepared());
  EXPECT_EQ(seen->ended, 0);
}

TEST_F(VideoPlayerTest, TheEndIsNotifiedOnceAndAReplayStartsOver) {
  Notifications* seen = nullptr;
  VideoPlayer& player = Prepared(seen);
  rt().RunFrames(2);
  EXPECT_EQ(seen->firstPictures, 0) << "prepared, not yet playing";
  player.Play();
  rt().Frame();
  EXPECT_EQ(seen->firstPictures, 1) << "headless: the first frame that plays";
  rt().RunFrames(19);  // 5 s of a 2 s video
  EXPECT_EQ(seen->ended, 1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Time(), player.Length());  // stays on its last picture

  player.Play();
  EXPECT_EQ(player.Time(), 0);
  rt().Frame();
  EXPECT_EQ(player.Time(), kFrame);
  rt().RunFrames(20);
  EXPECT_EQ(seen->ended, 2);
  EXPECT_EQ(seen->firstPictures, 2) << "a replay from the start is a new play";
}

TEST_F(VideoPlayerTest, ALoopingVideoNotifiesEachPassAndPlaysOn) {
  Notifications* seen = nullptr;
  VideoPlayer& player = Prepared(seen);
  player.isLooping = true;
  player.Play();
  const double length = player.Length();
  const int frames = 17;  // 4.25 s: two whole passes of about 2 s
  rt().RunFrames(frames);
  EXPECT_EQ(seen->ended, 2);
  EXPECT_EQ(seen->firstPictures, 1) << "a loop is the same play";
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_NEAR(player.Time(), frames * kFrame - 2 * length, 1e-9);
}

TEST_F(VideoPlayerTest, PlayingAtOncePreparesFirstAndANewUrlOpensTheNewFile) {
  VideoPlayer& player = PlayerFor(clips().RedBlueMp4());
  Notifications seen(player);
  player.Play();
  rt().Frame();  // prepared in this frame: its time is not played
  EXPECT_EQ(seen.prepared, 1);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.Time(), 0);
  rt().RunFrames(8);
  EXPECT_EQ(seen.ended, 1);

  // The video advert's next video, in the same player, from its end notification on.
  player.url = clips().OneSecond().string();
  player.Play();
  EXPECT_FALSE(player.IsPrepared());
  rt().Frame();
  EXPECT_EQ(seen.prepared, 2);
  EXPECT_NEAR(player.Length(), 1.0, 0.05);
  rt().RunFrames(4);
  EXPECT_EQ(player.Time(), 4 * kFrame);
  EXPECT_TRUE(seen.errors.empty());
  EXPECT_EQ(seen.firstPictures, 2) << "one for each file";
}

TEST_F(VideoPlayerTest, AFileThatIsNoVideoRaisesTheErrorOnceNamingIt) {
  const std::filesystem::path files[] = {clips().Missing(), clips().NotAVideo(),
                                         clips().SoundOnly(), clips().CutAfterItsHeader(), ""};
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    VideoPlayer& player = PlayerFor(file);
    Notifications seen(player);
    player.Play();
    rt().RunFrames(3);
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_NE(seen.errors[0].find(file.empty() ? "no file given" : file.string()),
              std::string::npos)
        << seen.errors[0];
    EXPECT_EQ(seen.prepared, 0);
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(seen.ended, 0);
    EXPECT_EQ(seen.firstPictures, 0);
  }
}

TEST_F(VideoPlayerTest, TheTemplatesRawImageShowsTheTargetUntilReleased) {
  PutResource("Views/Video", R"({
    "name": "Video",
    "components": [{"type": "VideoPlayer", "url": ")" +
                                 clips().RedBlueMp4().string() +
                                 R"(", "targetImage": "Surface"}],
    "children": [{"name": "Surface", "components": [{"type": "RawImage"}]}]
  })");
  GameObject* view = rt().objects().Instantiate("Views/Video");
  ASSERT_NE(view, nullptr);
  auto* player = view->GetComponent<VideoPlayer>();
  ASSERT_NE(player, nullptr);
  auto* surface = view->Find("Surface")->GetComponent<RawImage>();
  EXPECT_EQ(surface->texture, player->targetTexture);

  player->Play();
  rt().RunFrames(2);
  ASSERT_TRUE(player->IsPlaying());
  const auto version = player->targetTexture->version;
  player->Release();
  EXPECT_FALSE(player->IsPrepared());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Time(), 0);
  EXPECT_EQ(player->targetTexture->width, 0);
  EXPECT_NE(player->targetTexture->version, version);  // the window layer drops its copy
  EXPECT_EQ(surface->texture, player->targetTexture);
}

TEST_F(VideoPlayerTest, WindowedTheTargetReceivesThePictureDueAtThePlayersTime) {
  rt().services().Provide<VideoDecoding>(MakeFrameVideoDecoding());
  VideoPlayer& player = PlayerFor(clips().RedBlueMp4());
  Notifications seen(player);
  // Frames of the manual clock do not wait for the decoder thread; the test does, between them.
  auto frameUntil = [&](auto done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      rt().Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  auto colour = [&] {
    const auto& px = player.targetTexture->rgba;
    return px.size() < 4 ? -1 : px[0] > 200 && px[2] < 60 ? 0 : px[2] > 200 && px[0] < 60 ? 1 : -1;
  };
  player.Prepare();
  ASSERT_TRUE(frameUntil([&] { return player.IsPrepared(); }));
  // Prepared and not playing: the first picture is shown.
  ASSERT_TRUE(frameUntil([&] { return player.targetTexture->version > 0; }));
  EXPECT_EQ(colour(), 0);
  EXPECT_EQ(player.targetTexture->width, 64);
  EXPECT_EQ(seen.firstPictures, 0) << "shown, but not playing";

  player.Play();
  rt().Frame();
  EXPECT_EQ(seen.firstPictures, 1);
  rt().RunFrames(5);  // 1.5 s: the blue second
  player.Pause();
  const auto version = player.targetTexture->version;
  ASSERT_TRUE(frameUntil([&] { return colour() == 1; }));
  EXPECT_GT(player.targetTexture->version, version);
  EXPECT_EQ(player.Time(), 6 * kFrame);
}

}  // namespace
}  // namespace engine
