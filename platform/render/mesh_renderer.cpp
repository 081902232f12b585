/*
 * Connects a drawable object to the RenderSystem: enabling the component registers it, and
 * disabling or destroying it takes it out again. The mesh is looked up through the object's
 * MeshFilter on each request, while the material is held here and shared until material() makes a
 * private copy. CreatePrimitive assembles these pieces into a ready object.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_system.h"

namespace engine {

// _system, _slot and _ownsCopy keep their defaults: a registration belongs to one renderer, so the
// copy needs its own OnEnable.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      _sharedMaterial(other._sharedMaterial) {}

MeshRenderer::~MeshRenderer() {
  if (_system) _system->Unregister(*this);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  _sharedMaterial = std::move(material);
  _ownsCopy = false;
}

Material* MeshRenderer::material() {
  if (_sharedMaterial && !_ownsCopy) {
    _sharedMaterial = std::make_shared<Material>(*_sharedMaterial);
    _ownsCopy = true;
  }
  return _sharedMaterial.get();
}

MeshFilter* MeshRenderer::filter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  if (!f || !f->sharedMesh()) return Bounds{transform().position(), Vector3(0)};
  return f->sharedMesh()->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() { World::Current().GetService<RenderSystem>().Register(*this); }

void MeshRenderer::OnDisable() {
  if (_system) _system->Unregister(*this);
}

GameObject& CreatePrimitive(PrimitiveType type, std::string name, Color color, Transform* parent) {
  // Indexed by the enum value, so the order must match PrimitiveType.
  static const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  if (name.empty()) name = kNames[static_cast<int>(type)];
  GameObject& object = GameObject::Create(std::move(name), parent);
  object.AddComponent<MeshFilter>(Mesh::Primitive(type));
  // A new material per object, so recolouring one primitive leaves the others alone; the mesh is
  // shared.
  std::shared_ptr<Material> material = Material::Create("Quorvel/Lit");
  material->SetColor(color);
  object.AddComponent<MeshRenderer>(std::move(material));
  return object;
}

}  // namespace engine
