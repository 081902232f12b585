#pragma once
// Render-internal: the main light's shadow map, drawn before a camera's
// scene. The shadowed area is the part of the camera's view up to the shadow
// distance, cut down to the box around the visible shadow receivers, inside
// a sphere (a sphere keeps the map steady while the camera turns); the
// light's projection is snapped to whole texels so edges do not crawl.
// Part of the render system; makes GL calls only while it draws.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

// What lit shaders read of the shadow pass of the camera being drawn.
struct ShadowParams {
  bool on = false;    // a map was drawn for this camera
  bool soft = false;  // filtered edges
  Matrix4 matrix{1};  // world to shadow-map texture space
  float strength = 0;
  float texel = 0;  // 1 / map size
  Vector2 bias{0};  // depth bias, normal offset (metres)
};

class ShadowPass {
 public:
  // Texture unit the map stays bound to (see shader.cpp).
  static constexpr int kMapUnit = 15;

  ShadowPass() = default;
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;

  // Draws the shadow casters among `renderers` into the map and fills
  // `params` (all but `on` and `soft`). False, with nothing to sample, when
  // no caster was drawn, no receiver is within reach, or the map cannot be
  // made. `casters` counts the draws.
  bool Render(const Camera& camera, const Light& light, float distance, const Bounds& receivers,
              const std::vector<MeshRenderer*>& renderers, ShadowParams& params, int& casters);

 private:
  bool PrepareMap(int size);
  void Release();

  std::uint32_t _generation = 0;
  int _size = 0;
  unsigned int _fbo = 0, _depth = 0;
};

}  // namespace engine
