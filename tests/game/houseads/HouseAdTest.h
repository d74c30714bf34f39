// A house-ad system on the wrapper's object, with the project values set and every format
// switched on; replies come from a scripted transport unless a test provides another.
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsSettings.h"
#include "protocol/HouseAdExchanges.h"

namespace chainline_test {

using TorvelInteractive::Shared::AdTypes;
using TorvelInteractive::TorvelAds::CrossPromoURL;
using TorvelInteractive::TorvelAds::PromoText;
using TorvelInteractive::TorvelAds::TorvelAds;

// UseProjectValues makes this the backend and Address builds on it, so scripted addresses match
// the ones the system requests.
inline const std::string kHouseAdBase = "http://houseads.test";

// The fields of a URL-encoded body, decoded, in order.
inline std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
  // Turns a plus sign into a space and a percent sign with two hex digits into one byte. A percent
  // sign with fewer than two characters after it is copied unchanged; two characters that do not
  // start with a hex number make stoi throw.
  auto decode = [](std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
        // Together with the loop's own step this passes both digits: in a%20b the percent sign is
        // at 1 and the next character read is b at 4.
        i += 2;
      } else {
        out.push_back(s[i] == '+' ? ' ' : s[i]);
      }
    }
    return out;
  };
  // A vector of pairs rather than a map, so order and repeated names survive for the tests to
  // check.
  std::vector<std::pair<std::string, std::string>> fields;
  std::string_view rest = body;
  while (!rest.empty()) {
    std::string_view field = rest.substr(0, rest.find('&'));
    // Also drops the separator, which the last field lacks; the minimum keeps the cut inside the
    // view. For a=1&b=2 the first pass removes 4 characters and the second 3, not 4.
    rest.remove_prefix(std::min(rest.size(), field.size() + 1));
    // The split is made at the first equals sign and before decoding, so an encoded one inside a
    // value cannot divide the field. A field without one gets an empty value.
    const std::size_t eq = field.find('=');
    fields.emplace_back(decode(field.substr(0, eq)),
                        eq == std::string_view::npos ? "" : decode(field.substr(eq + 1)));
  }
  return fields;
}

// A small real picture, as the cache's decoder checks bodies.
inline std::string PngBytes(int width = 2, int height = 2) {
  // Three bytes per pixel, all 200, which gives a plain grey picture; the row stride passed to the
  // writer below must match.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3), 200);
  std::string bytes;
  // The writer may deliver its output in several pieces, so each is appended to the string passed
  // as context. The lambda captures nothing because it has to convert to a plain function pointer.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  stbi_write_png_to_func(append, &bytes, width, height, 3, pixels.data(), width * 3);
  return bytes;
}

