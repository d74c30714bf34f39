/*
 * Turns a frame's rectangles, fills and text into coloured, textured triangles on the CPU and
 * hands them to GL in one buffer upload. Begin clears the lists; a draw call picks its texture
 * through UseTexture and then appends vertices, which count into the newest batch; End uploads
 * them and replays the batches in recorded order, so later calls cover earlier ones. Pictures are
 * uploaded on first use and kept in a map that watches their owners through weak pointers. A GL
 * context must be current from Create on.
 */
#include "present/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Matrix.h"
#include "present/Shader.h"

namespace present {

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr std::string_view kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One program serves every batch: a plain rectangle multiplies its colour by a white texel, text
// by white with the glyph's alpha, and a picture is tinted.
constexpr std::string_view kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

GlTexture UploadRgba(int width, int height, const std::uint8_t* rgba) {
  GlTexture t = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are uploaded, and GL's initial minifying filter needs them; without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// The font's alpha is read as white with that alpha, so one shader draws text and pictures.
GlTexture UploadAlpha(int size, const std::uint8_t* alpha) {
  GlTexture t = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.get());
  // The atlas has one byte per pixel and no padding between rows, while GL by default expects rows
  // to start on a multiple of four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Where a ray from `c` along the angle (degrees) leaves `r`.
Vec2 RayExit(const Rect& r, Vec2 c, float degrees) {
  const float a = degrees * engine::kDegToRad;
  const float dx = std::cos(a), dy = std::sin(a);
  float t = 1e9f;
  // The nearest side the ray heads for wins. The 1e-6 threshold drops sides it runs along: cos(90
  // degrees) in floats is a tiny non-zero number, and for a centre lying on a side, 0 divided by
  // it would give distance 0 and collapse the point onto the centre.
  if (dx > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
  return {c.x + dx * t, c.y + dy * t};
}

// Centre, start angle and signed sweep (degrees, counter-clockwise positive) of a radial fill.
struct Sweep {
  Vec2 centre;
  float start;
  float total;
};
Sweep RadialSweep(const Rect& r, const FillSpec& fill) {
  // An origin outside 0 to 3 is pulled to the nearest valid one, since it indexes the tables
  // below.
  const int o = std::clamp(fill.origin, 0, 3);
  const float sign = fill.clockwise ? -1.f : 1.f;
  switch (fill.method) {
    case engine::FillMethod::Radial90: {
      // A quarter turn about a corner. The quadrant entry is the smallest angle the rectangle
      // spans from that corner; a clockwise fill starts 90 degrees further on and comes back.
      // Origin 0, lower left, clockwise: from 90 (up) to 0 (right).
      const Vec2 corners[4] = {
          {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
      const float quadrant[4] = {0, -90, 180, 90};
      return {corners[o], quadrant[o] + (fill.clockwise ? 90.f : 0.f), sign * 90};
    }
    case engine::FillMethod::Radial180: {
      // A half turn about the middle of a side. The inward angle points into the rectangle and the
      // sweep starts a quarter turn beside it. Origin 0, bottom, clockwise: 90 + 90 = 180 (left),
      // over the top, to 0 (right).
      const Vec2 edges[4] = {{r.x + r.width / 2, r.y},
                             {r.x, r.y + r.height / 2},
                             {r.x + r.width / 2, r.y + r.height},
                             {r.x + r.width, r.y + r.height / 2}};
      const float inward[4] = {90, 0, -90, 180};
      return {edges[o], inward[o] + (fill.clockwise ? 90.f : -90.f), sign * 180};
    }
    default: {
      // A full turn about the centre, starting at the bottom, right, top or left for origins 0 to
      // 3.
      const float starts[4] = {-90, 0, 90, 180};
      return {r.Center(), starts[o], sign * 360};
    }
  }
}

}  // namespace

engine::Result<std::unique_ptr<UiRenderer>> UiRenderer::Create(FontAtlas font) {
  auto program = BuildProgram("ui", kVertex, kFragment);
  if (!program) return program.error();
  std::unique_ptr<UiRenderer> r(new UiRenderer());
  // Moved in before the atlas upload below, which reads the pixels from font_.
  r->font_ = std::move(font);
  r->program_ = std::move(*program);
  r->projection_ = glGetUniformLocation(r->program_.get(), "uProjection");
  r->vao_ = MakeVertexArray();
  r->buffer_ = MakeBuffer();
  glBindVertexArray(r->vao_.get());
  // glVertexAttribPointer records the currently bound buffer in the bound vertex array, so both
  // are bound first. The offsets of 0, 2 and 4 floats follow the order of Vertex's members and
  // must change with them.
  glBindBuffer(GL_ARRAY_BUFFER, r->buffer_.get());
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  r->white_ = UploadRgba(1, 1, white);
  r->font_texture_ = UploadAlpha(FontAtlas::kAtlasSize, r->font_.Alpha().data());
  // Room for about 2,700 quads of six vertices; clear() in Begin keeps the storage for the next
  // frame.
  r->vertices_.reserve(16384);
  r->batches_.reserve(256);
  return r;
}

void UiRenderer::Begin(int width, int height) {
  // A size of zero or less becomes 1, because End divides by it.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  vertices_.clear();
  batches_.clear();
  // Every frame, before anything is drawn: a replaced picture's GPU copy goes as soon as its last
  // owner lets it go.
  DropStaleTextures();
}

GLuint UiRenderer::TextureFor(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return white_.get();
  auto found = textures_.find(texture.get());
  // A new picture at a freed address is not the cached one.
  const bool cached = found != textures_.end() && found->second.source.lock() == texture;
  // GL reads width x height x 4 bytes whatever the vector holds, so a short one must not reach the
  // upload. The cast makes the product a size_t, not an int.
  if (texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4) {
    if (cached) textures_.erase(found);  // emptied (a released video target): free its copy
    return white_.get();
  }
  if (cached) {
    // The version number is what signals changed pixels; new bytes under the same version keep the
    // old picture on screen.
    if (found->second.version != texture->version) Refresh(found->second, *texture);
    return found->second.gl.get();
  }
  CachedTexture entry{texture, UploadRgba(texture->width, texture->height, texture->rgba.data()),
                      texture->width, texture->height, texture->version};
  // Read before the entry is moved into the map. insert_or_assign also replaces the leftover entry
  // of a dead picture whose address this one reuses.
  const GLuint id = entry.gl.get();
  textures_.insert_or_assign(texture.get(), std::move(entry));
  return id;
}

// A picture whose pixels changed (a video frame): the same GPU texture when the size is the same.
void UiRenderer::Refresh(CachedTexture& cached, const engine::Texture& texture) {
  cached.version = texture.version;
  if (cached.width != texture.width || cached.height != texture.height) {
    cached.gl = UploadRgba(texture.width, texture.height, texture.rgba.data());
    cached.width = texture.width;
    cached.height = texture.height;
    return;
  }
  glBindTexture(GL_TEXTURE_2D, cached.gl.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Overwrites the pixels in the existing storage, which the matching size makes possible.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                  texture.rgba.data());
}

void UiRenderer::DropStaleTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second.source.expired(); });
}

void UiRenderer::UseTexture(GLuint texture) {
  // A batch starts at the next vertex to be appended. Asking for the texture already in use
  // extends the newest batch; going back to an earlier texture opens another one, because merging
  // with the older batch would change the drawing order.
  const auto at = static_cast<GLsizei>(vertices_.size());
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, at, 0});
}

