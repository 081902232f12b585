/*
 * Draws one image into another through a shader pass, using a single triangle that covers the
 * target. Target and render state are set first, then the source, depth and motion textures, then
 * the sheet's own values. Inputs that the program does not declare are passed over.
 */
#include "platform/render/post_process_render_context.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_state.h"
#include "platform/render/uniform_upload.h"

namespace engine {
namespace {

const int kMainTex = Shader::PropertyToID("_MainTex");
const int kMainTexTexelSize = Shader::PropertyToID("_MainTex_TexelSize");
const int kDepth = Shader::PropertyToID("_CameraDepthTexture");
const int kMotion = Shader::PropertyToID("_CameraMotionVectorsTexture");

void BindSampler(const Shader::Program& program, int id, unsigned int texture) {
  if (const Shader::Uniform* u = program.Find(id); u && u->textureUnit >= 0) gl::BindTexture2D(u->textureUnit, texture);
}

}  // namespace

void PostProcessRenderContext::BlitFullscreenTriangle(const PostProcessTarget& from, const PostProcessTarget& to,
                                                      PropertySheet& sheet, int pass, bool clear) const {
  Shader* shader = sheet.PassShader(pass);
  Shader::Program* program = shader ? shader->program() : nullptr;
  // Leaves before touching any GL state, so the target keeps its old content when the pass has no
  // usable program.
  if (!program) return;
  glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
  glViewport(0, 0, to.width, to.height);
  RenderState state;
  state.cull = CullMode::Off;
  state.depthTest = state.depthWrite = false;
  gl::Apply(state);
  if (clear) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  gl::UseProgram(program->id);
  if (program->screenParams >= 0)
    glUniform4f(program->screenParams, static_cast<float>(to.width), static_cast<float>(to.height),
                1.0f / static_cast<float>(to.width), 1.0f / static_cast<float>(to.height));
  BindSampler(*program, kMainTex, from.texture);
  // A 1920 x 1080 source gives about (0.00052, 0.00093, 1920, 1080). The size is that of the image
  // read, while the screen parameters above use the one written.
  if (const Shader::Uniform* u = program->Find(kMainTexTexelSize))
    UploadUniform(*u, Vector4(1.0f / static_cast<float>(from.width), 1.0f / static_cast<float>(from.height),
                              static_cast<float>(from.width), static_cast<float>(from.height)));
  BindSampler(*program, kDepth, depth.texture);
  BindSampler(*program, kMotion, motionVectors.texture);
  // Sheet values come last, so one with the same id as an input above replaces it. A value whose
  // kind does not fit the uniform is skipped.
  for (const PropertySheet::Value& value : sheet.values()) {
    const Shader::Uniform* u = program->Find(value.id);
    if (!u) continue;
    switch (value.kind) {
      case PropertySheet::Kind::Vector:
        if (u->textureUnit < 0) UploadUniform(*u, value.v);
        break;
      case PropertySheet::Kind::Matrix:
        if (u->glType == GL_FLOAT_MAT4) glUniformMatrix4fv(u->location, 1, GL_FALSE, glm::value_ptr(value.m));
        break;
      case PropertySheet::Kind::Texture:
        if (u->textureUnit >= 0) gl::BindTexture2D(u->textureUnit, value.texture);
        break;
    }
  }
  // The vertex shader works from gl_VertexID alone, but a core profile still needs some vertex
  // array bound to draw.
  gl::BindVertexArray(emptyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