// Tests build a system with MakeSystem, or with Catalogue when they want one already configured.
// Scripted replies go in through transport_, and what happened is read back through Sent, SentTo
// and Logged.
class HouseAdTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto transport = std::make_unique<engine::web::ScriptedTransport>();
    // The raw pointer is taken before ownership moves to the runtime's services, since the
    // unique_ptr is empty afterwards.
    transport_ = transport.get();
    rt().services().Provide<engine::web::WebTransport>(std::move(transport));
    UseProjectValues(kHouseAdBase);
  }

  // A fresh runtime and data folder contents kept, for tables of cases.
  void Restart() {
    // SetUp provides a new transport, so replies scripted earlier must be scripted again. The log
    // is cleared last, which also removes lines written during the set-up itself.
    SetUp();
    log.Clear();
  }

  static void UseProjectValues(const std::string& base) {
    using TorvelInteractive::Varn::Settings::VarnSettings;
    VarnSettings::UseBackendForRun(base);
    VarnSettings& settings = VarnSettings::Instance();
    settings.ProjectID = 1027;
    settings.UserSignature = "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5";
    settings.EnableLogs = true;
    settings.Platform = TorvelInteractive::Shared::Platforms::Google;
    settings.ProjectData_Google.Brand = TorvelInteractive::Shared::Brands::Quillby;
    settings.ProjectData_Google.Category = TorvelInteractive::Shared::ProjectCategory::Racing;
    // Comes after the assignments above so that the shared data takes the new values.
    VarnSettings::OverrideSharedData();
    auto& formats = TorvelInteractive::Sylvex::SylvexSettings::Instance();
    formats.enableIconAd = formats.enableBannerAd = formats.enableInterstitialAd = true;
    formats.enableIntersitialVideoAd = formats.enableVideoAd = formats.enableNativeAd = true;
    formats.enableNativeVideoAd = true;
  }

  // The system on the wrapper's object, the wrapper its host (the format switches above).
  TorvelAds& MakeSystem() {
    // The wrapper is added before the house-ad system so that its host is already on the object.
    // The object owns both components; callers only borrow the reference.
    engine::GameObject& object = rt().objects().CreateObject("Sylvex");
    object.AddComponent<TorvelInteractive::Sylvex::Sylvex>();
    return object.AddComponent<TorvelAds>();
  }

  // A configured system without the exchanges: the given media list, shuffled as configuration
  // does.
  TorvelAds& Catalogue(const std::vector<int>& ids, const std::string& mediaList) {
    TorvelAds& ads = MakeSystem();
    // The ids and records go in first, then the catalogue is marked initialized and the lists are
    // shuffled. Shuffling has to follow BuildCatalogue, which fills the lists.
    ads.catalogue().projects = ids;
    auto records = protocol::ReadMediaList(mediaList);
    // A bad list is reported as a failure but does not stop the helper, which must return a
    // reference; it goes on with no records.
    EXPECT_TRUE(records.ok()) << records.message();
    ads.catalogue().BuildCatalogue(records ? *records : std::vector<CrossPromoURL>{}, {});
    // Set by hand, because a request on an uninitialized catalogue would start the exchanges
    // instead of taking a position.
    ads.catalogue().isInitialized = true;
    ads.rotation().ShuffleAdCounters();
    return ads;
  }
  TorvelAds& Catalogue(const std::vector<int>& ids) { return Catalogue(ids, MediaList(ids)); }

  static std::string Address(std::string_view path) { return kHouseAdBase + std::string(path); }
  static std::string MediaAddress(std::string_view link) {
    return Address(TorvelAds::kMediaPath) + std::string(link);
  }
  void Script(const std::string& url, std::string body) {
    transport_->Script(url, engine::web::ScriptedReply::Text(std::move(body)));
  }
  // Both exchanges' replies.
  void ScriptCatalogue(std::string projectList, std::string mediaList) {
    Script(Address(TorvelAds::kFetchProjects), std::move(projectList));
    Script(Address(TorvelAds::kFetchMedia), std::move(mediaList));
  }
  // The catalogue with a usable link per kind for each project id.
  static std::string MediaList(const std::vector<int>& ids) {
    // Each id gets four records, of types 1, 2, 4 and 7, each with its own file under a folder
    // named after the id. Ids 2001 and 2002 therefore give eight records.
    std::string list = R"({"Data": [)";
    for (int id : ids) {
      const std::string p = std::to_string(id);
      for (auto [type, file] : std::vector<std::pair<int, std::string>>{
               {1, "icon.png"}, {2, "still-1.png"}, {4, "video.mp4"}, {7, "inter.mp4"}})
        list += R"({"Name": "Game )" + p + R"(", "Project": )" + p + R"(, "AdType": )" +
                std::to_string(type) + R"(, "FileLink": ")" + p + "/" + file +
                R"(", "DownloadLink": "https://store.test/)" + p + R"("},)";
    }
    // Each record ends in a comma, and JSON allows none before the closing bracket. With no ids
    // the last character is the opening bracket, so nothing is removed.
    if (list.back() == ',') list.pop_back();
    return list + "]}";
  }
  // The reply is two JSON documents separated by a newline: the project ids, then the texts, which
  // by default are an empty list.
  static std::string ProjectList(const std::vector<int>& ids,
                                 std::string texts = R"({"Data": []})") {
    std::string list = R"({"Data": [)";
    for (int id : ids) list += R"({"Id": )" + std::to_string(id) + "},";
    if (list.back() == ',') list.pop_back();
    return list + "]}\n" + texts;
  }

  // Writes a cache file `hoursOld` hours before now.
  void WriteCached(const std::string& link, const std::string& content, double hoursOld = 0) {
    const std::filesystem::path file = cache() / link;
    // A link such as 2001/icon.png includes a folder, which must exist before the file can be
    // written.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteAtomically(file, content));
    // The hours are a double, so 1.5 becomes 5400 seconds; the explicit cast is needed because the
    // file clock's duration may count whole ticks.
    const auto age = std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
        std::chrono::duration<double, std::ratio<3600>>(hoursOld));
    // Set after the write, which would otherwise leave the current time on the file.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
  }

  // The frame limit ends the wait when the condition never comes true; the result tells whether it
  // did, so callers should check it.
  bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
    return rt().RunUntil(done, maxFrames);
  }
  // How many log lines contain `text`.
  int Logged(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice adds one. The message is the
    // second member of each stored pair.
    return static_cast<int>(std::count_if(
        log.Lines().begin(), log.Lines().end(),
        [&](const auto& line) { return line.second.find(text) != std::string::npos; }));
  }
  const std::vector<engine::web::WebRequest>& Sent() const { return transport_->Sent(); }
  std::size_t SentTo(const std::string& url) const { return transport_->SentTo(url); }

  engine::LogCapture log;
  // Not owned; the runtime's services hold the transport, and each SetUp points this at the new
  // one.
  engine::web::ScriptedTransport* transport_ = nullptr;
};

}  // namespace chainline_test
