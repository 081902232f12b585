/*
 * Holds the GLSL for camera-facing particle quads, registers it as an alpha-blended and an
 * additive shader, and builds the soft disc used as the default texture. Both the registration and
 * the texture are made on first use and kept in function statics, so repeated calls are cheap.
 */
#include "platform/fx/particle_shaders.h"

#include <algorithm>
#include <cmath>

#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

// The corner offset is added after the view transform, so the quad faces the camera and the
// object's rotation and scale act on its centre only. A centre at (2, 1, -5) in view space with
// offset (0.5, 0.5) gives a corner at (2.5, 1.5, -5).
const char* kParticleVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = qv_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = qv_Color;
  vec4 centre = qv_MatrixV * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
  gl_Position = qv_MatrixP * vec4(centre.xy + qv_UV2, centre.zw);
}
)";

const char* kParticleFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { qv_FragColor = _Color * texture(_MainTex, v_UV) * v_Color; }
)";

}  // namespace

void RegisterParticleShaders() {
  static const bool registered = [] {
    ShaderDesc desc;
    desc.vertexSource = kParticleVertex;
    desc.fragmentSource = kParticleFragment;
    ShaderProperty color{"_Color", ShaderPropertyType::Color, Vector4(1), "white"};
    ShaderProperty texture{"_MainTex", ShaderPropertyType::Texture, Vector4(0), "white"};
    ShaderProperty st{"_MainTex_ST", ShaderPropertyType::Vector, Vector4(1, 1, 0, 0), "white"};
    desc.properties = {color, texture, st};
    desc.blend = BlendMode::Alpha;
    desc.cull = CullMode::Off;
    // Quads overlap, and a depth write would let the clear rim of one hide those behind it.
    desc.depthWrite = false;
    desc.renderQueue = kTransparentQueue;
    desc.castShadows = false;
    Shader::Register(kParticleShader, desc);
    // Only the blend differs, so an edit to the settings above reaches both shaders.
    desc.blend = BlendMode::Additive;
    Shader::Register(kAdditiveParticleShader, desc);
    return true;
  }();
  (void)registered;
}

// Returns the same object on each call; ConfigureConfetti compares pointers with it to tell
// whether a material still has the default.
const std::shared_ptr<Texture2D>& DefaultParticleTexture() {
  static const std::shared_ptr<Texture2D> texture = [] {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture2D>(kSize, kSize, Color{1, 1, 1, 0});
    t->name = "Default-Particle";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Smoothstep of the distance from the rim: halfway out a is 0.5 and alpha 0.5, at three
        // quarters a is 0.25 and alpha about 0.16. Only alpha varies, so filtering cannot darken
        // the edge.
        t->SetPixel(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});
      }
    return t;
  }();
  return texture;
}

}  // namespace engine
