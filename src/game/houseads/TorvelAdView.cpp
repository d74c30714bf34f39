/*
 * Filters the advertised link, opens it and passes displays and clicks to the host under the
 * format given to the constructor. The link and name are read at the moment of use, so a rebuilt
 * view reports its current game. The host is looked up through the live TorvelAds at each report;
 * without one, links still open but nothing is reported. A video view's display waits on a
 * connection to the player's first picture.
 */
#include "game/houseads/TorvelAdView.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelUtils.h"

namespace TorvelInteractive::TorvelAds {

using Shared::Platforms;

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string_view StoreScheme(Platforms platform) {
  switch (platform) {
    case Platforms::Google:
      return "market://";
    case Platforms::Apple:
      return "itms-apps://";
    case Platforms::Amazon:
      return "amzn://";
    default:
      return {};  // no store application of its own
  }
}

}  // namespace

bool IsOpenableAdLink(std::string_view link, Platforms platform) {
  for (char c : link) {
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed; without
    // it UTF-8 text would count as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no spaces, no controls
  }
  // Empty for a platform without a store scheme. An empty prefix would match every non-empty link,
  // hence the check before the last comparison.
  const std::string_view store = StoreScheme(platform);
  return StartsWith(link, "https://") || StartsWith(link, "http://") ||
         (!store.empty() && StartsWith(link, store));
}

void TorvelAdView::OpenURL() {
  if (!IsOpenableAdLink(appURL, Shared::SharedUtils::Values().Platform())) {
    Shared::SharedUtils::ShowWarning_Sylvex("House ad link not opened: \"" + appURL + "\"");
    return;
  }
  // A click counts only when the platform reports that it opened the link.
  if (!runtime().application().OpenURL(appURL)) return;
  if (HouseAdHost* host = Host()) host->ReportHouseAdClicked(reported_as_, appName);
}

HouseAdHost* TorvelAdView::Host() {
  const TorvelAds* ads = TorvelAds::Instance();
  return ads ? ads->host() : nullptr;
}

void TorvelAdView::VisitActions(engine::ActionVisitor& a) {
  a.Action("OpenURL", this, &TorvelAdView::OpenURL);
}

void TorvelAdView::ReportDisplayed() const {
  if (HouseAdHost* host = Host()) host->ReportHouseAdDisplayed(reported_as_, appName);
}

// A connection that is still waiting is kept, so two calls before the first picture lead to one
// report.
void TorvelAdView::ReportDisplayedAtFirstPicture(engine::VideoPlayer& player) {
  if (!first_picture_.Connected())
    first_picture_ = player.firstPictureShown.Connect<&TorvelAdView::FirstPictureShown>(this);
}

void TorvelAdView::CancelDisplayReport(engine::VideoPlayer&) {
  first_picture_.Disconnect();
}

void TorvelAdView::FirstPictureShown(engine::VideoPlayer& player) {
  // Disconnected before reporting, so a later signal from the same player adds no second display.
  CancelDisplayReport(player);
  ReportDisplayed();
}

void TorvelAdView::SetAppRating(const engine::Ref<engine::Image>& fill,
                                const engine::Ref<engine::Text>& value) {
  if (auto* f = fill.Get()) f->SetFillAmount(TorvelUtils::GetAppRatingFill());
  if (auto* t = value.Get()) t->text = TorvelUtils::GetAppRatingValue();
}

void TorvelAdView::SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (auto* t = label.Get()) t->text = std::move(text);
}

void TorvelAdView::SetTexture(const engine::Ref<engine::RawImage>& image,
                              std::shared_ptr<engine::Texture> texture) {
  if (auto* i = image.Get()) i->texture = std::move(texture);
}

void TorvelAdView::Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace TorvelInteractive::TorvelAds
