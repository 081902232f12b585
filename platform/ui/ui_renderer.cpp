#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/time.h"
#include "platform/render/graphics_device.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/ui/stencil_material.h"

namespace engine {

namespace {

bool IsIntType(GLenum type) { return type == GL_INT || type == GL_BOOL || type == GL_UNSIGNED_INT; }

void UploadVector(const Shader::Uniform& u, const Vector4& v) {
  switch (u.glType) {
    case GL_FLOAT_VEC4:
      glUniform4f(u.location, v.x, v.y, v.z, v.w);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(u.location, v.x, v.y, v.z);
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(u.location, v.x, v.y);
      break;
    case GL_FLOAT:
      glUniform1f(u.location, v.x);
      break;
    default:
      if (IsIntType(u.glType)) glUniform1i(u.location, static_cast<GLint>(std::lround(v.x)));
      break;
  }
}

GLenum CompareToGl(int f) {
  switch (static_cast<CompareFunction>(f)) {
    case CompareFunction::Never:
      return GL_NEVER;
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Equal:
      return GL_EQUAL;
    case CompareFunction::LessEqual:
      return GL_LEQUAL;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::NotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

GLenum OpToGl(int op) {
  switch (static_cast<StencilOp>(op)) {
    case StencilOp::Zero:
      return GL_ZERO;
    case StencilOp::Replace:
      return GL_REPLACE;
    case StencilOp::IncrementSaturate:
      return GL_INCR;
    case StencilOp::DecrementSaturate:
      return GL_DECR;
    case StencilOp::Invert:
      return GL_INVERT;
    case StencilOp::IncrementWrap:
      return GL_INCR_WRAP;
    case StencilOp::DecrementWrap:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      return;
    case BlendMode::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  glEnable(GL_BLEND);
}

int Rounded(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

UIRenderer::~UIRenderer() {
  if (_vao && GraphicsDevice::IsLive(_generation)) {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
  }
}

bool UIRenderer::Begin(const std::vector<CanvasSystem::GpuVertex>& vertices, const std::vector<std::uint32_t>& indices,
                       bool changed) {
  _drawCalls = 0;
  if (!GraphicsDevice::IsAvailable()) return false;
  if (!_vao || !GraphicsDevice::IsLive(_generation)) {
    changed = true;
    _generation = GraphicsDevice::generation();
    _vboCapacity = _iboCapacity = 0;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    using V = CanvasSystem::GpuVertex;
    const auto stride = static_cast<GLsizei>(sizeof(V));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(V, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv0)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv1)));
    glVertexAttrib3f(1, 0, 0, -1);  // normal: towards the viewer
  }
  glBindVertexArray(_vao);
  if (!changed) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    _boundProgram = 0;
    _boundMaterial = nullptr;
    return true;
  }
  const std::size_t vbytes = vertices.size() * sizeof(CanvasSystem::GpuVertex);
  const std::size_t ibytes = indices.size() * sizeof(std::uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  if (vbytes > _vboCapacity) {
    _vboCapacity = std::max<std::size_t>(vbytes, _vboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_STREAM_DRAW);
  }
  if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  if (ibytes > _iboCapacity) {
    _iboCapacity = std::max<std::size_t>(ibytes, _iboCapacity * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboCapacity), nullptr, GL_STREAM_DRAW);
  }
  if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());

  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  _boundProgram = 0;
  _boundMaterial = nullptr;
  return true;
}

void UIRenderer::SetView(const Matrix4& viewProjection, const Rect& viewport, bool depthTest) {
  _viewProjection = viewProjection;
  _viewport = viewport;
  _depthTest = depthTest;
  const int x = Rounded(viewport.x), y = Rounded(viewport.y), w = Rounded(viewport.width), h = Rounded(viewport.height);
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  _boundProgram = 0;  // engine uniforms follow the view
}

void UIRenderer::Draw(Material& material, Texture* texture, std::uint32_t indexStart, std::uint32_t indexCount) {
  if (indexCount == 0) return;
  Shader& shader = *material.shader();
  Shader::Program* program = shader.program();
  if (!program) return;  // the shader reported why it does not compile
  if (program->id != _boundProgram) {
    glUseProgram(program->id);
    _boundProgram = program->id;
    _boundMaterial = nullptr;
    static const Matrix4 identity(1);
    if (program->objectToWorld >= 0) glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(identity));
    if (program->matrixVP >= 0) glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, glm::value_ptr(_viewProjection));
    if (program->matrixV >= 0) glUniformMatrix4fv(program->matrixV, 1, GL_FALSE, glm::value_ptr(identity));
    if (program->matrixP >= 0) glUniformMatrix4fv(program->matrixP, 1, GL_FALSE, glm::value_ptr(_viewProjection));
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
  if (&material != _boundMaterial || material.version() != _boundVersion) {
    for (const Material::Value& value : material.values()) {
      const Shader::Uniform* u = program->Find(value.id);
      if (!u) continue;
      if (value.type == ShaderPropertyType::Texture) {
        if (u->textureUnit < 0) continue;
        Texture* t = value.texture ? value.texture.get() : Texture2D::whiteTexture().get();
        if (!t->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
      } else if (u->textureUnit < 0) {
        UploadVector(*u, value.v);
      }
    }
    _boundMaterial = &material;
    _boundVersion = material.version();
  }
  static const int mainTex = Shader::PropertyToID("_MainTex");
  if (const Shader::Uniform* u = program->Find(mainTex); u && u->textureUnit >= 0) {
    Texture* t = texture ? texture : Texture2D::whiteTexture().get();
    if (!t->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
  }

  const ShaderDesc& desc = shader.desc();
  SetBlend(desc.blend);
  const int compare = static_cast<int>(std::lround(material.GetFloat("_StencilComp")));
  const int op = static_cast<int>(std::lround(material.GetFloat("_StencilOp")));
  const bool hasStencil = material.HasProperty("_StencilComp");
  const bool stencil = hasStencil && ((compare != static_cast<int>(CompareFunction::Always) &&
                                       compare != static_cast<int>(CompareFunction::Disabled)) ||
                                      op != static_cast<int>(StencilOp::Keep));
  if (stencil) {
    const int ref = static_cast<int>(std::lround(material.GetFloat("_Stencil")));
    const auto readMask = static_cast<GLuint>(std::lround(material.GetFloat("_StencilReadMask")));
    const auto writeMask = static_cast<GLuint>(std::lround(material.GetFloat("_StencilWriteMask")));
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(CompareToGl(compare), ref, readMask);
    glStencilOp(GL_KEEP, GL_KEEP, OpToGl(op));
    glStencilMask(writeMask);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  const int colorMask = material.HasProperty("_ColorMask")
                            ? static_cast<int>(std::lround(material.GetFloat("_ColorMask")))
                            : ColorWriteMask::All;
  glColorMask((colorMask & ColorWriteMask::Red) != 0, (colorMask & ColorWriteMask::Green) != 0,
              (colorMask & ColorWriteMask::Blue) != 0, (colorMask & ColorWriteMask::Alpha) != 0);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(indexStart) * sizeof(std::uint32_t)));
  ++_drawCalls;
}

void UIRenderer::End() {
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  GraphicsDevice::InvalidateState();
}

}  // namespace engine
