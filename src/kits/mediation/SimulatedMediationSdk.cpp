/*
 * Plays an ad network on the frame loop. Loads and running adverts are both entries in pending_
 * with a due time; Tick takes out the due ones and hands them to FinishLoad or EndAdvert, which
 * update the flags and raise the events. The runtime is attached by Init or by the first banner or
 * interstitial load, and the clock, the cards and the log depend on it. Interstitials and rewarded
 * videos share showing_, so one runs at a time until CloseAdvert ends it. Rewarded videos schedule
 * their own next load, and outcomes are also appended to a log.
 */
#include "kits/mediation/SimulatedMediationSdk.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "kits/mediation/TestAdvertCard.h"

namespace kits::mediation {

namespace {

constexpr const char* kOwner = "Test-ad network";
constexpr const char* kNoFill = "No fill";
constexpr const char* kNotInitialised = "SDK not initialised";

const char* KindName(bool rewarded, bool banner) {
  return banner ? "banner" : rewarded ? "rewarded" : "interstitial";
}

bool IsTestKey(const std::string& key) {
  return key.starts_with("test-");
}

void Say(const std::string& text) {
  engine::Log::Info(std::string(kOwner) + ": " + text);
}

}  // namespace

SimulatedMediationSdk::SimulatedMediationSdk(TestNetworkSettings settings)
    : settings_(settings), random_(settings.seed) {
  // At 0 no draw fills and at 1 every draw does, because Draw's number stays below 1.
  settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
  settings_.loadDelaySeconds = std::max(0.0, settings_.loadDelaySeconds);
}

SimulatedMediationSdk::~SimulatedMediationSdk() = default;

// The hook ends with this service, also when a test replaces it while the runtime runs on.
void SimulatedMediationSdk::Attach() {
  // Several entry points call this; the check keeps the hook single, so Tick is not run twice a
  // frame.
  if (runtime_) return;
  runtime_ = &engine::Runtime::Current();
  hook_ = runtime_->hooks().Add(engine::FrameHooks::Phase::Late, [this] { Tick(); });
}

double SimulatedMediationSdk::Now() const {
  return runtime_->time().RealTime();
}

// Uniform in [0, 1) from the top 53 bits, the same on every platform for a seed.
bool SimulatedMediationSdk::Draw() {
  // A double holds 53 bits exactly, so nothing is rounded up to 1. With a fill rate of 0.25, a
  // draw of 0.2 fills and one of 0.25 does not.
  const double u = static_cast<double>(random_() >> 11) * 0x1p-53;
  return u < settings_.fillRate;
}

void SimulatedMediationSdk::Init(const std::string& appKey) {
  Attach();
  // The first key accepted stays for good; an empty one leaves initialized_ false, so Init can be
  // called again.
  if (initialized_) return;
  if (appKey.empty()) {
    engine::Log::Error(std::string(kOwner) + ": no app key; not initialised");
    return;
  }
  app_key_ = appKey;
  // Must be set before Schedule, which gives an uninitialised load no chance to fill.
  initialized_ = true;
  Say("initialised with app key \"" + appKey + "\"" + (IsTestKey(appKey) ? " (test key)" : ""));
  Schedule(Kind::Rewarded);  // rewarded videos load by themselves
}

void SimulatedMediationSdk::SetConsent(bool given) {
  consent_ = given;
}

void SimulatedMediationSdk::SetMetaData(const std::string& key, const std::string& value) {
  auto same = [&](const auto& entry) { return entry.first == key; };
  // A repeated key is overwritten in place, so the integration check lists it once, where it was
  // first set.
  if (auto it = std::find_if(metadata_.begin(), metadata_.end(), same); it != metadata_.end()) {
    it->second = value;
  } else {
    metadata_.emplace_back(key, value);
  }
}

void SimulatedMediationSdk::ValidateIntegration() {
  Say("integration check: app key " +
      (app_key_.empty() ? std::string("not set yet")
                        : "\"" + app_key_ + "\"" + (IsTestKey(app_key_) ? " (test key)" : "")));
  // Consent has three states: unset until SetConsent is called, then given or refused.
  Say(std::string("integration check: consent ") + (!consent_   ? "not set"
                                                    : *consent_ ? "given"
                                                                : "not given"));
  std::string meta;
  for (const auto& [key, value] : metadata_) meta += (meta.empty() ? "" : ", ") + key + "=" + value;
  Say("integration check: metadata " + (meta.empty() ? std::string("none") : meta));
  Say("integration check: adapters: the test-ad network only, no network traffic; fill rate " +
      std::to_string(settings_.fillRate) + ", load delay " +
      std::to_string(settings_.loadDelaySeconds) + " s");
  if (!app_key_.empty() && !IsTestKey(app_key_))
    engine::Log::Warning(std::string(kOwner) + ": \"" + app_key_ +
                         "\" is not a test key; only test adverts are shown");
}

void SimulatedMediationSdk::LoadBanner(BannerSize size, int position) {
  Attach();
  banner_placement_ = {size, position};
  Schedule(Kind::Banner);
}

void SimulatedMediationSdk::DisplayBanner() {
  // A call before a filled load does nothing and is not remembered: the wrapper has to call again
  // after OnBannerLoaded.
  if (!banner_loaded_ || banner_visible_) return;
  banner_visible_ = true;
  Record(Kind::Banner, "show");
  if (!settings_.windowed) return;
  if (banner_) {
    banner_->SetActive(true);  // shown again after a hide
  } else {
    banner_ = TestAdvertCard::MakeBanner(*runtime_, banner_placement_);
  }
}

void SimulatedMediationSdk::HideBanner() {
  banner_visible_ = false;
  // The card is only deactivated and banner_loaded_ stays set, so DisplayBanner can bring it back
  // without a new load.
  if (banner_) banner_->SetActive(false);
}

void SimulatedMediationSdk::DestroyBanner() {
  // Loads still waiting in pending_ are dropped together with their events.
  std::erase_if(pending_, [](const Pending& p) { return p.kind == Kind::Banner; });
  if (banner_loaded_) Record(Kind::Banner, "close");
  banner_loaded_ = false;
  banner_visible_ = false;
  if (banner_) runtime_->objects().Destroy(banner_.Get());
  banner_.Reset();
}

void SimulatedMediationSdk::LoadInterstitial() {
  Attach();
  // Asking for a new load gives up an interstitial that was ready; showing fails until the new one
  // fills.
  interstitial_ready_ = false;
  Schedule(Kind::Interstitial);
}

void SimulatedMediationSdk::ShowInterstitial() {
  // This failure is raised inside the call, not from a later Tick.
  if (!interstitial_ready_ || showing_) {
    on_interstitial_show_failed_.Raise("No interstitial is ready");
    return;
  }
  interstitial_ready_ = false;
  Show(Kind::Interstitial);
}

bool SimulatedMediationSdk::ShowRewardedVideo() {
  if (!rewarded_available_ || showing_) return false;
  SetRewardedAvailable(false);  // a shown video is used up
  Show(Kind::Rewarded);
  return true;
}

void SimulatedMediationSdk::OnApplicationPause(bool paused) {
  // Due times are not moved by a pause, so whatever is due by the resume finishes in the next
  // Tick.
  paused_ = paused;
  Say(paused ? "paused" : "resumed");
}

void SimulatedMediationSdk::Schedule(Kind kind) {
  // The outcome is drawn now, not when the load ends. Asked for at time 10 with a delay of 2, it
  // is due at 12; before Init no number is drawn and the load cannot fill.
  pending_.push_back({kind, true, Now() + settings_.loadDelaySeconds, initialized_ && Draw()});
}

void SimulatedMediationSdk::Show(Kind kind) {
  showing_ = kind;
  advert_ran_ = false;
  Record(kind, "show");
  // The advert's end waits in the same list as the loads; isLoad false sends it to EndAdvert.
  pending_.push_back({kind, false, Now() + kAdvertSeconds, true});
  if (!settings_.windowed) return;
  card_ =
      TestAdvertCard::Make(*runtime_, kind == Kind::Rewarded ? "Rewarded video" : "Interstitial");
  auto* close = runtime_->objects().Find(TestAdvertCard::kClosePath);
  if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr)
    close_clicked_ = button->onClick.Add([this] { CloseAdvert(); });
}

