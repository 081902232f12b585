#pragma once
// ParticleSystemRenderer: draws the particles of the ParticleSystem on its
// object in the 3D scene, as quads that face the camera, for every camera
// whose culling mask holds the object's layer (see particle_service.h for
// when). A particle's quad is `size` metres wide (the transform's scale does
// not change it), turned by its rotation about the view axis; the colour is
// the particle's colour x the material's _Color x its texture.
//
// The material is shared: renderers that hold the same material (copies of
// a renderer, renderers given it through SetSharedMaterial or
// shareMaterialWith) all change when its main texture is swapped. Without a
// material set, the first use makes one with the "Quorvel/Particles" shader
// (or the additive one) and `texture`'s picture, or the soft default disc.
//
// Drawing builds the quads into the renderer's own mesh once per frame, for
// every camera at once. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"

namespace engine {

class Mesh;
class ParticleService;
class ParticleSystem;
class RenderSystem;
struct CameraView;

class ParticleSystemRenderer : public Component {
 public:
  ParticleSystemRenderer();
  explicit ParticleSystemRenderer(std::shared_ptr<Material> material);
  // A copy shares the original's material and builds its own mesh.
  ParticleSystemRenderer(const ParticleSystemRenderer& other);
  ~ParticleSystemRenderer() override;

  Ref<Sprite> texture;                          // picture of the material made when none is set; none: soft disc
  bool additive = false;                        // the material made when none is set adds light instead of blending
  Ref<ParticleSystemRenderer> shareMaterialWith;  // when set (and no material was), uses that renderer's material

  // The material drawn with, shared with every renderer using it; made on
  // the first call when none was set (see above). Never nullptr.
  const std::shared_ptr<Material>& sharedMaterial();
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // The system drawn: the ParticleSystem on the same object, or nullptr.
  ParticleSystem* particleSystem() const;
  // Particles in the mesh drawn last (0 before the first draw).
  int drawnParticleCount() const { return _meshQuads; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticleService;
  // Draws for one camera; builds the mesh on the frame's first call.
  void Draw(RenderSystem& render, const CameraView& view);
  void BuildMesh(const ParticleSystem& system);
  const std::shared_ptr<Material>& ResolveMaterial(int depth);

  std::shared_ptr<Material> _sharedMaterial;
  std::unique_ptr<Mesh> _mesh;
  std::vector<Vector3> _centres;
  std::vector<Vector2> _corners;
  std::vector<Vector2> _uv;
  std::vector<Color> _colors;
  std::vector<std::uint32_t> _triangles;
  std::uint64_t _builtVersion = ~std::uint64_t{0};
  int _meshQuads = 0;
  int _triangleQuads = 0;  // quads the mesh's triangle list covers
  ParticleService* _service = nullptr;
  int _slot = -1;
};

}  // namespace engine
