// The request side of every exchange: URL-encoded form fields, their names, and the order the
// game sends them in (the backend reads them by name).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace protocol {

// Name and value pairs in sending order, not yet encoded.
using FormFields = std::vector<std::pair<std::string, std::string>>;

namespace field {
inline constexpr std::string_view kProjectId = "ProjectId";
inline constexpr std::string_view kSignature = "Signature";
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kPlatform = "Platform";
inline constexpr std::string_view kBrand = "Brand";
inline constexpr std::string_view kCategory = "Category";
inline constexpr std::string_view kCount = "Count";

// The media list's numbered project fields: "ProjectId1" for position 0.
std::string NumberedProjectId(std::size_t position);
}  // namespace field

}  // namespace protocol
