#pragma once
// MeshEffect: a component that rewrites the mesh of the graphic on its
// object after the graphic has built it and before it is drawn (outlines,
// shadows, gradients, shine). Effects run in component order each time the
// graphic rebuilds its vertices; an effect whose settings change calls
// SetVerticesDirty() on its graphic. Enabling or disabling an effect
// rebuilds the graphic.

#include "platform/core/component.h"
#include "platform/ui/vertex_list.h"

namespace engine {

class Graphic;

class MeshEffect : public Component {
 public:
  MeshEffect() = default;
  MeshEffect(const MeshEffect& other) : Component(other) {}

  // Called only while the effect is active and enabled; `mesh` holds the
  // graphic's mesh (or the previous effect's result) in the graphic's local
  // space and is drawn as left.
  virtual void ModifyMesh(VertexList& mesh) = 0;

  // The graphic on the same object, or nullptr.
  Graphic* graphic() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Marks the graphic's vertices for rebuilding.
  void SetVerticesDirty();
};

}  // namespace engine
