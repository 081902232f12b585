// What a camera sees: the render system's mesh renderers culled against the
// camera's frustum and layers, as draw items, and the box around the visible
// shadow receivers.
#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace engine {

// Rebuilds _items and the receiver box from scratch for one camera. It has to run before
// RenderShadows, which reads the box, and before the sort in RenderCamera.
void RenderSystem::Collect(const Camera& camera, const CameraView& view) {
  _items.clear();
  _hasReceivers = false;
  const Frustum frustum(view.viewProjection);
  const Vector3 forward = camera.transform().rotation() * math::kForward;
  for (MeshRenderer* r : _renderers) {
    if (!r->isActiveAndEnabled()) continue;
    // Masking the layer with 31 keeps the shift within the 32 bits of the mask; layer 3 tests bit
    // 3, value 8.
    if (!(camera.cullingMask & (1 << (r->gameObject().layer() & 31)))) continue;
    Material* material = r->sharedMaterial().get();
    MeshFilter* filter = r->filter();
    Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!material || !mesh || mesh->indexCount() == 0) continue;
    const Matrix4& m = r->transform().localToWorldMatrix();
    const Bounds world = mesh->bounds().Transformed(m);
    if (!frustum.Intersects(world)) {
      ++_stats.culled;
      continue;
    }
    Shader* shader = material->shader().get();
    // The distance is measured along the camera's forward axis to the centre of the world box, not
    // as a straight line. The last value is the item's index before it is added, which later
    // breaks sorting ties.
    _items.push_back(DrawItem{r, material, shader, mesh, material->renderQueue(),
                              glm::dot(world.center - view.position, forward), m, shader->drawSerial(),
                              material->drawSerial(), mesh->drawSerial(), static_cast<std::uint32_t>(_items.size())});
    // Only lit, non-transparent items widen the box. The first one replaces whatever the previous
    // camera left in _receivers, and later ones extend it.
    if (r->receiveShadows && material->shader()->desc().lit && material->renderQueue() < kTransparentQueue) {
      _receivers = !_hasReceivers ? world
                                  : Bounds::FromMinMax(glm::min(_receivers.min(), world.min()),
                                                       glm::max(_receivers.max(), world.max()));
      _hasReceivers = true;
    }
  }
}

}  // namespace engine
