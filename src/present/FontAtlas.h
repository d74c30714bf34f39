// One TrueType font rasterised once into an alpha atlas (printable ASCII and Latin-1), with the
// glyph boxes drawing needs. Larger text scales the baked glyphs. Advances and line layout are
// the engine's measure of the same font (engine/ui/FontMetrics.h), so what is drawn is what the
// layout checks measured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Result.h"
#include "engine/ui/FontMetrics.h"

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
  static constexpr float kBakedPixels = engine::FontMetrics::kBasePixels;

  // Rasterises the font file; an error names the file when it is missing or not a font.
  static engine::Result<FontAtlas> Load(const std::filesystem::path& file);

  // The glyph of a code point; characters outside the atlas show as '?'.
  const GlyphBox& Glyph(char32_t codePoint) const;
  const engine::FontMetrics& Metrics() const { return metrics_; }
  float Ascent() const { return metrics_.Ascent(); }
  float LineHeight() const { return metrics_.LineHeight(); }
  const std::vector<std::uint8_t>& Alpha() const { return alpha_; }  // kAtlasSize² bytes

 private:
  std::vector<std::uint8_t> alpha_;
  std::vector<GlyphBox> ascii_;   // 32..126
  std::vector<GlyphBox> latin1_;  // 160..255
  engine::FontMetrics metrics_;
};

using engine::NextCodePoint;

}  // namespace present
