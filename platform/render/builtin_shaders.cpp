// The engine's own shaders. The lit shader aims at the soft look of a
// casual game: wrapped diffuse light, hemisphere ambient, filtered shadows
// that only take part of the light away, a faint rim and a small highlight.
// Lighting is done in linear space and written back as display colour.

#include "platform/render/post_process_shaders.h"
#include "platform/render/shader.h"

namespace engine {
namespace {

// The world position is computed once and serves both lighting and projection. Normals go through
// their own matrix and are left unnormalised, because interpolation would change their length
// anyway; the fragment stage normalises them. _MainTex_ST holds scale in xy and offset in zw: {2,
// 2, 0.5, 0} takes UV (0.5, 0.5) to (1.5, 1).
const char* kLitVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  vec4 world = qv_ObjectToWorld * vec4(qv_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = qv_NormalMatrix * qv_Normal;
  v_UV = qv_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = qv_Color;
  gl_Position = qv_MatrixVP * world;
}
)";

// Diffuse light wraps past the horizon: ndl 0 still gives 0.3 / 1.3 = 0.23, and zero comes at
// -0.3. Back faces flip the normal first, so both sides are lit. Shadow() returns 1 (fully lit)
// outside the map, and its normal offset grows from one to three times the bias at grazing angles.
// Shadow scales diffuse light and highlight, leaves ambient alone and takes at most 40% of the
// rim. The highlight exponent runs from 4 to 2048 with gloss. Shoulder scales all channels by one
// factor: a peak of 1.0 becomes about 0.93.
const char* kLitFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _RimStrength;
uniform vec4 _EmissionColor;

float Shadow(vec3 worldPos, vec3 n, float ndl) {
  if (qv_ShadowParams.z < 0.5) return 1.0;
  // Push the lookup off the surface, more where the light grazes it.
  vec3 offset = n * qv_ShadowBias.y * (1.0 + 2.0 * (1.0 - clamp(abs(ndl), 0.0, 1.0)));
  vec4 s = qv_ShadowMatrix * vec4(worldPos + offset, 1.0);
  vec3 c = s.xyz / s.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float z = c.z - qv_ShadowBias.x;
  float lit;
  if (qv_ShadowParams.w > 0.5) {
    // Four filtered lookups (each compares 2x2 texels) over a 4x4 area.
    float t = qv_ShadowParams.y;
    lit = texture(qv_ShadowMap, vec3(c.xy + vec2(-t, -t), z)) + texture(qv_ShadowMap, vec3(c.xy + vec2(t, -t), z)) +
          texture(qv_ShadowMap, vec3(c.xy + vec2(-t, t), z)) + texture(qv_ShadowMap, vec3(c.xy + vec2(t, t), z));
    lit *= 0.25;
  } else {
    lit = texture(qv_ShadowMap, vec3(c.xy, z));
  }
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = abs(c.xy - 0.5) * 2.0;
  float fade = 1.0 - smoothstep(0.85, 1.0, max(edge.x, edge.y));
  return mix(1.0, lit, qv_ShadowParams.x * fade);
}

// Bright light rolls off gently instead of clipping; hue is kept.
vec3 Shoulder(vec3 c) {
  float m = max(max(c.r, c.g), c.b);
  const float knee = 0.8;
  if (m <= knee) return c;
  float rolled = knee + (1.0 - knee) * (1.0 - exp(-(m - knee) / (1.0 - knee)));
  return c * (rolled / m);
}

void main() {
  vec4 albedo = _Color * texture(_MainTex, v_UV) * v_Color;
  vec3 base = qv_ToLinear(albedo.rgb);
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(qv_CameraPosition - v_WorldPos);
  vec3 l = qv_LightDirection;
  float ndl = dot(n, l);
  float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  float shadow = Shadow(v_WorldPos, n, ndl);
  vec3 ambient = n.y >= 0.0 ? mix(qv_AmbientEquator, qv_AmbientSky, n.y)
                            : mix(qv_AmbientEquator, qv_AmbientGround, -n.y);
  float gloss = clamp(_Glossiness, 0.0, 1.0);
  float power = exp2(gloss * 9.0 + 2.0);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), power) * gloss * 0.5 * step(0.0, ndl);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * _RimStrength;
  vec3 color = base * (ambient + qv_LightColor * diffuse * shadow)
             + qv_LightColor * specular * shadow
             + rim * mix(qv_AmbientSky, vec3(1.0), 0.5) * (0.6 + 0.4 * shadow)
             + qv_ToLinear(_EmissionColor.rgb);
  qv_FragColor = vec4(qv_ToDisplay(Shoulder(color)), albedo.a);
}
)";

// Passes on no normal or world position, since nothing is lit. The brackets make this two
// matrix-by-vector products instead of a matrix-by-matrix product for each vertex.
const char* kUnlitVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = qv_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = qv_Color;
  gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
}
)";

