// The shine shader of ShinyEffect, "Quorvel/UI/Shiny": the sprite times the
// vertex colour times _Color, plus a band of light. The vertex stage
// unpacks the band settings that the effect wrote into the second texture
// channel (see shiny_effect.h); the fragment stage adds
//   brightness x band(place) x mix(colour, white, highlight) x alpha
// where band() is 1 in the middle of the band and fades to 0 over the
// softness share of its half width. Stencil and clipping inputs as every
// UI shader.

#include "libs/ui_widgets/shiny_effect.h"
#include "platform/render/shader.h"
#include "platform/ui/ui_shaders.h"

namespace Quorvel::UI::Widgets {
namespace {

const char* kVertex = R"(
uniform vec4 _Color;
out vec4 v_Color;
out vec2 v_UV;
out float v_Place;
flat out vec4 v_Band;
flat out float v_Highlight;
vec3 Unpack(float code) {
  float wide = mod(code, 4096.0);
  float rest = floor(code / 4096.0);
  return vec3(wide / 4095.0, mod(rest, 64.0) / 63.0, floor(rest / 64.0) / 63.0);
}
void main() {
  v_Color = qv_Color * _Color;
  v_UV = qv_UV;
  vec3 a = Unpack(qv_UV2.x);  // place, brightness, highlight
  vec3 b = Unpack(qv_UV2.y);  // location, width, softness
  v_Place = a.x;
  v_Band = vec4(b.x, b.y, max(b.z, 0.01), a.y);
  gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
  v_Highlight = a.z;
}
)";

const char* kFragment = R"(
in vec4 v_Color;
in vec2 v_UV;
in float v_Place;
flat in vec4 v_Band;
flat in float v_Highlight;
uniform sampler2D _MainTex;
uniform float _UseUIAlphaClip;
void main() {
  vec4 c = texture(_MainTex, v_UV) * v_Color;
  float width = v_Band.y;
  float centre = mix(-width, 1.0 + width, v_Band.x);
  float halfWidth = max(width * 0.5, 1e-4);
  float d = abs(v_Place - centre) / halfWidth;
  float band = 1.0 - smoothstep(1.0 - v_Band.z, 1.0, d);
  vec3 light = mix(c.rgb, vec3(1.0), v_Highlight);
  c.rgb = min(c.rgb + light * band * v_Band.w, vec3(1.0));
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  qv_FragColor = c;
}
)";

}  // namespace

void RegisterShinyShader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Shader::Register(ShinyEffect::kShaderName, engine::UIShaderDesc(kVertex, kFragment));
}

}  // namespace Quorvel::UI::Widgets
