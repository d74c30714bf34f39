// The house-ad catalogue: the projects the backend advertises to this game, one entry per project
// with its texts and media links, and per format the entries that can be shown in it. Built once
// per launch from the project-list and media-list exchanges.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/enums/Enums.h"
#include "game/houseads/AdData.h"
#include "protocol/HouseAdExchanges.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAdsCatalogue {
 public:
  // Caps on what the server may make us hold.
  static constexpr std::size_t kMaxProjects = 64;
  static constexpr std::size_t kMaxRecords = 2048;
  static constexpr std::size_t kMaxLinksPerKind = 16;
  static constexpr std::size_t kMaxTextsPerProject = 16;
  static constexpr std::string_view kFetchProjects = protocol::kProjectListPath;
  static constexpr std::string_view kFetchMedia = protocol::kMediaListPath;

  std::vector<int> projects;   // ids of the last project list, in reply order
  std::vector<AdData> adData;  // entry i belongs to projects[i]
  std::vector<int> IconAds, BannerAds, InterstitialAds, InterstitialVideoAds, VideoAds, NativeAds,
      NativeVideoAds;  // entry indices per format
  bool isInitialized = false;

  // The format's list; nullptr for REWARDED and unknown values.
  std::vector<int>* List(Shared::AdTypes adType);
  const std::vector<int>* List(Shared::AdTypes adType) const;
  // The seven lists in the formats' order: icon, banner, interstitial, interstitial video,
  // video, native, native video.
  std::vector<std::vector<int>*> Lists();
  // The entry at that index, or nullptr when there is none.
  const AdData* Entry(int index) const;
  AdData* Entry(int index);

  // One exchange at a time: BeginExchange refuses while one runs. The exchanges fill the
  // catalogue and set isInitialized once the media list is in.
  bool BeginExchange();
  engine::Routine FetchProjectsMeta();
  engine::Routine ConfigureBaseAds(std::vector<int> projectIds, std::vector<PromoText> promoTxt);
  // Builds the entries and format lists from the media-list records.
  void BuildCatalogue(const std::vector<CrossPromoURL>& url, const std::vector<PromoText>& promo);
  static std::vector<std::string> GetLinks(int project, int adType,
                                           const std::vector<CrossPromoURL>& url);
  static std::vector<std::string> GetPromoMessages(int project,
                                                   const std::vector<PromoText>& promoText);

  // One of the entry's texts at random; empty when it has none or the index is not an entry.
  std::string GetPromoText(int adIndex);
  // The house ads' own random source (texts, ratings), seeded once from the runtime's, so how
  // many adverts a run builds never changes the race's draws.
  engine::RandomGenerator& random() { return random_; }

 private:
  template <class Self>
  static auto ListOf(Self& self, Shared::AdTypes adType) -> decltype(&self.IconAds);
  // Clears the shared flag when the exchange's routine ends, however it ends.
  struct ExchangeEnd {
    std::shared_ptr<bool> running;
    ~ExchangeEnd() { *running = false; }
  };

  std::shared_ptr<bool> exchange_running_ = std::make_shared<bool>(false);
  engine::RandomGenerator random_;
};

}  // namespace TorvelInteractive::TorvelAds
