/*
 * Gives shader programs their uniforms while skipping uploads they already hold. Bind selects the
 * program and compares its stamp with the binder's to decide whether view and lighting values must
 * be sent; ApplyMaterial then adds the material's values and textures. Uploads go to the program
 * in use, so ApplyMaterial must follow Bind for the same program, with NeedsMaterial telling
 * whether it is needed.
 */
#include "platform/render/program_binder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/gl_state.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/texture.h"
#include "platform/render/uniform_upload.h"

namespace engine {
namespace {

std::uint64_t NextPassStamp() {
  // Counting starts at 1, so 0 does not denote a pass. The counter has no lock and expects a
  // single rendering thread.
  static std::uint64_t stamp = 0;
  return ++stamp;
}

// Approximates sRGB decoding with a 2.2 power and scales afterwards: a channel of 0.5 at scale 2
// gives about 0.218 * 2 = 0.435. Negative channels are clamped because a fractional power of them
// is NaN.
Vector3 ToLinear(Color c, float scale) {
  return Vector3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
                 std::pow(std::max(c.b, 0.0f), 2.2f)) *
         scale;
}

}  // namespace

void ProgramBinder::NewPass() {
  _passStamp = NextPassStamp();
  _boundProgram = 0;
  _boundMaterial = nullptr;
}

// Keeps the bound program and material, so the next Bind resends just the engine uniforms.
void ProgramBinder::Restamp() { _passStamp = NextPassStamp(); }

bool ProgramBinder::Bind(Shader& shader, const CameraView& view, const SceneLighting& lighting,
                         Shader::Program*& program) {
  static std::shared_ptr<Shader> error = Shader::Find("Hidden/Quorvel/Error");
  program = shader.program();
  Shader* used = &shader;
  if (!program) {
    used = error.get();
    program = error ? error->program() : nullptr;
    if (!program) return false;
  }
  if (program->id != _boundProgram) {
    gl::UseProgram(program->id);
    _boundProgram = program->id;
    // Uniform values belong to a program object, so the material last applied to another program
    // says nothing about this one.
    _boundMaterial = nullptr;
  }
  if (program->passStamp != _passStamp) {
    program->passStamp = _passStamp;
    auto mat4 = [](int loc, const Matrix4& m) {
      if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
    };
    mat4(program->matrixVP, view.viewProjection);
    mat4(program->matrixV, view.view);
    mat4(program->matrixP, view.projection);
    if (program->cameraPosition >= 0)
      glUniform3f(program->cameraPosition, view.position.x, view.position.y, view.position.z);
    if (program->screenParams >= 0) {
      float w = std::max(view.pixelRect.width, 1.0f), h = std::max(view.pixelRect.height, 1.0f);
      glUniform4f(program->screenParams, w, h, 1 / w, 1 / h);
    }
    if (program->time >= 0) {
      float t = Time::time();
      glUniform4f(program->time, t / 20, t, t * 2, t * 3);
    }
    // Asks the shader really in use, which may be the error shader. For a lit one,
    // lighting.settings and lighting.shadow must not be null; the light may be.
    if (used->desc().lit) {
      const Light* light = lighting.light;
      Vector3 toLight{0, 1, 0}, color{0};
      if (light && light->isActiveAndEnabled()) {
        // The light shines along its forward axis, while the uniform holds the opposite direction,
        // towards the light.
        toLight = -(light->transform().rotation() * math::kForward);
        color = ToLinear(light->color, light->intensity);
      }
      if (program->lightDirection >= 0) glUniform3f(program->lightDirection, toLight.x, toLight.y, toLight.z);
      if (program->lightColor >= 0) glUniform3f(program->lightColor, color.x, color.y, color.z);
      auto vec3 = [](int loc, Vector3 v) {
        if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
      };
      const RenderSettings& settings = *lighting.settings;
      vec3(program->ambientSky, ToLinear(settings.ambientSkyColor, settings.ambientIntensity));
      vec3(program->ambientEquator, ToLinear(settings.ambientEquatorColor, settings.ambientIntensity));
      vec3(program->ambientGround, ToLinear(settings.ambientGroundColor, settings.ambientIntensity));
      mat4(program->shadowMatrix, lighting.shadow->matrix);
      if (program->shadowBias >= 0) glUniform2f(program->shadowBias, lighting.shadow->bias.x, lighting.shadow->bias.y);
    }
  }
  return used == &shader;
}

bool ProgramBinder::NeedsMaterial(const Material& material) const {
  // The version catches a material edited between two draws, which the pointer alone would miss.
  return &material != _boundMaterial || material.version() != _boundMaterialVersion;
}

void ProgramBinder::ApplyMaterial(Shader::Program& program, const Material& material) {
  for (const Material::Value& value : material.values()) {
    const Shader::Uniform* u = program.Find(value.id);
    if (!u) continue;
    if (value.type == ShaderPropertyType::Texture) {
      if (u->textureUnit < 0) continue;
      Texture* texture = value.texture ? value.texture.get() : Texture2D::whiteTexture().get();
      if (!texture->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
    } else if (u->textureUnit < 0) {
      UploadUniform(*u, value.v);
    }
  }
  // Texture units keep what an earlier material bound, so a sampler this one leaves unset would
  // otherwise show that texture.
  for (int id : program.samplerProperties) {
    bool set = false;
    for (const Material::Value& value : material.values()) set |= value.id == id && value.texture;
    if (!set) Texture2D::whiteTexture()->Bind(program.byProperty[id].textureUnit);
  }
  _boundMaterial = &material;
  _boundMaterialVersion = material.version();
}

}  // namespace engine
