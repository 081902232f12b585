// The band shader of GradientColorImage, "Quorvel/UI/GradientColor": the
// sprite times the vertex colour times _Color, tinted with _BackColor
// outside the band and _ForeColor inside it. The band is centred at
// _ForeColorProperties.x of the rectangle's width (read from the second
// texture channel the image writes), _ForeColorProperties.y wide; the
// share _ForeColorProperties.z around its centre is at full strength and
// the rest fades linearly to the band's edges, the same profile the
// accuracy score follows. Stencil and clipping inputs as every UI shader.

#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/render/shader.h"
#include "platform/ui/ui_shaders.h"

namespace Quorvel::UI::Widgets {
namespace {

const char* kVertex = R"(
uniform vec4 _Color;
out vec4 v_Color;
out vec2 v_UV;
out float v_BandX;
void main() {
  v_Color = qv_Color * _Color;
  v_UV = qv_UV;
  v_BandX = qv_UV2.x;
  gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
}
)";

const char* kFragment = R"(
in vec4 v_Color;
in vec2 v_UV;
in float v_BandX;
uniform sampler2D _MainTex;
uniform vec4 _BackColor;
uniform vec4 _ForeColor;
uniform vec4 _ForeColorProperties;
uniform float _UseUIAlphaClip;
void main() {
  float halfWidth = _ForeColorProperties.y * 0.5;
  float solid = clamp(_ForeColorProperties.z, 0.0, 1.0);
  float strength = 0.0;
  if (halfWidth > 0.0) {
    float raw = 1.0 - clamp(abs(v_BandX - _ForeColorProperties.x) / halfWidth, 0.0, 1.0);
    if (solid + raw > 1.0) strength = 1.0;
    else if (raw > 0.0) strength = raw / (1.0 - solid);
  }
  vec4 tint = mix(_BackColor, _ForeColor, strength);
  vec4 c = texture(_MainTex, v_UV) * v_Color * tint;
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  qv_FragColor = c;
}
)";

}  // namespace

void RegisterGradientColorShader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  using engine::ShaderPropertyType;
  using engine::UIShaderProperty;
  using engine::Vector4;
  engine::ShaderDesc desc = engine::UIShaderDesc(kVertex, kFragment);
  desc.properties.push_back(UIShaderProperty("_BackColor", ShaderPropertyType::Color, Vector4(0.96f, 0.65f, 0.13f, 1.0f)));
  desc.properties.push_back(UIShaderProperty("_ForeColor", ShaderPropertyType::Color, Vector4(0.56f, 0.83f, 0.16f, 1.0f)));
  desc.properties.push_back(UIShaderProperty("_ForeColorProperties", ShaderPropertyType::Vector, Vector4(0.5f, 0.25f, 0.0f, 0.0f)));
  engine::Shader::Register(GradientColorImage::kShaderName, std::move(desc));
}

}  // namespace Quorvel::UI::Widgets
