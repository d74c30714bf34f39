/*
 * Load packs two runs of code points into one alpha image and turns each packed rectangle into a
 * GlyphBox, in code point order. Glyph depends on that order, finding a box by subtracting the
 * first code of its run. Boxes and line metrics are both at kBakedPixels size, so one factor
 * scales them together. NextCodePoint supplies the code points to look up from UTF-8 text.
 */
#include "present/FontAtlas.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace present {

namespace {

constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;

// stb_truetype measures y downwards from the baseline, so top and bottom are negated and swapped:
// yoff -40 and yoff2 5 give top 40 and bottom -5. Pixel positions are divided by the atlas size,
// so x0 = 512 becomes u0 = 0.5.
std::vector<GlyphBox> Boxes(const std::vector<stbtt_packedchar>& packed) {
  std::vector<GlyphBox> boxes;
  boxes.reserve(packed.size());
  const float scale = 1.0f / FontAtlas::kAtlasSize;
  for (const stbtt_packedchar& c : packed)
    boxes.push_back({c.xoff, -c.yoff2, c.xoff2, -c.yoff, c.xadvance, c.x0 * scale, c.y0 * scale,
                     c.x1 * scale, c.y1 * scale});
  return boxes;
}

}  // namespace

engine::Result<FontAtlas> FontAtlas::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return engine::Missing("cannot open the font " + file.string());
  const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(in), {}};
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    return engine::Fail(file.string() + " is not a TrueType font");

  FontAtlas atlas;
  atlas.alpha_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> ascii(kAsciiCount), latin(kLatinCount);
  stbtt_pack_range ranges[2] = {};
  // The null array means consecutive code points, so entry i belongs to the first code plus i.
  ranges[0] = {kBakedPixels, kAsciiFirst, nullptr, kAsciiCount, ascii.data(), 0, 0};
  ranges[1] = {kBakedPixels, kLatinFirst, nullptr, kLatinCount, latin.data(), 0, 0};
  stbtt_pack_context pack;
  // One pixel of padding separates the glyphs, so that filtering at an edge does not pick up a
  // neighbour.
  if (!stbtt_PackBegin(&pack, atlas.alpha_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr))
    return engine::Fail("cannot start packing " + file.string());
  const int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
  // Ends the packing before the result is tested, so its working memory is freed on failure too.
  stbtt_PackEnd(&pack);
  if (!packed) return engine::Fail(file.string() + ": the glyphs do not fit the atlas");
  atlas.ascii_ = Boxes(ascii);
  atlas.latin1_ = Boxes(latin);

  int ascent = 0, descent = 0, gap = 0;
  // These come in the font's own units and need the scale below to match the baked glyphs.
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
  atlas.ascent_ = static_cast<float>(ascent) * scale;
  atlas.descent_ = static_cast<float>(descent) * scale;
  atlas.line_gap_ = static_cast<float>(gap) * scale;
  return atlas;
}

// 'A' (65) is entry 33 of the first run and 233 is entry 73 of the second. Codes 127 to 159 lie
// between the runs and get the question mark.
const GlyphBox& FontAtlas::Glyph(char32_t c) const {
  if (c >= kAsciiFirst && c < kAsciiFirst + kAsciiCount) return ascii_[c - kAsciiFirst];
  if (c >= kLatinFirst && c < kLatinFirst + kLatinCount) return latin1_[c - kLatinFirst];
  return ascii_['?' - kAsciiFirst];
}

// Needs `at` before `end`, since the first byte is read unchecked.
char32_t NextCodePoint(const char*& at, const char* end) {
  const auto lead = static_cast<unsigned char>(*at++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'?';
  // Keeps the payload bits of the lead byte, fewer for longer sequences. E2 82 AC has two extra
  // bytes: the mask 0x0F leaves 2, then 0x82, then 0x20AC.
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The offending byte is not consumed, so decoding resumes with it: C3 41 reads as '?' and then
    // 'A'.
    if (at == end || (static_cast<unsigned char>(*at) & 0xC0) != 0x80) return U'?';
    c = (c << 6) | (static_cast<unsigned char>(*at++) & 0x3F);
  }
  return c;
}

}  // namespace present
