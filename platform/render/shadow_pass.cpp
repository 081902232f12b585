/*
 * Draws the depth of shadow casters, seen along a light's direction, into a square map and fills
 * in the values shaders need to look it up. Render bounds the near part of the camera's view, cuts
 * that box down to the visible receivers and fits an orthographic light volume around what is
 * left. PrepareMap reuses the map while size and GL context stay the same, and Release deletes GL
 * objects only in the context that made them.
 */
#include "platform/render/shadow_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"

namespace engine {
namespace {

// Casters up to this many metres beyond the shadowed area, towards the
// light, still cast into it.
constexpr float kCasterMargin = 50.0f;

}  // namespace

ShadowPass::~ShadowPass() { Release(); }

void ShadowPass::Release() {
  if (_fbo && GraphicsDevice::IsLive(_generation)) {
    glDeleteFramebuffers(1, &_fbo);
    gl::DeleteTexture(_depth);
  }
  _fbo = _depth = 0;
  _size = 0;
}

bool ShadowPass::PrepareMap(int size) {
  if (_fbo && GraphicsDevice::IsLive(_generation) && _size == size) return true;
  Release();
  _generation = GraphicsDevice::generation();
  _size = size;
  glGenTextures(1, &_depth);
  gl::BindTexture2D(kMapUnit, _depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sampler2DShadow needs compare mode: the lookup returns the result of the test, which passes
  // where the tested depth is not behind the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogError("RenderSystem: cannot make a " + std::to_string(size) + " shadow map; shadows are off");
    Release();
    return false;
  }
  return true;
}

// False means there is no shadow to look up: no program, map, receiver within reach or caster
// drawn. Once drawing has begun, the shadow framebuffer and viewport stay bound, so the caller
// must bind its own target again. `casters` is added to, not reset.
bool ShadowPass::Render(const Camera& camera, const Light& light, float distance, const Bounds& receivers,
                        const std::vector<MeshRenderer*>& renderers, ShadowParams& params, int& casters) {
  static std::shared_ptr<Shader> caster = Shader::Find("Hidden/Quorvel/ShadowCaster");
  Shader::Program* program = caster ? caster->program() : nullptr;
  if (!program || distance <= camera.nearClipPlane) return false;
  const int size = QualitySettings::shadowResolution();
  if (!PrepareMap(size)) return false;

  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (float z : {camera.nearClipPlane, distance})
    for (float vy : {0.0f, 1.0f})
      for (float vx : {0.0f, 1.0f}) {
        Vector3 corner = camera.ViewportToWorldPoint({vx, vy, z});
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
      }
  lo = glm::max(lo, receivers.min());
  hi = glm::min(hi, receivers.max());
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;  // no receiver within reach
  const Vector3 center = (lo + hi) * 0.5f;
  float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
  // Rounding up to quarter metres keeps the texel size steady under small view changes: 10.1
  // becomes 10.25.
  radius = std::ceil(radius * 4.0f) / 4.0f;

  const Vector3 dir = glm::normalize(light.transform().rotation() * math::kForward);
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light uses X instead.
  const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  const float depthRange = 2 * radius + kCasterMargin;
  // With radius 10 the eye stands 60 m before the centre and the far plane lies at 70 m: depths 50
  // to 70 hold the fitted sphere, 0 to 50 the casters in front of it.
  const Matrix4 lightView = glm::lookAt(center - dir * (radius + kCasterMargin), center, up);
  Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthRange);
  // Shifts the projection so that the world origin falls on a whole texel; otherwise shadow edges
  // would crawl as the camera moves. In a 2048 map, x = 0.3 is texel 307.2, which rounds to 307, a
  // shift of -0.2 / 1024.
  Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
  const float half = static_cast<float>(size) * 0.5f;
  Vector2 texel(origin.x * half, origin.y * half);
  Vector2 snapped = glm::round(texel);
  lightProj = glm::translate(Matrix4(1), Vector3((snapped - texel) / half, 0)) * lightProj;
  const Matrix4 lightVP = lightProj * lightView;
  const Matrix4 toTexture = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f));
  params.matrix = toTexture * lightVP;
  const float texelWorld = 2 * radius / static_cast<float>(size);
  // Orthographic depth is linear, so dividing metres by depthRange gives map depth units. Both
  // biases grow by one texel's width, about 0.01 m for radius 10 in a 2048 map.
  params.bias = Vector2((light.shadowBias + texelWorld) / depthRange, light.shadowNormalBias + texelWorld);
  params.texel = 1.0f / static_cast<float>(size);
  params.strength = std::clamp(light.shadowStrength, 0.0f, 1.0f);

  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glViewport(0, 0, size, size);
  gl::SetDepth(true, true);
  glClear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(program->id);
  gl::SetBlend(BlendMode::Opaque);
  gl::SetCull(CullMode::Off);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  if (program->matrixVP >= 0) glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, glm::value_ptr(lightVP));
  const Frustum frustum(lightVP);
  int drawn = 0;
  for (MeshRenderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->castShadows) continue;
    if (!(camera.cullingMask & (1 << (r->gameObject().layer() & 31)))) continue;
    Material* material = r->sharedMaterial().get();
    MeshFilter* filter = r->filter();
    Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!material || !material->shader()->desc().castShadows || !mesh || mesh->indexCount() == 0) continue;
    if (material->renderQueue() >= kTransparentQueue) continue;
    const Matrix4& m = r->transform().localToWorldMatrix();
    // Tested against the light's volume, not the camera's, so a caster outside the view can still
    // shadow what is visible.
    if (!frustum.Intersects(mesh->bounds().Transformed(m))) continue;
    if (!mesh->Bind()) continue;
    if (program->objectToWorld >= 0) glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(m));
    glDrawElements(GL_TRIANGLES, mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    ++drawn;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  casters += drawn;
  gl::BindTexture2D(kMapUnit, _depth);
  return drawn > 0;
}

}  // namespace engine
