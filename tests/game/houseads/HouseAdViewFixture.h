// A booted game with the house-ad system holding a small catalogue whose media are already in
// the cache, so every request is ready at once; the views come from the packaged templates.
#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoDecoding.h"
#include "game/ads/AdsTestFixture.h"
#include "game/ads/SylvexSettings.h"
#include "game/houseads/TorvelAds.h"

namespace chainline_test {

// Videos as the tests write them: "video <seconds>" plays that long, "video never" never finishes
// opening, anything else is not a video.
class ClipDecoding final : public engine::VideoDecoding {
 public:
  // A stream comes back even for a bad file; the failure shows through Poll and Error, not through
  // a null pointer.
  std::unique_ptr<engine::VideoStream> Open(const std::filesystem::path& file) override {
    return std::make_unique<Clip>(file);
  }

 private:
  class Clip final : public engine::VideoStream {
   public:
    explicit Clip(const std::filesystem::path& file) {
      engine::Result<std::string> text = engine::files::ReadText(file);
      const std::string body = text ? *text : "";
      if (body == "video never") {
        state_ = State::Opening;
      } else if (body.starts_with("video ")) {
        length_ = std::stod(body.substr(6));
        state_ = State::Ready;
      } else {
        error_ = file.string() + " is not a video";
      }
    }
    State Poll() override { return state_; }
    const std::string& Error() const override { return error_; }
    double Length() const override { return length_; }
    // One picture per play: the first call after opening or a rewind shows it.
    bool ShowFrameAt(double, engine::Texture& target) override {
      if (shown_) return false;
      shown_ = true;
      target.width = target.height = 1;
      target.rgba = {9, 9, 9, 255};
      return true;
    }
    void Rewind() override { shown_ = false; }

   private:
    State state_ = State::Failed;
    bool shown_ = false;
    double length_ = 0;
    std::string error_;
  };
};

class HouseAdViewTest : public AdsTest {
 protected:
  using TorvelAds = TorvelInteractive::TorvelAds::TorvelAds;
  using AdTypes = TorvelInteractive::Shared::AdTypes;

  // A promoted game: its icon, still pictures and videos of each kind.
  struct Game {
    std::string name;
    int pictures = 1;
    int videos = 1;
  };

  void SetUp() override {
    AdsTest::SetUp();
    auto& settings = TorvelInteractive::Sylvex::SylvexSettings::Instance();
    settings.enableIconAd = settings.enableBannerAd = settings.enableInterstitialAd = true;
    settings.enableIntersitialVideoAd = settings.enableVideoAd = true;
    settings.enableNativeAd = settings.enableNativeVideoAd = true;
    wrapper().interstitials().canShowAd = true;
    wrapper().StartAnalytics();
    rt().services().Provide<engine::VideoDecoding>(std::make_unique<ClipDecoding>());
    ads_ = TorvelAds::Instance();
    if (!ads_) ads_ = &wrapper().gameObject().AddComponent<TorvelAds>();
  }

  // Projects 101, 102, ... in order; every format lists every game that has its files.
  void Catalogue(const std::vector<Game>& games) {
    TorvelAds& a = ads();
    for (const Game& g : games) {
      const int project = 101 + static_cast<int>(a.catalogue().adData.size());
      const int index = static_cast<int>(a.catalogue().adData.size());
      TorvelInteractive::TorvelAds::AdData e;
      e.project = project;
      e.name = g.name;
      e.downloadLink = "https://store.test/" + std::to_string(project);
      e.promoMessage = {"Ride " + g.name + " now!"};
      e.iconFileLink = Media(project, "icon.png", index);
      for (int k = 0; k < g.pictures; ++k)
        e.interstitialFileLink.push_back(Media(project, "picture" + std::to_string(k) + ".png", k));
      for (int k = 0; k < g.videos; ++k) {
        e.videoFileLink.push_back(Media(project, "video" + std::to_string(k) + ".mp4", k));
        e.interstitialVideoLink.push_back(Media(project, "clip" + std::to_string(k) + ".mp4", k));
      }
      a.catalogue().projects.push_back(project);
      a.catalogue().adData.push_back(e);
      a.catalogue().IconAds.push_back(index);
      a.catalogue().BannerAds.push_back(index);
      if (g.pictures > 0) {
        a.catalogue().InterstitialAds.push_back(index);
        a.catalogue().NativeAds.push_back(index);
      }
      if (g.videos > 0) {
        a.catalogue().VideoAds.push_back(index);
        if (g.pictures > 0) a.catalogue().InterstitialVideoAds.push_back(index);
        a.catalogue().NativeVideoAds.push_back(index);
      }
    }
    a.catalogue().isInitialized = true;
    a.shows().CacheAdTemplates();
  }

  // Writes the cached file of a link: a small picture whose first pixel's red is `shade`, or a
  // video file of the form the test's video decoding reads.
  std::string Media(int project, const std::string& file, int shade) {
    const std::string link = std::to_string(project) + "/" + file;
    const std::filesystem::path path = ads().cache().LocalPath(link);
    std::filesystem::create_directories(path.parent_path());
    if (file.ends_with(".png")) {
      const std::vector<std::uint8_t> rgba{
          static_cast<std::uint8_t>(shade), 20, 30, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
      EXPECT_NE(stbi_write_png(path.c_str(), 2, 2, 4, rgba.data(), 8), 0);
    } else {
      EXPECT_TRUE(engine::files::WriteAtomically(path, "video " + std::to_string(videoSeconds)));
    }
    return link;
  }
  void Rewrite(const std::string& link, const std::string& text) {
    ASSERT_TRUE(engine::files::WriteAtomically(ads().cache().LocalPath(link), text));
  }
  void Corrupt(const std::string& link) { Rewrite(link, "not a picture"); }

  // Counts the log lines that contain the text, not its occurrences, at whatever level they were
  // written.
  int Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [&](const auto& l) { return l.second.find(text) != std::string::npos; }));
  }
  static std::string Displayed(std::string_view type, std::string_view name) {
    // The closing space belongs to the logged line, and it keeps a name from matching a longer
    // word that begins with it.
    return "TorvelAds [" + std::string(type) +
           "] : Displayed -> Application Name : " + std::string(name) + " ";
  }
  static std::string Clicked(std::string_view type, std::string_view name) {
    return "TorvelAds [" + std::string(type) +
           "] : Clicked -> Application Name : " + std::string(name) + " ";
  }
  const std::vector<std::string>& Opened() { return rt().application().OpenedURLs(); }
  bool Press(std::string_view path) { return engine::PressButton(rt(), path); }
  engine::GameObject* Find(std::string_view path) { return rt().objects().Find(path); }
  // These are real seconds: they pass even while the time scale is 0, which is how the tests tell
  // paused game time from real time.
  void RunSeconds(double seconds) { rt().RunRealSeconds(seconds); }

  TorvelAds& ads() { return *ads_; }

  int videoSeconds = 30;  // the length of the videos Catalogue writes

 private:
  TorvelAds* ads_ = nullptr;
};

}  // namespace chainline_test
