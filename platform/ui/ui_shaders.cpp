/*
 * Describes the default UI shader and owns the one material made from it. UIShaderDesc joins
 * sources with the standard inputs and render state, RegisterUIShaders registers the result under
 * its name, and DefaultUIMaterial does both on first use, so callers need no set-up of their own.
 */
#include "platform/ui/ui_shaders.h"

#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace engine {
namespace {

// The qv_ names are not declared in this source, so they must be supplied when it is compiled.
const char* kVertex = R"(
uniform vec4 _Color;
out vec4 v_Color;
out vec2 v_UV;
void main() {
  v_Color = qv_Color * _Color;
  v_UV = qv_UV;
  gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
}
)";

// The clip test uses the final alpha, so an opaque texel under a vertex alpha of 0 is discarded
// too. A discarded fragment leaves the stencil untouched.
const char* kFragment = R"(
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _UseUIAlphaClip;
void main() {
  vec4 c = texture(_MainTex, v_UV) * v_Color;
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  qv_FragColor = c;
}
)";

}  // namespace

ShaderProperty UIShaderProperty(const char* name, ShaderPropertyType type, Vector4 value) {
  ShaderProperty p;
  p.name = name;
  p.type = type;
  p.defaultValue = value;
  return p;
}

ShaderDesc UIShaderDesc(const char* vertexSource, const char* fragmentSource) {
  ShaderDesc desc;
  desc.vertexSource = vertexSource;
  desc.fragmentSource = fragmentSource;
  ShaderProperty texture = UIShaderProperty("_MainTex", ShaderPropertyType::Texture, Vector4(0));
  texture.defaultTexture = "white";
  const auto number = [](const char* name, float value) {
    return UIShaderProperty(name, ShaderPropertyType::Float, Vector4(value, 0, 0, 0));
  };
  // With compare 8 (Always) and operation 0 (Keep), UIRenderer leaves stencil off until a mask
  // changes them.
  desc.properties = {UIShaderProperty("_Color", ShaderPropertyType::Color, Vector4(1)),
                     texture,
                     number("_StencilComp", 8),
                     number("_Stencil", 0),
                     number("_StencilOp", 0),
                     number("_StencilWriteMask", 255),
                     number("_StencilReadMask", 255),
                     number("_ColorMask", 15),
                     number("_UseUIAlphaClip", 0)};
  desc.blend = BlendMode::Alpha;
  desc.cull = CullMode::Off;
  desc.depthWrite = false;
  desc.depthTest = false;
  desc.renderQueue = kTransparentQueue;
  desc.castShadows = false;
  return desc;
}

void RegisterUIShaders() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Shader::Register(kDefaultUIShader, UIShaderDesc(kVertex, kFragment));
}

const std::shared_ptr<Material>& DefaultUIMaterial() {
  // Built once, on the first call. Registration comes before Create, which refers to the shader by
  // name. Changing this material changes it for all its users.
  static const std::shared_ptr<Material> material = [] {
    RegisterUIShaders();
    auto m = Material::Create(kDefaultUIShader);
    m->name = "Default UI Material";
    return m;
  }();
  return material;
}

}  // namespace engine
