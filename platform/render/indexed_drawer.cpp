/*
 * Draws index ranges through OpenGL and skips state that the last draw already set. Begin forgets
 * what was bound, SetView stores the view, and Draw sends uniforms and material values only when
 * the program, the view or the material's version has changed since. A program change also drops
 * the remembered material, so its values are sent to the new program. Begin must succeed before
 * the first Draw, as the mesh it binds supplies the indices.
 */
#include "platform/render/indexed_drawer.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/time.h"
#include "platform/render/dynamic_mesh.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/render/uniform_upload.h"

namespace engine {
namespace {

int Rounded(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

bool IndexedDrawer::Begin(DynamicMesh& mesh) {
  // The counter and the remembered bindings are reset before the early return, so drawCalls()
  // reads 0 after a failed Begin as well.
  _drawCalls = 0;
  _boundProgram = 0;
  _boundMaterial = nullptr;
  if (!GraphicsDevice::IsAvailable() || !mesh.Bind()) return false;
  gl::SetCull(CullMode::Off);
  gl::SetScissor({});
  return true;
}

void IndexedDrawer::SetView(const Matrix4& viewProjection, const Rect& viewport) {
  _viewProjection = viewProjection;
  _viewport = viewport;
  glViewport(Rounded(viewport.x), Rounded(viewport.y), Rounded(viewport.width), Rounded(viewport.height));
  _boundProgram = 0;  // engine uniforms follow the view
}

void IndexedDrawer::ClearStencil() {
  gl::ClearStencil(Rounded(_viewport.x), Rounded(_viewport.y), Rounded(_viewport.width), Rounded(_viewport.height));
}

bool IndexedDrawer::Draw(Material& material, Texture* mainTexture, const RenderState& state, std::uint32_t indexStart,
                         std::uint32_t indexCount) {
  if (indexCount == 0) return false;
  Shader& shader = *material.shader();
  Shader::Program* program = shader.program();
  if (!program) return false;
  if (program->id != _boundProgram) {
    gl::UseProgram(program->id);
    _boundProgram = program->id;
    _boundMaterial = nullptr;
    static const Matrix4 identity(1);
    if (program->objectToWorld >= 0) glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(identity));
    if (program->matrixVP >= 0) glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, glm::value_ptr(_viewProjection));
    if (program->matrixV >= 0) glUniformMatrix4fv(program->matrixV, 1, GL_FALSE, glm::value_ptr(identity));
    if (program->matrixP >= 0) glUniformMatrix4fv(program->matrixP, 1, GL_FALSE, glm::value_ptr(_viewProjection));
    // Width and height are held at 1 or more so that the reciprocals stay finite: 800 x 600 gives
    // (800, 600, 0.00125, 0.00167).
    if (program->screenParams >= 0) {
      const float w = std::max(_viewport.width, 1.0f), h = std::max(_viewport.height, 1.0f);
      glUniform4f(program->screenParams, w, h, 1 / w, 1 / h);
    }
    if (program->time >= 0) {
      const float t = Time::time();
      glUniform4f(program->time, t / 20, t, t * 2, t * 3);
    }
    program->passStamp = 0;  // the render system sets its uniforms again
  }
  // The pointer alone would miss a value written since the last draw; version() changes on each
  // write.
  if (&material != _boundMaterial || material.version() != _boundVersion) {
    for (const Material::Value& value : material.values()) {
      const Shader::Uniform* u = program->Find(value.id);
      if (!u) continue;
      if (value.type == ShaderPropertyType::Texture) {
        if (u->textureUnit < 0) continue;
        Texture* t = value.texture ? value.texture.get() : Texture2D::whiteTexture().get();
        if (!t->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
      } else if (u->textureUnit < 0) {
        UploadUniform(*u, value.v);
      }
    }
    _boundMaterial = &material;
    _boundVersion = material.version();
  }
  // Runs on every draw and after the material's values, so mainTexture replaces the material's own
  // _MainTex and may differ between two draws of one material.
  static const int mainTex = Shader::PropertyToID("_MainTex");
  if (const Shader::Uniform* u = program->Find(mainTex); u && u->textureUnit >= 0) {
    Texture* t = mainTexture ? mainTexture : Texture2D::whiteTexture().get();
    if (!t->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
  }
  gl::Apply(state);
  // With an element buffer bound, the last argument is a byte offset: indexStart 6 becomes 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(indexStart) * sizeof(std::uint32_t)));
  ++_drawCalls;
  return true;
}

void IndexedDrawer::End() {
  gl::Apply(RenderState{});
  // glClear obeys the stencil write mask, so a mask left narrowed would keep a later clear from
  // resetting every bit.
  gl::SetStencilWriteMask(0xFF);
}

}  // namespace engine
