// The fill shader of UnlockProgressWidget, "Quorvel/UI/UnlockProgress": the
// sprite times the vertex colour times _Color where the pixel's height
// inside the sprite's rectangle (_SpriteRect: x min, y min, x max, y max as
// fractions of the texture) is below _Progress, and a dark silhouette
// (_LockedColor, the sprite's alpha kept) above it, with a thin bright line
// at the edge of the fill. Stencil and clipping inputs as every UI shader.

#include "libs/ui_widgets/unlock_progress_widget.h"
#include "platform/render/shader.h"
#include "platform/ui/ui_shaders.h"

namespace Quorvel::UI::Widgets {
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
uniform float _Progress;
uniform vec4 _SpriteRect;
uniform vec4 _LockedColor;
uniform float _UseUIAlphaClip;
void main() {
  vec4 texel = texture(_MainTex, v_UV);
  float height = (v_UV.y - _SpriteRect.y) / max(_SpriteRect.w - _SpriteRect.y, 1e-6);
  vec4 c;
  if (height <= _Progress) {
    c = texel * v_Color;
  } else {
    c = vec4(_LockedColor.rgb, texel.a * _LockedColor.a * v_Color.a);
  }
  float edge = 1.0 - smoothstep(0.0, 0.012, abs(height - _Progress));
  if (_Progress > 0.0 && _Progress < 1.0) c.rgb = mix(c.rgb, vec3(1.0), edge * 0.8);
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  qv_FragColor = c;
}
)";

}  // namespace

void RegisterUnlockProgressShader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  using engine::ShaderPropertyType;
  using engine::UIShaderProperty;
  using engine::Vector4;
  engine::ShaderDesc desc = engine::UIShaderDesc(kVertex, kFragment);
  desc.properties.push_back(UIShaderProperty("_Progress", ShaderPropertyType::Float, Vector4(0)));
  desc.properties.push_back(UIShaderProperty("_SpriteRect", ShaderPropertyType::Vector, Vector4(0, 0, 1, 1)));
  desc.properties.push_back(UIShaderProperty("_LockedColor", ShaderPropertyType::Color, Vector4(0.25f, 0.25f, 0.38f, 0.85f)));
  engine::Shader::Register(UnlockProgressWidget::kShaderName, std::move(desc));
}

}  // namespace Quorvel::UI::Widgets
