// One TrueType font rasterised once into an alpha atlas (printable ASCII and Latin-1), with the
// glyph boxes text layout needs. Larger text scales the baked glyphs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Result.h"

namespace present {

struct GlyphBox {
  // Relative to the pen on the baseline, in baked pixels, y up.
  float left = 0, bottom = 0, right = 0, top = 0;
  float advance = 0;
  // Atlas coordinates, 0..1, v down from the atlas's first row.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakedPixels = 64;

  // Rasterises the font file; an error names the file when it is missing or not a font.
  static engine::Result<FontAtlas> Load(const std::filesystem::path& file);

  // The glyph of a code point; characters outside the atlas show as '?'.
  const GlyphBox& Glyph(char32_t codePoint) const;
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }  // negative, below the baseline
  float LineHeight() const { return ascent_ - descent_ + line_gap_; }
  const std::vector<std::uint8_t>& Alpha() const { return alpha_; }  // kAtlasSize² bytes

 private:
  std::vector<std::uint8_t> alpha_;
  std::vector<GlyphBox> ascii_;   // 32..126
  std::vector<GlyphBox> latin1_;  // 160..255
  float ascent_ = 0, descent_ = 0, line_gap_ = 0;
};

// Decodes the next code point of UTF-8 text at `at`, advancing it; malformed bytes read as '?'.
char32_t NextCodePoint(const char*& at, const char* end);

}  // namespace present
