/*
 * Reads a font's advances and vertical metrics once, at kBasePixels, and lays out text from those
 * numbers alone. Load passes the file's bytes to FromBytes, which checks the table directory
 * before stb_truetype parses it and then fills the tables. Measuring builds up in steps: LineWidth
 * decodes UTF-8 and adds up advances, BreakLines wraps by LineWidth, and TextBox sizes and places
 * the lines BreakLines returns. The font's bytes are not needed after loading.
 */
#include "engine/ui/FontMetrics.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Both ranges exclude their end. Codes 127 to 159 lie between them and measure as '?'.
constexpr char32_t kAsciiFirst = 32, kAsciiEnd = 127;
constexpr char32_t kLatinFirst = 160, kLatinEnd = 256;

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Does no range check: the caller makes sure that `bytes` bytes from `at` exist. The bytes 01 02
// read as 258.
std::uint32_t BigEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// stb_truetype trusts the file: a short or foreign one would be read past its end. A font starts
// with a known version tag and a table directory whose tables all lie inside the file.
bool LooksLikeAFont(const std::vector<unsigned char>& ttf) {
  constexpr std::size_t kHeader = 12, kRecord = 16;
  if (ttf.size() < kHeader) return false;
  const std::uint32_t tag = BigEndian(ttf, 0, 4);
  if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */)
    return false;
  const std::size_t tables = BigEndian(ttf, 4, 2);
  // Checked before any record is read: 10 tables need 12 + 10 * 16 = 172 bytes.
  if (tables == 0 || kHeader + tables * kRecord > ttf.size()) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = kHeader + t * kRecord;
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the check
    // below.
    const std::uint64_t offset = BigEndian(ttf, record + 8, 4);
    const std::uint64_t length = BigEndian(ttf, record + 12, 4);
    if (offset + length > ttf.size()) return false;
  }
  return true;
}

}  // namespace

// Needs at < end, since the first byte is read unchecked. At least one byte is consumed, so a
// caller's loop always advances.
char32_t NextCodePoint(const char*& at, const char* end) {
  const auto lead = static_cast<unsigned char>(*at++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'?';
  // Keeps the lead byte's payload bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives 0xE9.
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed; the next call decodes it as a character
    // of its own.
    if (at == end || (static_cast<unsigned char>(*at) & 0xC0) != 0x80) return U'?';
    c = (c << 6) | (static_cast<unsigned char>(*at++) & 0x3F);
  }
  return c;
}

Result<FontMetrics> FontMetrics::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Missing("cannot open the font " + file.string());
  const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(in), {}};
  return FromBytes(ttf, file.string());
}

Result<FontMetrics> FontMetrics::FromBytes(const std::vector<unsigned char>& ttf,
                                           const std::string& name) {
  stbtt_fontinfo info;
  // The order matters: stb_truetype may only see bytes that passed the directory check.
  if (!LooksLikeAFont(ttf) || !stbtt_InitFont(&info, ttf.data(), 0))
    return Fail(name + " is not a TrueType font");
  // The scale stb_truetype packs glyphs at for a pixel height, so advances match the atlas's.
  const float scale = stbtt_ScaleForPixelHeight(&info, kBasePixels);
  auto advances = [&](char32_t first, char32_t end) {
    std::vector<float> out;
    for (char32_t c = first; c < end; ++c) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
      out.push_back(scale * static_cast<float>(advance));
    }
    return out;
  };
  FontMetrics metrics;
  metrics.ascii_ = advances(kAsciiFirst, kAsciiEnd);
  metrics.latin1_ = advances(kLatinFirst, kLatinEnd);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  metrics.ascent_ = static_cast<float>(ascent) * scale;
  metrics.descent_ = static_cast<float>(descent) * scale;
  metrics.line_gap_ = static_cast<float>(gap) * scale;
  return metrics;
}

float FontMetrics::Advance(char32_t c) const {
  if (c >= kAsciiFirst && c < kAsciiEnd) return ascii_[c - kAsciiFirst];
  if (c >= kLatinFirst && c < kLatinEnd) return latin1_[c - kLatinFirst];
  // Index 31, inside the ASCII table.
  return ascii_[U'?' - kAsciiFirst];
}

float FontMetrics::LineWidth(std::string_view line, float pixelSize) const {
  float width = 0;
  const char* at = line.data();
  const char* end = at + line.size();
  while (at < end) width += Advance(NextCodePoint(at, end));
  // Advances are stored for 64 pixels: a sum of 640 at size 24 is 240 pixels.
  return width * pixelSize / kBasePixels;
}

void FontMetrics::BreakLines(std::string_view text, float pixelSize, float maxWidth,
                             std::vector<TextLine>& lines) const {
  lines.clear();
  std::size_t lineStart = 0;
  // With <= an empty text still gives one empty line, and "a\n" gives two.
  while (lineStart <= text.size()) {
    std::size_t newline = text.find('\n', lineStart);
    if (newline == std::string_view::npos) newline = text.size();
    // Wrap the paragraph [lineStart, newline) at spaces.
    std::size_t begin = lineStart;
    while (true) {
      std::size_t end = newline;
      float width = LineWidth(text.substr(begin, end - begin), pixelSize);
      // Drops one word at a time from the end until the rest fits. At 10 pixels a character and a
      // limit of 65, "aaa bb cc" (90) is cut to "aaa bb" (60), and "cc" starts the next line.
      while (width > maxWidth && maxWidth > 0) {
        std::size_t space = text.rfind(' ', end - 1);
        // No space is left after the line's start, so the line stays too wide.
        if (space == std::string_view::npos || space <= begin) break;
        end = space;
        while (end > begin && IsSpace(text[end - 1])) --end;
        width = LineWidth(text.substr(begin, end - begin), pixelSize);
      }
      lines.push_back({begin, end, width});
      if (end >= newline) break;
      begin = end;
      while (begin < newline && IsSpace(text[begin])) ++begin;
      // Only blanks were left after the cut, so they make no line of their own.
      if (begin >= newline) break;
    }
    lineStart = newline + 1;
  }
}

Rect FontMetrics::TextBox(std::string_view text, float pixelSize, const Rect& rect,
                          TextAlignment alignment) const {
  std::vector<TextLine> lines;
  BreakLines(text, pixelSize, rect.width, lines);
  float width = 0;
  for (const TextLine& line : lines) width = std::max(width, line.width);
  const float height = LineHeight() * pixelSize / kBasePixels * static_cast<float>(lines.size());
  const int a = static_cast<int>(alignment);
  // A value of 5 gives column 2 and row 1: right, middle.
  const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
  float x = rect.x;
  if (column == 1) x = rect.x + (rect.width - width) / 2;
  if (column == 2) x = rect.x + rect.width - width;
  // Y points up, so the top edge is y plus height. In a rectangle 100 high at y 0, middle text 40
  // high has its top at 70 and its bottom at 30.
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + height) / 2;
  if (row == 2) top = rect.y + height;
  return {x, top - height, width, height};
}

}  // namespace engine
