/*
 * Chooses the main camera by a fresh scan on each call, so a changed tag counts from the next call
 * on.
 */
#include "engine/render/RenderWorld.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

Camera* RenderWorld::MainCamera() const {
  for (Camera* camera : cameras_.Members())
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  return cameras_.Members().empty() ? nullptr : cameras_.Members().front();
}

}  // namespace engine
