/*
 * Draws the particles of the ParticleSystem on the same object as quads in a canvas graphic's
 * vertex list. OnCanvasUpdate compares the system's version and the shown texture with the last
 * ones and marks vertices or material dirty; OnPopulateMesh writes the quads afresh and records
 * what it built. The two share _builtVersion and _builtParticles, so a rebuild that did not record
 * them would be asked for again at the next update.
 */
#include "platform/fx/ui_particle_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"
#include "platform/ui/ui_shaders.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int kMaxShareDepth = 16;

}  // namespace

UIParticleRenderer::UIParticleRenderer() { raycastTarget = false; }

UIParticleRenderer::UIParticleRenderer(const UIParticleRenderer& other)
    : MaskableGraphic(other), sprite(other.sprite), shareMaterialWith(other.shareMaterialWith) {}

ParticleSystem* UIParticleRenderer::particleSystem() const {
  return gameObject().GetComponent<ParticleSystem>();
}

const std::shared_ptr<Material>& UIParticleRenderer::sharedMaterial() { return ResolveMaterial(0); }

const std::shared_ptr<Material>& UIParticleRenderer::ResolveMaterial(int depth) {
  // The default material counts as none set. Further down a copy of it is made, so that a texture
  // set on this renderer's material does not reach other graphics drawing with the default.
  if (material() != defaultMaterial()) return material();
  UIParticleRenderer* source = shareMaterialWith.Get();
  if (source && source != this && depth < kMaxShareDepth) {
    const std::shared_ptr<Material>& shared = source->ResolveMaterial(depth + 1);
    if (shared != defaultMaterial()) {
      SetMaterial(shared);
      return material();
    }
  }
  auto own = std::make_shared<Material>(*defaultMaterial());
  own->name = "UI Particles";
  SetMaterial(std::move(own));
  return material();
}

std::shared_ptr<Texture> UIParticleRenderer::mainTexture() const {
  const std::shared_ptr<Material>& m = material();
  if (m != defaultMaterial()) {
    std::shared_ptr<Texture> t = m->mainTexture();
    // White counts as no texture, so the sprite is used instead.
    if (t && t != Texture2D::whiteTexture()) return t;
  }
  if (const Sprite* s = sprite.Get()) return s->texture();
  return Texture2D::whiteTexture();
}

void UIParticleRenderer::OnCanvasUpdate() {
  if (ParticleSystem* system = particleSystem()) {
    const int most = std::clamp(system->maxParticles, 0, ParticleSystem::kParticleCeiling);
    // _roomFor only grows: lowering maxParticles from 500 to 100 and raising it to 500 again
    // reserves nothing more.
    if (most > _roomFor) {
      // Room for the most particles, in the system and in the mesh, now
      // rather than in the frames the particles come.
      system->Prepare();
      ReserveQuads(static_cast<std::size_t>(most));
      _roomFor = most;
    }
    // The _builtParticles test allows one more rebuild after the last particle has gone, to remove
    // its quad; after that an empty system asks for none, even if its version moves.
    if (system->version() != _builtVersion && (system->particleCount() > 0 || _builtParticles > 0))
      SetVerticesDirty();
  } else if (_builtParticles > 0) {
    SetVerticesDirty();
  }
  Texture* shown = mainTexture().get();
  if (shown != _shownTexture) {
    _shownTexture = shown;
    SetMaterialDirty();
  }
}

void UIParticleRenderer::OnPopulateMesh(VertexList& mesh) {
  _builtParticles = 0;
  const ParticleSystem* system = particleSystem();
  if (!system) return;
  _builtVersion = system->version();
  // Texture coordinates of the sprite's rectangle when the sprite is drawn.
  Vector4 uv{0, 0, 1, 1};
  const Sprite* s = sprite.Get();
  // The sprite's rectangle fits only its own texture; another picture set on the material is
  // mapped whole.
  if (s && mainTexture() == s->texture()) uv = s->outerUV();
  const bool world = system->simulationSpace == ParticleSimulationSpace::World;
  const Matrix4 toLocal = world ? transform().worldToLocalMatrix() : Matrix4(1);
  const Color tint = color();
  for (const Particle& p : system->particles()) {
    // Only the centre goes through the matrix; size and rotation are applied in local space in
    // both modes.
    Vector3 centre = world ? Vector3(toLocal * Vector4(p.position, 1)) : p.position;
    const float hx = p.size * 0.5f, hy = hx * std::abs(std::cos(p.tumble * kDegToRad));
    const float c = std::cos(p.rotation * kDegToRad), sn = std::sin(p.rotation * kDegToRad);
    const Color32 col = Color32::From({p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a});
    auto corner = [&](float x, float y, float u, float v) {
      return UIVertex{{centre.x + x * c - y * sn, centre.y + x * sn + y * c, 0}, col, {u, v}, {0, 0}};
    };
    mesh.AddQuad(corner(-hx, -hy, uv.x, uv.y), corner(-hx, hy, uv.x, uv.w), corner(hx, hy, uv.z, uv.w),
                 corner(hx, -hy, uv.z, uv.y));
    ++_builtParticles;
  }
}

}  // namespace engine