void UiRenderer::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  // Needs a UseTexture call before the frame's first triangle: back() on an empty list is
  // undefined.
  batches_.back().count += 3;
}

void UiRenderer::Quad(const Rect& r, const UvRect& uv, const Color& c) {
  // v runs down the picture while y runs up the screen, so the bottom corners take v1 and the top
  // ones v0.
  const Vertex bl{r.x, r.y, uv.u0, uv.v1, c.r, c.g, c.b, c.a};
  const Vertex br{r.x + r.width, r.y, uv.u1, uv.v1, c.r, c.g, c.b, c.a};
  const Vertex tr{r.x + r.width, r.y + r.height, uv.u1, uv.v0, c.r, c.g, c.b, c.a};
  const Vertex tl{r.x, r.y + r.height, uv.u0, uv.v0, c.r, c.g, c.b, c.a};
  Triangle(bl, br, tr);
  Triangle(bl, tr, tl);
}

void UiRenderer::DrawRect(const Rect& rect, const Color& color,
                          const std::shared_ptr<engine::Texture>& texture) {
  // Empty or fully transparent rectangles leave before TextureFor, so they cause no upload.
  if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  UseTexture(TextureFor(texture));
  Quad(rect, {}, color);
}

void UiRenderer::DrawFilled(const Rect& rect, const Color& color,
                            const std::shared_ptr<engine::Texture>& texture, const FillSpec& fill) {
  const float amount = engine::Clamp01(fill.amount);
  if (amount <= 0 || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  UseTexture(TextureFor(texture));
  using engine::FillMethod;
  if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
    // The rectangle and the texture coordinates are cut by the same share, so the picture is
    // uncovered, not squeezed. Horizontal, 0.25 from the right, on a rectangle at x 10 and 200
    // wide: x 160, width 50, u from 0.75 to 1.
    Rect part = rect;
    UvRect uv;
    const bool fromEnd = fill.origin == 1;  // right or top
    if (fill.method == FillMethod::Horizontal) {
      part.width = rect.width * amount;
      if (fromEnd) part.x = rect.x + rect.width - part.width;
      uv.u0 = fromEnd ? 1 - amount : 0;
      uv.u1 = fromEnd ? 1 : amount;
    } else {
      part.height = rect.height * amount;
      if (fromEnd) part.y = rect.y + rect.height - part.height;
      uv.v0 = fromEnd ? 0 : 1 - amount;  // v runs down the picture
      uv.v1 = fromEnd ? amount : 1;
    }
    Quad(part, uv, color);
    return;
  }
  DrawRadial(rect, color, {fill.method, fill.origin, fill.clockwise, amount});
}

