#include "platform/ui/ui_shaders.h"

#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace engine {
namespace {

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

ShaderProperty Float(const char* name, float value) {
  ShaderProperty p;
  p.name = name;
  p.type = ShaderPropertyType::Float;
  p.defaultValue = Vector4(value, 0, 0, 0);
  return p;
}

}  // namespace

void RegisterUIShaders() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ShaderDesc desc;
  desc.vertexSource = kVertex;
  desc.fragmentSource = kFragment;
  ShaderProperty color;
  color.name = "_Color";
  color.type = ShaderPropertyType::Color;
  color.defaultValue = Vector4(1);
  ShaderProperty texture;
  texture.name = "_MainTex";
  texture.type = ShaderPropertyType::Texture;
  texture.defaultTexture = "white";
  desc.properties = {color,
                     texture,
                     Float("_StencilComp", 8),
                     Float("_Stencil", 0),
                     Float("_StencilOp", 0),
                     Float("_StencilWriteMask", 255),
                     Float("_StencilReadMask", 255),
                     Float("_ColorMask", 15),
                     Float("_UseUIAlphaClip", 0)};
  desc.blend = BlendMode::Alpha;
  desc.cull = CullMode::Off;
  desc.depthWrite = false;
  desc.depthTest = false;
  desc.renderQueue = kTransparentQueue;
  desc.castShadows = false;
  Shader::Register(kDefaultUIShader, std::move(desc));
}

const std::shared_ptr<Material>& DefaultUIMaterial() {
  static const std::shared_ptr<Material> material = [] {
    RegisterUIShaders();
    auto m = Material::Create(kDefaultUIShader);
    m->name = "Default UI Material";
    return m;
  }();
  return material;
}

}  // namespace engine
