// What every house-ad view shares: the game it shows, the press on its download button, the
// made-up rating and its reports to analytics.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/enums/Enums.h"
#include "game/houseads/HouseAdHost.h"

namespace TorvelInteractive::TorvelAds {

// A link from the catalogue is opened only as a web page or a page of this build's store:
// anything else a server sends (files, scripts, other schemes) is never handed to the platform.
bool IsOpenableAdLink(std::string_view link, Shared::Platforms platform);

class TorvelAdView : public engine::Component {
 public:
  std::string appURL;
  std::string appName;

  // Opens appURL and reports the click; the view stays. A link that may not be opened is
  // neither opened nor counted as a click.
  void OpenURL();

  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  explicit TorvelAdView(Shared::AdTypes reportedAs) : reported_as_(reportedAs) {}

  // The wrapper the house-ad system serves, or nullptr: it hears displays, clicks and closes.
  static HouseAdHost* Host();
  void ReportDisplayed() const;
  // A video view counts as displayed once the first picture of the video it was built with
  // shows, so a file that never plays is never reported; once per build.
  void ReportDisplayedAtFirstPicture(engine::VideoPlayer& player);
  void CancelDisplayReport(engine::VideoPlayer& player);
  // Binds the button to OpenURL once, however often the view is rebuilt.
  void BindDownload(const engine::Ref<engine::Button>& button) {
    BindOnce<&TorvelAdView::OpenURL>(button, this);
  }
  // One press, one call: a rebuilt view does not bind its button again.
  template <auto Method, class T>
  static void BindOnce(const engine::Ref<engine::Button>& button, T* view) {
    engine::Button* b = button.Get();
    if (b && !b->onClick.template Contains<Method>(view)) b->onClick.template Add<Method>(view);
  }
  static void SetAppRating(const engine::Ref<engine::Image>& fill,
                           const engine::Ref<engine::Text>& value);
  static void SetText(const engine::Ref<engine::Text>& label, std::string text);
  static void SetTexture(const engine::Ref<engine::RawImage>& image,
                         std::shared_ptr<engine::Texture> texture);
  static void Show(engine::GameObject* object, bool on);

 private:
  void FirstPictureShown(engine::VideoPlayer& player);

  Shared::AdTypes reported_as_;
  engine::Connection first_picture_;  // while a display waits for its first picture
};

}  // namespace TorvelInteractive::TorvelAds
