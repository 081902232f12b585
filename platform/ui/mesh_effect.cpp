/*
 * Marks the vertices of the graphic beside the effect dirty when the effect is switched on or off,
 * if there is one.
 */
#include "platform/ui/mesh_effect.h"

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine {

Graphic* MeshEffect::graphic() const { return GetComponent<Graphic>(); }

void MeshEffect::SetVerticesDirty() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void MeshEffect::OnEnable() { SetVerticesDirty(); }
void MeshEffect::OnDisable() { SetVerticesDirty(); }

}  // namespace engine
