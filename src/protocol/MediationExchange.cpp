/*
 * Turns the mediation request into form fields, and its reply into typed rows and back. The reader
 * hands on the first failure it meets, so a caller gets both row lists or one message.
 */
#include "protocol/MediationExchange.h"

#include "protocol/JsonHelper.h"

namespace protocol {

FormFields MediationDataRequest::Form() const {
  return {{std::string(field::kSignature), signature},
          {std::string(field::kProjectId), std::to_string(projectId)},
          {std::string(field::kPlatform), std::string(WordOf(platform))}};
}

Parsed<MediationData> ReadMediationData(std::string_view reply) {
  const std::size_t split = reply.find('\n');
  if (split == std::string_view::npos)
    return Parsed<MediationData>::Failure("mediation data: expected two lines");
  std::string_view keyLine = reply.substr(split + 1);
  // Without a second line feed, find gives npos and substr keeps all the rest, so a closing line
  // feed is optional.
  keyLine = keyLine.substr(0, keyLine.find('\n'));
  auto banners = JsonHelper::FromJson<BannerRow>(reply.substr(0, split), "banner rows");
  if (!banners) return Parsed<MediationData>::Failure(banners.message());
  auto keys = JsonHelper::FromJson<KeyRow>(keyLine, "key rows");
  if (!keys) return Parsed<MediationData>::Failure(keys.message());
  return MediationData{std::move(*banners), std::move(*keys)};
}

std::string WriteMediationData(const MediationData& data) {
  return JsonHelper::ToJson(data.banners) + "\n" + JsonHelper::ToJson(data.keys);
}

}  // namespace protocol