void UiRenderer::DrawRadial(const Rect& r, const Color& c, const FillSpec& fill) {
  const Sweep sweep = RadialSweep(r, fill);
  const float end = sweep.start + sweep.total * fill.amount;
  // Steps of at most 10 degrees, plus the corners on the way so edges stay straight.
  angles_.clear();
  // Half of a 180 degree sweep covers 90 degrees: 9 steps, 10 angles. The minimum of one step
  // keeps the division below defined for a tiny fill.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(end - sweep.start) / 10)));
  for (int i = 0; i <= steps; ++i)
    angles_.push_back(sweep.start + (end - sweep.start) * static_cast<float>(i) / steps);
  const Vec2 corners[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const float lo = std::min(sweep.start, end), hi = std::max(sweep.start, end);
  for (const Vec2& k : corners) {
    const float dx = k.x - sweep.centre.x, dy = k.y - sweep.centre.y;
    // The centre of a quarter fill is itself a corner and has no direction from there.
    if (std::fabs(dx) < 1e-3f && std::fabs(dy) < 1e-3f) continue;
    const float a = std::atan2(dy, dx) * engine::kRadToDeg;
    // atan2 answers between -180 and 180, but a sweep can reach -450 or 540, so whole turns are
    // tried. On a square filled clockwise from the top, 90 to -270, the upper left corner at 135
    // counts as -225. The strict comparison leaves out the two ends, which are already listed.
    for (float turn = -720; turn <= 720; turn += 360)
      if (a + turn > lo && a + turn < hi) angles_.push_back(a + turn);
  }
  // The corners were appended behind the steps; sorting puts neighbouring angles side by side, and
  // each such pair becomes one triangle of the fan.
  if (sweep.total < 0)
    std::sort(angles_.begin(), angles_.end(), std::greater<float>());
  else
    std::sort(angles_.begin(), angles_.end());
  auto vertex = [&](Vec2 p) {
    // Texture coordinates come from the position in the whole rectangle, so the picture stays
    // still while the fill uncovers it. DrawFilled has already turned away zero widths and
    // heights.
    const float u = (p.x - r.x) / r.width, v = 1 - (p.y - r.y) / r.height;
    return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a};
  };
  const Vertex centre = vertex(sweep.centre);
  for (std::size_t i = 0; i + 1 < angles_.size(); ++i)
    Triangle(centre, vertex(RayExit(r, sweep.centre, angles_[i])),
             vertex(RayExit(r, sweep.centre, angles_[i + 1])));
}

