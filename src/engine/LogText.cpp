/*
 * Escapes text in one left-to-right pass, taking a whole UTF-8 character or a single bad byte at
 * each step. Both public functions lead to Escaped and differ in whether the result is cut and
 * whether a backslash is escaped. Utf8Sequence decides if bytes form a character, and the two
 * escape helpers spell out what may not appear as it is.
 */
#include "engine/LogText.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string ByteEscape(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\0':
      return "\\0";
    case '\\':
      return "\\\\";
    default:
      // The high half comes first: 0x1B gives "\x1b".
      return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  }
}

std::string CodePointEscape(std::uint32_t cp) {
  std::string out = "\\u";
  // Four digits are enough because the highest code point IsInvisibleControl accepts is 0xFEFF.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
  return out;
}

// Code points that move the cursor, end a line or reorder what a reader sees.
bool IsInvisibleControl(std::uint32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// The length of the well-formed UTF-8 sequence at `at` (2 to 4) and its code point, or 0.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, std::uint32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop reads ahead, so a character cut off at the end of the text counts as
  // malformed.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // The minimum rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
  if (cp < min || cp > 0x10FFFF || surrogate) return 0;
  return length;
}

std::string Escaped(std::string_view text, std::size_t maxBytes, bool escapeBackslash) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 24);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::string piece;
    std::size_t used = 1;
    if (byte >= 0x20 && byte < 0x7F && (byte != '\\' || !escapeBackslash)) {
      piece.assign(1, static_cast<char>(byte));
    } else if (byte < 0x80) {
      piece = ByteEscape(byte);
    } else {
      std::uint32_t cp = 0;
      used = Utf8Sequence(text, at, cp);
      if (used == 0) {
        // Skip only the bad byte, since the next one may start a valid character.
        used = 1;
        piece = ByteEscape(byte);
      } else if (IsInvisibleControl(cp)) {
        piece = CodePointEscape(cp);
      } else {
        piece.assign(text.substr(at, used));
      }
    }
    // A piece goes in whole or not at all. With maxBytes 3, "ab" and a newline stop at "ab", and
    // the note, which is not counted in the limit, reports 1 byte.
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    at += used;
  }
  if (at < text.size()) out += " [" + std::to_string(text.size() - at) + " more bytes not shown]";
  return out;
}

}  // namespace

std::string LogSafe(std::string_view text, std::size_t maxBytes) {
  return Escaped(text, maxBytes, true);
}

std::string LogSafeLine(std::string_view line) {
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return Escaped(line, std::string::npos, false);
  }
  return std::string(line);  // the usual line, plain ASCII, costs one copy
}

}  // namespace engine