// Outcomes are taken out first: a handler may ask for the next load at once.
void SimulatedMediationSdk::Tick() {
  // Stands before the pause check, so an active banner is fitted to the screen even while paused.
  if (banner_ && banner_->ActiveSelf()) TestAdvertCard::FitBanner(*banner_, banner_placement_.size);
  if (paused_ || pending_.empty()) return;
  const double now = Now();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (engine::Time::Reached(now, it->due)) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Entries run in the order they were added, not by due time. Loads that handlers ask for wait in
  // pending_ for a later Tick, so even a delay of 0 cannot loop here.
  for (const Pending& p : due) {
    if (p.isLoad) {
      FinishLoad(p);
    } else {
      EndAdvert();
    }
  }
}

void SimulatedMediationSdk::FinishLoad(const Pending& load) {
  const std::string error = initialized_ ? kNoFill : kNotInitialised;
  Record(load.kind, "load", load.filled ? std::string() : error);
  switch (load.kind) {
    case Kind::Banner:
      // An unfilled load also clears the flag of an earlier filled one, and DisplayBanner then
      // refuses.
      banner_loaded_ = load.filled;
      if (load.filled) {
        on_banner_loaded_.Raise();
      } else {
        on_banner_load_failed_.Raise(error);
      }
      break;
    case Kind::Interstitial:
      interstitial_ready_ = load.filled;
      if (load.filled) {
        on_interstitial_ready_.Raise();
      } else {
        on_interstitial_load_failed_.Raise(error);
      }
      break;
    case Kind::Rewarded:
      if (load.filled) {
        SetRewardedAvailable(true);
      } else {
        // No event tells of the miss, only the log line; the next try is due one load delay later.
        Schedule(Kind::Rewarded);  // the network keeps trying
      }
      break;
  }
}

