/*
 * Turns a TrueType file into one alpha bitmap and two glyph tables. Load has the metrics reader
 * check the bytes, packs both character ranges with stb_truetype and converts the packed boxes for
 * drawing. Glyph then indexes the tables straight by code point, so their order and length must
 * match the ranges packed.
 */
#include "present/FontAtlas.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace present {

namespace {

constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;

// stb_truetype measures y downwards from the baseline, so both offsets are negated and swapped:
// yoff -20 and yoff2 5 become top 20 and bottom -5.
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
  // The measure checks the file before stb_truetype packs it.
  auto metrics = engine::FontMetrics::FromBytes(ttf, file.string());
  if (!metrics) return metrics.error();

  FontAtlas atlas;
  atlas.alpha_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> ascii(kAsciiCount), latin(kLatinCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0] = {kBakedPixels, kAsciiFirst, nullptr, kAsciiCount, ascii.data(), 0, 0};
  ranges[1] = {kBakedPixels, kLatinFirst, nullptr, kLatinCount, latin.data(), 0, 0};
  stbtt_pack_context pack;
  // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the atlas is
  // sampled with filtering.
  if (!stbtt_PackBegin(&pack, atlas.alpha_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr))
    return engine::Fail("cannot start packing " + file.string());
  const int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
  stbtt_PackEnd(&pack);
  // Checked after PackEnd, so the packer's working memory is released on failure too.
  if (!packed) return engine::Fail(file.string() + ": the glyphs do not fit the atlas");
  atlas.ascii_ = Boxes(ascii);
  atlas.latin1_ = Boxes(latin);

  atlas.metrics_ = std::move(*metrics);
  return atlas;
}

const GlyphBox& FontAtlas::Glyph(char32_t c) const {
  // 'A' is 65, so it reads entry 33.
  if (c >= kAsciiFirst && c < kAsciiFirst + kAsciiCount) return ascii_[c - kAsciiFirst];
  if (c >= kLatinFirst && c < kLatinFirst + kLatinCount) return latin1_[c - kLatinFirst];
  return ascii_['?' - kAsciiFirst];
}

}  // namespace present