float UiRenderer::TextWidth(std::string_view line, float pixelSize) const {
  return font_.Metrics().LineWidth(line, pixelSize);
}

void UiRenderer::DrawText(std::string_view text, const Rect& rect, float pixelSize,
                          const Color& color, engine::TextAlignment alignment) {
  if (text.empty() || color.a <= 0 || pixelSize <= 0) return;
  font_.Metrics().BreakLines(text, pixelSize, rect.width, lines_);
  const float scale = pixelSize / FontAtlas::kBakedPixels;
  const float lineHeight = font_.LineHeight() * scale;
  const float blockHeight = lineHeight * static_cast<float>(lines_.size());
  // The alignment's number is read as row times 3 plus column, so this depends on the enum's
  // order: 5 gives column 2 and row 1, right and middle.
  const int a = static_cast<int>(alignment);
  const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
  float top = rect.y + rect.height;
  // In a rectangle 100 high at y 0, a centred block 40 high has its top at 70 and its bottom at
  // 30. A block taller than the rectangle runs over its edges; nothing here clips it.
  if (row == 1) top = rect.y + (rect.height + blockHeight) / 2;
  if (row == 2) top = rect.y + blockHeight;
  UseTexture(font_texture_.get());
  float baseline = top - font_.Ascent() * scale;
  for (const engine::TextLine& line : lines_) {
    float pen = rect.x;
    if (column == 1) pen = rect.x + (rect.width - line.width) / 2;
    if (column == 2) pen = rect.x + rect.width - line.width;
    const char* at = text.data() + line.begin;
    const char* end = text.data() + line.end;
    while (at < end) {
      // NextCodePoint moves the read position past the character, which is what ends this loop.
      const GlyphBox& g = font_.Glyph(NextCodePoint(at, end));
      // A glyph without width, such as a space, adds no quad but still advances the pen.
      if (g.right > g.left) {
        const Rect box{pen + g.left * scale, baseline + g.bottom * scale,
                       (g.right - g.left) * scale, (g.top - g.bottom) * scale};
        Quad(box, {g.u0, g.v0, g.u1, g.v1}, color);
      }
      pen += g.advance * scale;
    }
    baseline -= lineHeight;
  }
}

void UiRenderer::End() {
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  // Clockwise and counter-clockwise radial fills wind their triangles in opposite directions, so
  // culling would drop one kind.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 x
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width_, height_);
  glUseProgram(program_.get());
  // Pixels, origin at the lower left, to clip space.
  engine::Mat4 projection = engine::Mat4::Identity();
  // Maps 0 to width onto -1 to 1: at width 800, x 400 gives 400 x 2 / 800 - 1 = 0.
  projection.At(0, 0) = 2.0f / static_cast<float>(width_);
  projection.At(1, 1) = 2.0f / static_cast<float>(height_);
  projection.At(0, 3) = -1;
  projection.At(1, 3) = -1;
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection.Data());
  // A sampler uniform starts at 0 and nothing here sets uTexture, so the batches' textures go on
  // unit 0.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches_) {
    // Text made of spaces alone can open a batch without adding vertices.
    if (b.count == 0) continue;
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace present
