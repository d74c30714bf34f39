/*
 * Turns form fields into a URL-encoded body. Encode() passes names and values through
 * PercentEncode() and adds "=" and "&" itself, so these two bytes appear raw only as separators.
 */
#include "engine/web/WebForm.h"

namespace engine::web {

namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that a UTF-8 byte such as 0xC3 gives the digit indexes 12 and 3, "%C3", and not a
  // negative index.
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  }
  return out;
}

std::string WebForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out += '&';
    out += PercentEncode(name);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

}  // namespace engine::web
