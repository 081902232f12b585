#pragma once
// MeshRenderer: draws the mesh of the object's MeshFilter with one material,
// for every camera whose culling mask holds the object's layer, while the
// component is enabled and its object active.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class GameObject;
class MeshFilter;
class Transform;
class RenderSystem;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> material) : _sharedMaterial(std::move(material)) {}
  // A copy draws with the original's material (shared, even when the
  // original had made its own copy) and makes its own copy on request.
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;

  bool castShadows = true;     // drawn into the main light's shadow map
  bool receiveShadows = true;  // darkened by shadows of other objects

  // The material as shared with every other renderer using it.
  const std::shared_ptr<Material>& sharedMaterial() const { return _sharedMaterial; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: a copy of the shared one made on the first
  // call after the shared material was set, so changing it changes no other
  // renderer. nullptr without a material.
  Material* material();

  // Box around the drawn mesh in world space (empty at the object's
  // position without a mesh).
  Bounds bounds() const;
  MeshFilter* filter() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::shared_ptr<Material> _sharedMaterial;
  bool _ownsCopy = false;
  RenderSystem* _system = nullptr;  // set while registered
  int _slot = -1;
};

// A new object in the active scene (or under `parent`) with a MeshFilter of
// the primitive's shared mesh and a MeshRenderer with a new "Quorvel/Lit"
// material of `color`. It has no collider.
GameObject& CreatePrimitive(PrimitiveType type, std::string name = "", Color color = Color{1, 1, 1, 1},
                            Transform* parent = nullptr);

}  // namespace engine
