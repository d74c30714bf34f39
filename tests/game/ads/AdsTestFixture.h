// A booted game with the scripted ad network and a scripted web, the wrapper made and the logs on.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace chainline_test {

class AdsTest : public GameTest {
 protected:
  // Must be the backend address given in Boot plus the path the wrapper asks for, or the scripted
  // reply is never found.
  static constexpr const char* kFetchUrl = "http://backend.test/sylvex/fetchServerAdIds.php";
  static constexpr const char* kRegionUrl = "http://region.test/getconfig/pubvendors";

  void SetUp() override {
    GameTest::SetUp();
    Boot();
  }
  void TearDown() override {
    GameTest::TearDown();
    // The device folders go last, after the base teardown, because the game keeps its stored data
    // in them.
    for (const auto& folder : devices_) std::filesystem::remove_all(folder);
  }
  // A launch on a device of its own (nothing stored yet), with `assets` or the packaged ones.
  void Relaunch(std::filesystem::path assets = {}) {
    devices_.push_back(FreshFolder("chainline-device"));
    MakeRuntime(std::move(assets), devices_.back());
    // Lines from the previous launch would otherwise satisfy checks meant for this one.
    log.Clear();
    Boot();
  }

  // Has to run again for each new runtime, since the pointers it sets belong to the old one. The
  // scripted services go in before the boot completes, so that start-up code already meets them.
  void Boot() {
    sdk_ = &rt().services().Provide<kits::mediation::MediationSdk>(
        std::make_unique<kits::mediation::ScriptedMediationSdk>());
    web_ = &rt().services().Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::ScriptedTransport>());
    TorvelInteractive::Varn::Settings::VarnSettings::UseBackendForRun("http://backend.test");
    TorvelInteractive::Varn::Settings::VarnSettings::Instance().EnableLogs = true;
    CompleteBoot();
    TorvelInteractive::Sylvex::SylvexSettings::Instance().RegionServiceAddress = kRegionUrl;
    // The default reply applies nothing, which leaves the packaged keys in use until a test
    // scripts another.
    web().Script(kFetchUrl, engine::web::ScriptedReply::Text("No Data"));
    TorvelInteractive::Varn::Generic::GameManager::Instance();  // makes the wrapper
    wrapper_ = TorvelInteractive::Sylvex::Sylvex::Instance();
    // A failure here returns from Boot only; during SetUp it also keeps the test body from
    // running.
    ASSERT_NE(wrapper_, nullptr);
  }

  kits::mediation::ScriptedMediationSdk& sdk() { return *sdk_; }
  engine::web::ScriptedTransport& web() { return *web_; }
  TorvelInteractive::Sylvex::Sylvex& wrapper() { return *wrapper_; }
  // Compares the whole call text, arguments included, so SetConsent(true) and SetConsent(false)
  // are counted apart.
  int CallsOf(const std::string& call) const {
    const auto& calls = sdk_->Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  engine::LogCapture log;

 private:
  // The runtime's services own the two scripted objects; these pointers only give the tests their
  // scripting side.
  kits::mediation::ScriptedMediationSdk* sdk_ = nullptr;
  engine::web::ScriptedTransport* web_ = nullptr;
  TorvelInteractive::Sylvex::Sylvex* wrapper_ = nullptr;
  std::vector<std::filesystem::path> devices_;
};

}  // namespace chainline_test
