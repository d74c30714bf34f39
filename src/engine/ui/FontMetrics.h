// The measures of one TrueType font without drawing it: each character's advance and the
// vertical metrics, read through stb_truetype as the window layer packs the same font, and the
// layout of a text in a rectangle (lines broken at '\n' and wrapped at spaces). The renderer draws
// by this layout and the checks that look at the screen measure by it, so both agree to the pixel.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Decodes the next code point of UTF-8 text at `at`, advancing it; malformed bytes read as '?'.
char32_t NextCodePoint(const char*& at, const char* end);

struct TextLine {
  std::size_t begin = 0, end = 0;  // bytes of the text
  float width = 0;                 // pixels
};

class FontMetrics {
 public:
  // The size the measures are taken at; a text of another size scales them.
  static constexpr float kBasePixels = 64;

  // An error names the file when it is missing or not a font.
  static Result<FontMetrics> Load(const std::filesystem::path& file);
  static Result<FontMetrics> FromBytes(const std::vector<unsigned char>& ttf,
                                       const std::string& name);

  // Characters outside printable ASCII and Latin-1 measure (and draw) as '?'.
  float Advance(char32_t codePoint) const;
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }  // negative, below the baseline
  float LineHeight() const { return ascent_ - descent_ + line_gap_; }

  // Width in pixels of one line of text at `pixelSize`.
  float LineWidth(std::string_view line, float pixelSize) const;
  // The lines `text` is drawn in: broken at '\n', wrapped at spaces to `maxWidth` pixels (0: no
  // wrapping). A word wider than `maxWidth` keeps its line. `lines` is cleared first.
  void BreakLines(std::string_view text, float pixelSize, float maxWidth,
                  std::vector<TextLine>& lines) const;
  // Where the lines land in `rect` as they are drawn with `alignment`: the widest line's width
  // by the lines' height, placed by the alignment (it may stick out of `rect`).
  Rect TextBox(std::string_view text, float pixelSize, const Rect& rect,
               TextAlignment alignment) const;

 private:
  std::vector<float> ascii_;   // 32..126
  std::vector<float> latin1_;  // 160..255
  float ascent_ = 0, descent_ = 0, line_gap_ = 0;
};

}  // namespace engine
