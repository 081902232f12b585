/*
 * Turns the particles of the ParticleSystem on the same object into one quad mesh and draws it for
 * a camera. Draw compares the system's version with the one last built and calls BuildMesh only
 * when they differ, so further cameras reuse the mesh until the particles change. Each particle
 * gives four vertices that all sit at its centre, with the corner offsets in the second UV
 * channel, so nothing in the mesh depends on a camera. The material is found or made on first use
 * and kept in _sharedMaterial.
 */
#include "platform/fx/particle_system_renderer.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/particle_service.h"
#include "platform/fx/particle_shaders.h"
#include "platform/fx/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Renderers followed through shareMaterialWith before giving up (a loop).
constexpr int kMaxShareDepth = 16;

}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() : _mesh(std::make_unique<Mesh>()) {
  _mesh->name = "Particles";
  _mesh->MarkDynamic();  // rebuilt whenever the particles move
}

ParticleSystemRenderer::ParticleSystemRenderer(std::shared_ptr<Material> material) : ParticleSystemRenderer() {
  _sharedMaterial = std::move(material);
}

// _service, _slot and _builtVersion stay at their defaults: the copy is not registered with the
// service and has its mesh still to build.
ParticleSystemRenderer::ParticleSystemRenderer(const ParticleSystemRenderer& other)
    : Component(other),
      texture(other.texture),
      additive(other.additive),
      shareMaterialWith(other.shareMaterialWith),
      _sharedMaterial(other._sharedMaterial),
      _mesh(std::make_unique<Mesh>()) {
  _mesh->name = "Particles";
  _mesh->MarkDynamic();
}

ParticleSystemRenderer::~ParticleSystemRenderer() {
  if (_service) _service->Remove(*this);
}

void ParticleSystemRenderer::OnEnable() { World::Current().GetService<ParticleService>().Add(*this); }

void ParticleSystemRenderer::OnDisable() {
  if (_service) _service->Remove(*this);
}

ParticleSystem* ParticleSystemRenderer::particleSystem() const {
  return gameObject().GetComponent<ParticleSystem>();
}

const std::shared_ptr<Material>& ParticleSystemRenderer::sharedMaterial() { return ResolveMaterial(0); }

void ParticleSystemRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  _sharedMaterial = std::move(material);
}

// The result is kept, so later changes to texture, additive or shareMaterialWith do nothing until
// SetSharedMaterial is given null. When two renderers name each other, the calls go back and forth
// up to depth 16, where one makes a material that both hold once the calls have returned.
const std::shared_ptr<Material>& ParticleSystemRenderer::ResolveMaterial(int depth) {
  if (_sharedMaterial) return _sharedMaterial;
  ParticleSystemRenderer* source = shareMaterialWith.Get();
  if (source && source != this && depth < kMaxShareDepth) {
    _sharedMaterial = source->ResolveMaterial(depth + 1);
    if (_sharedMaterial) return _sharedMaterial;
  }
  RegisterParticleShaders();
  _sharedMaterial = Material::Create(additive ? kAdditiveParticleShader : kParticleShader);
  if (const Sprite* sprite = texture.Get()) {
    _sharedMaterial->SetMainTexture(sprite->texture());
    const Vector4 uv = sprite->outerUV();
    // outerUV has the low corner in x, y and the high one in z, w. For {0.25, 0.5, 0.5, 1} scale
    // and offset are both {0.25, 0.5}, which maps 0 to 1 onto the sprite's rectangle.
    _sharedMaterial->SetMainTextureScale({uv.z - uv.x, uv.w - uv.y});
    _sharedMaterial->SetMainTextureOffset({uv.x, uv.y});
  } else {
    _sharedMaterial->SetMainTexture(DefaultParticleTexture());
  }
  return _sharedMaterial;
}

void ParticleSystemRenderer::Draw(RenderSystem& render, const CameraView& view) {
  if (view.camera && !(view.camera->cullingMask & (1 << gameObject().layer()))) return;
  ParticleSystem* system = particleSystem();
  if (!system || !system->isActiveAndEnabled() || system->particleCount() == 0) return;
  if (system->version() != _builtVersion) BuildMesh(*system);
  const Matrix4 objectToWorld = system->simulationSpace == ParticleSimulationSpace::Local
                                    ? transform().localToWorldMatrix()
                                    : Matrix4(1);
  render.DrawMesh(*_mesh, objectToWorld, *sharedMaterial(), view);
}

void ParticleSystemRenderer::BuildMesh(const ParticleSystem& system) {
  _builtVersion = system.version();
  const std::vector<Particle>& particles = system.particles();
  _centres.clear();
  _corners.clear();
  _uv.clear();
  _colors.clear();
  static constexpr Vector2 kCorner[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  static constexpr Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const Particle& p : particles) {
    const float half = p.size * 0.5f;
    // Tumble shrinks only the height: size 2 at 60 degrees gives hx 1 and hy 0.5, and at 90 a
    // line. Without abs, angles past 90 would flip the picture and reverse the winding.
    const float hx = half, hy = half * std::abs(std::cos(p.tumble * kDegToRad));
    const float c = std::cos(p.rotation * kDegToRad), s = std::sin(p.rotation * kDegToRad);
    for (int k = 0; k < 4; ++k) {
      const float x = kCorner[k].x * hx, y = kCorner[k].y * hy;
      _centres.push_back(p.position);
      _corners.push_back({x * c - y * s, x * s + y * c});
      _uv.push_back(kUV[k]);
      _colors.push_back(p.color);
    }
  }
  const int quads = static_cast<int>(particles.size());
  // The mesh takes its channels by value: hand it copies, so the scratch
  // lists keep their storage from frame to frame.
  _mesh->SetVertices(_centres);
  _mesh->SetUV(_uv);
  _mesh->SetUV2(_corners);
  _mesh->SetColors(_colors);
  // The indices depend on the quad count alone, so they are rewritten only when it changes. Quad 2
  // starts at vertex 8 and gives 8, 9, 10, 10, 11, 8.
  if (quads != _triangleQuads) {
    _triangles.clear();
    for (int q = 0; q < quads; ++q) {
      const std::uint32_t b = static_cast<std::uint32_t>(q) * 4;
      for (std::uint32_t i : {b, b + 1, b + 2, b + 2, b + 3, b}) _triangles.push_back(i);
    }
    _mesh->SetTriangles(_triangles);
    _triangleQuads = quads;
  }
  _meshQuads = quads;
}

}  // namespace engine
