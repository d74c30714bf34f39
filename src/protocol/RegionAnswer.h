// The region question of the consent step, as the public ad-service configuration answers it and
// the reference backend in its stead: {"is_request_in_eea_or_unknown": true|false}.
#pragma once

#include <string>
#include <string_view>

#include "protocol/Parsed.h"

namespace protocol {

// Where the reference backend answers (a plain GET).
inline constexpr std::string_view kRegionPath = "/getconfig/pubvendors";
inline constexpr std::string_view kRegionAnswerKey = "is_request_in_eea_or_unknown";

enum class RegionAnswer {
  InEeaOrUnknown,  // from the European Economic Area, or not known: either way, ask the player
  NotInEea,
};

// The failure says what could not be read.
Parsed<RegionAnswer> ReadRegionAnswer(std::string_view reply);
std::string WriteRegionAnswer(RegionAnswer answer);

}  // namespace protocol
