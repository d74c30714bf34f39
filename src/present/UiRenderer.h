// Draws the 2-D layer in pixels (origin at the lower left): tinted rectangles, pictures, partly
// filled images and text. Everything of a frame is batched into one vertex buffer and drawn in
// order at End(), one draw per run of the same texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "present/FontAtlas.h"
#include "present/GlObjects.h"

namespace present {

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct FillSpec {
  engine::FillMethod method = engine::FillMethod::Horizontal;
  int origin = 0;
  bool clockwise = true;
  float amount = 1;
};

class UiRenderer {
 public:
  static engine::Result<std::unique_ptr<UiRenderer>> Create(FontAtlas font);

  void Begin(int width, int height);
  // A rectangle of colour, or of a picture tinted by the colour when `texture` is set.
  void DrawRect(const engine::Rect& rect, const engine::Color& color,
                const std::shared_ptr<engine::Texture>& texture = nullptr);
  // The part of a picture (or plain rectangle) that a fill shows.
  void DrawFilled(const engine::Rect& rect, const engine::Color& color,
                  const std::shared_ptr<engine::Texture>& texture, const FillSpec& fill);
  // Text laid out in `rect`: lines broken at '\n' and wrapped at the rectangle's width.
  void DrawText(std::string_view text, const engine::Rect& rect, float pixelSize,
                const engine::Color& color, engine::TextAlignment alignment);
  // Width in pixels of one line of text.
  float TextWidth(std::string_view line, float pixelSize) const;
  void End();

  // Pictures held on the GPU now; a picture freed by its owners is dropped at the next End().
  std::size_t GpuTextureCount() const { return textures_.size(); }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Batch {
    GLuint texture;
    GLsizei first;
    GLsizei count;
  };
  struct CachedTexture {
    std::weak_ptr<engine::Texture> source;
    GlTexture gl;
    int width = 0, height = 0;
    std::uint64_t version = 0;  // the source's version that was uploaded
  };
  UiRenderer() = default;
  GLuint TextureFor(const std::shared_ptr<engine::Texture>& texture);
  static void Refresh(CachedTexture& cached, const engine::Texture& texture);
  void UseTexture(GLuint texture);
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void Quad(const engine::Rect& rect, const UvRect& uv, const engine::Color& color);
  void DrawRadial(const engine::Rect& rect, const engine::Color& color, const FillSpec& fill);
  void DropStaleTextures();

  FontAtlas font_;
  GlProgram program_;
  GLint projection_ = -1;
  GlVertexArray vao_;
  GlBuffer buffer_;
  GlTexture white_;
  GlTexture font_texture_;
  std::unordered_map<const engine::Texture*, CachedTexture> textures_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<engine::TextLine> lines_;
  std::vector<float> angles_;
  int width_ = 1, height_ = 1;
};

}  // namespace present
