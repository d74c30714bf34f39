/*
 * Checks a mesh's lists against each other and wraps a good mesh for sharing; Share runs Check
 * first, so a mesh that fails never gets a pointer.
 */
#include "engine/render/MeshData.h"

#include <string>

namespace engine {

Status MeshData::Check() const {
  const std::size_t count = positions.size();
  if (normals.size() != count)
    return Fail("mesh: " + std::to_string(normals.size()) + " normals for " +
                std::to_string(count) + " positions");
  if (!colors.empty() && colors.size() != count)
    return Fail("mesh: " + std::to_string(colors.size()) + " colours for " + std::to_string(count) +
                " positions");
  if (indices.size() % 3 != 0)
    return Fail("mesh: " + std::to_string(indices.size()) + " indices is not whole triangles");
  // With 4 positions the valid indices are 0 to 3, so a 4 fails here. A mesh whose lists are all
  // empty passes.
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= count)
      return Fail("mesh: index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                  ", past the " + std::to_string(count) + " positions");
  return Ok();
}

Result<std::shared_ptr<const MeshData>> MeshData::Share(MeshData data) {
  if (Status checked = data.Check(); !checked) return checked.error();
  // The vectors are moved, not copied, and the pointer to const is what freezes the data.
  return std::shared_ptr<const MeshData>(std::make_shared<MeshData>(std::move(data)));
}

}  // namespace engine