// Colours are multiplied as they come, without the linear conversion the lit shader makes, so an
// untinted texture keeps its exact values. Alpha is multiplied too, which the transparent variant
// needs for blending.
const char* kUnlitFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { qv_FragColor = _Color * texture(_MainTex, v_UV) * v_Color; }
)";

// Needs only the position. The error shader uses it as well, so any output added here must suit
// both.
const char* kShadowCasterVertex = R"(
void main() { gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0)); }
)";

// Empty on purpose: a shadow map needs depth alone, and the rasteriser writes that without a
// colour output.
const char* kShadowCasterFragment = R"(
void main() {}
)";

// A full-screen triangle from gl_VertexID; no vertex buffer.
const char* kGradientVertex = R"(
out float v_T;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_T = p.y;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The triangle's corners lie at (-1,-1), (3,-1) and (-1,3), so v_T runs from 0 at the bottom of
// the view to 1 at the top and reaches 2 only off screen. Smoothstep flattens both ends: a quarter
// of the way up, t is 0.16. The blend is done in linear light, then converted for display.
const char* kGradientFragment = R"(
in float v_T;
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
void main() {
  float t = smoothstep(0.0, 1.0, clamp(v_T, 0.0, 1.0));
  vec3 c = mix(qv_ToLinear(_BottomColor.rgb), qv_ToLinear(_TopColor.rgb), t);
  qv_FragColor = vec4(qv_ToDisplay(c), 1.0);
}
)";

// Plain magenta that reads no uniform, texture or vertex output, so it depends on nothing a
// material supplies.
const char* kErrorFragment = R"(
void main() { qv_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Every default travels as a Vector4, so a Float property puts its number in x and leaves the rest
// 0. The texture name is filled in for all types.
ShaderProperty Prop(const char* name, ShaderPropertyType type, Vector4 value) {
  return ShaderProperty{name, type, value, "white"};
}

}  // namespace

// Builds a descriptor for each shader and registers it under the name it is looked up by. Fields
// not set here keep ShaderDesc's defaults. Lit and unlit share the same three base properties, so
// colour, texture and tiling have the same names and defaults in both.
void RegisterBuiltinShaders() {
  const ShaderProperty color = Prop("_Color", ShaderPropertyType::Color, {1, 1, 1, 1});
  const ShaderProperty mainTex{"_MainTex", ShaderPropertyType::Texture, Vector4(0), "white"};
  // Scale 1 and offset 0: UVs pass through unchanged.
  const ShaderProperty mainTexST = Prop("_MainTex_ST", ShaderPropertyType::Vector, {1, 1, 0, 0});

  ShaderDesc lit;
  lit.vertexSource = kLitVertex;
  lit.fragmentSource = kLitFragment;
  lit.lit = true;
  lit.properties = {color,
                    mainTex,
                    mainTexST,
                    Prop("_Glossiness", ShaderPropertyType::Float, {0.2f, 0, 0, 0}),
                    Prop("_RimStrength", ShaderPropertyType::Float, {0.12f, 0, 0, 0}),
                    Prop("_EmissionColor", ShaderPropertyType::Color, {0, 0, 0, 1})};
  Shader::Register("Quorvel/Lit", lit);

  ShaderDesc unlit;
  unlit.vertexSource = kUnlitVertex;
  unlit.fragmentSource = kUnlitFragment;
  unlit.properties = {color, mainTex, mainTexST};
  Shader::Register("Quorvel/Unlit", unlit);

  // Copied once unlit is complete, so it shares the sources and properties; a change made to unlit
  // below this line would not reach it. Depth writes are off so that a see-through surface does
  // not hide what is drawn behind it later.
  ShaderDesc transparent = unlit;
  transparent.blend = BlendMode::Alpha;
  transparent.depthWrite = false;
  transparent.renderQueue = kTransparentQueue;
  transparent.castShadows = false;
  Shader::Register("Quorvel/Unlit/Transparent", transparent);

  ShaderDesc caster;
  caster.vertexSource = kShadowCasterVertex;
  caster.fragmentSource = kShadowCasterFragment;
  // Both sides are drawn, so open or single-sided meshes cast a shadow whichever way they face the
  // light.
  caster.cull = CullMode::Off;
  Shader::Register("Hidden/Quorvel/ShadowCaster", caster);

  ShaderDesc gradient;
  gradient.vertexSource = kGradientVertex;
  gradient.fragmentSource = kGradientFragment;
  gradient.cull = CullMode::Off;
  // With no depth test the triangle covers everything already in the target, so it has to be drawn
  // before the scene. Leaving depth unwritten lets whatever follows draw over it.
  gradient.depthTest = false;
  gradient.depthWrite = false;
  Shader::Register("Hidden/Quorvel/Gradient", gradient);

  ShaderDesc error;
  error.vertexSource = kShadowCasterVertex;
  error.fragmentSource = kErrorFragment;
  Shader::Register("Hidden/Quorvel/Error", error);

  RegisterPostProcessShaders();
}

}  // namespace engine