void SimulatedMediationSdk::EndAdvert() {
  // Set first, because CloseAdvert returns at once without it.
  advert_ran_ = true;
  if (!settings_.windowed) {
    CloseAdvert();
    return;
  }
  // In a window the advert now waits for the player's click, and showing_ keeps refusing other
  // adverts until then.
  if (auto* close = runtime_->objects().Find(TestAdvertCard::kClosePath)) close->SetActive(true);
}

void SimulatedMediationSdk::CloseAdvert() {
  if (!showing_ || !advert_ran_) return;
  const Kind kind = *showing_;
  // Cleared before the events, so a handler of the close may show a ready interstitial at once.
  showing_.reset();
  close_clicked_.Disconnect();
  if (card_) runtime_->objects().Destroy(card_.Get());
  card_.Reset();
  if (kind == Kind::Rewarded) {
    const bool rewardFirst = settings_.rewardOrder == RewardOrder::BeforeClose;
    // Both lines are logged before either event and in the same order as the events: BeforeClose
    // gives "reward" then "close", AfterClose the reverse.
    Record(kind, rewardFirst ? "reward" : "close");
    Record(kind, rewardFirst ? "close" : "reward");
    if (!rewardFirst) on_rewarded_video_closed_.Raise();
    on_rewarded_.Raise(kDefaultRewardedPlacement);
    if (rewardFirst) on_rewarded_video_closed_.Raise();
    Schedule(Kind::Rewarded);
  } else {
    Record(kind, "close");
    on_interstitial_closed_.Raise();
  }
}

void SimulatedMediationSdk::SetRewardedAvailable(bool available) {
  if (rewarded_available_ == available) return;
  // Stored before the event, so a handler told of a loaded video can show it straight away.
  rewarded_available_ = available;
  on_rewarded_video_availability_changed_.Raise(available);
}

void SimulatedMediationSdk::Record(Kind kind, const char* event, const std::string& error) {
  // The ordered form keeps the keys as inserted; the library's default would sort them by name.
  nlohmann::ordered_json line;
  line["kind"] = KindName(kind == Kind::Rewarded, kind == Kind::Banner);
  line["event"] = event;
  if (std::string_view(event) == "load") {
    // An empty error text means the load filled. A miss reads
    // {"kind":"banner","event":"load","filled":false,"error":"No fill","time":12.5}.
    line["filled"] = error.empty();
    if (!error.empty()) line["error"] = error;
  }
  line["time"] = Now();
  // Made on the first record, since the path comes from the runtime, which is not known before
  // Attach.
  if (!log_) log_.emplace(runtime_->application().PersistentDataPath() / kLogFile, kOwner);
  log_->Append(line.dump());
}

}  // namespace kits::mediation
