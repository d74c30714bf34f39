/*
 * Reads a texture from a resource path in JSON and writes it back as the texture's name.
 */
#include "engine/ui/TextureField.h"

#include "engine/Runtime.h"

namespace engine {

void ReadValue(const Json& j, std::shared_ptr<Texture>& v, FieldVisitor& ctx) {
  // Null and an empty string both clear the texture, and neither needs a running runtime.
  if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a picture's resource path");
  if (!Runtime::HasCurrent()) ctx.Fail("pictures can only be loaded while a runtime runs");
  const auto& path = j.get_ref<const std::string&>();
  auto texture = Runtime::Current().resources().LoadTexture(path);
  if (!texture) ctx.Fail("no picture \"" + path + "\" (" + texture.message() + ")");
  v = std::move(*texture);
}

Json WriteValue(const std::shared_ptr<Texture>& v) {
  // No texture becomes JSON null, which ReadValue turns back into an empty pointer.
  return v ? Json(v->name) : Json();
}

}  // namespace engine
