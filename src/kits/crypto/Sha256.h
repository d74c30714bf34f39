// SHA-256 digests, computed by OpenSSL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kits::crypto {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
// The digest as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace kits::crypto
