#pragma once
// UIParticleRenderer: draws the particles of the ParticleSystem on its
// object as quads on its UI canvas (confetti, emoji bursts), in the
// graphic's place in the canvas's draw order.
//
// Particles are placed in the graphic's local space (canvas units): a
// system simulating in Local space uses its particles' x and y as they are;
// one simulating in World space has its particles brought into the
// graphic's space. Sizes are canvas units either way. A quad is `size`
// wide and size x |cos(tumble)| high, turned by the particle's rotation
// counter-clockwise; its colour is the particle's colour x the graphic's
// colour (and tint and canvas-group alpha, as for every graphic). z is
// ignored.
//
// The picture on each quad is, in this order: the main texture of the
// material set on the graphic (SetMaterial / SetSharedMaterial), when it has
// one other than plain white; the `sprite`; a plain square. Swapping the
// main texture of a material shared by several renderers (see
// sharedMaterial()) changes all of them from the next frame on.
//
// The mesh is rebuilt in the frames the system changed, and once more when
// the last particle has gone. It keeps room for the system's maxParticles
// quads (and has the system keep room for as many particles, see
// ParticleSystem::Prepare), made in every frame it is drawn while
// maxParticles is above the room: in the frame it is first drawn, not in
// the frames the particles come. It is not a raycast target by default.

#include <cstdint>
#include <memory>

#include "platform/core/ref.h"
#include "platform/ui/maskable_graphic.h"
#include "platform/ui/sprite.h"

namespace engine {

class ParticleSystem;

class UIParticleRenderer : public MaskableGraphic {
 public:
  UIParticleRenderer();
  UIParticleRenderer(const UIParticleRenderer& other);

  Ref<Sprite> sprite;                          // picture on every particle; none: a plain square
  Ref<UIParticleRenderer> shareMaterialWith;   // when set (and no material was), uses that renderer's material

  // The material set on this graphic; made on the first call when none was
  // set (a copy of the default UI material, or the material of
  // shareMaterialWith), so that its main texture can be swapped without
  // touching any other graphic. Never nullptr.
  const std::shared_ptr<Material>& sharedMaterial();
  void SetSharedMaterial(std::shared_ptr<Material> material) { SetMaterial(std::move(material)); }

  // The system drawn: the ParticleSystem on the same object, or nullptr.
  ParticleSystem* particleSystem() const;
  // Particles in the mesh built last.
  int builtParticleCount() const { return _builtParticles; }

  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexList& mesh) override;
  void OnCanvasUpdate() override;

 private:
  const std::shared_ptr<Material>& ResolveMaterial(int depth);

  Texture* _shownTexture = nullptr;  // mainTexture() when the material was last marked
  std::uint64_t _builtVersion = ~std::uint64_t{0};
  int _builtParticles = 0;
  int _roomFor = 0;  // particles the mesh was given room for
};

}  // namespace engine
