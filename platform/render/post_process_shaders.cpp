// The shaders of the post-processing stack's built-in effects, of its
// motion-vector pass and of the Sobel outline. Every effect pass is a
// full-screen triangle reading _MainTex (the image so far, display colour)
// and writing the next image.

#include "platform/render/post_process_shaders.h"

#include "platform/render/shader.h"

namespace engine {
namespace {

// Makes the triangle from the vertex number, with no vertex buffer. Numbers 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), which become the clip corners (-1,-1), (3,-1) and (-1,3). The part
// inside the view has v_UV from 0 to 1 on both axes.
const char* kFullscreenVertex = R"(
out vec2 v_UV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The order is filter, brightness, contrast around 0.5, saturation, then hue. With brightness and
// contrast both at 50, a grey of 0.4 becomes 0.6 and then 0.65. Saturation -100 leaves only the
// luma. The clamp comes before the hue step so that the HSV conversion gets values in 0..1, and
// its 1e-6 terms avoid dividing by zero for greys and black. fract wraps the hue: 0.9 shifted by
// 90 degrees is 1.15, so 0.15.
const char* kColorGradingFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _ColorFilter;
uniform vec4 _Grading;  // hue shift (degrees), saturation, brightness, contrast (-100..100)

vec3 RgbToHsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-6)), d / (q.x + 1e-6), q.x);
}

vec3 HsvToRgb(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

void main() {
  vec4 source = texture(_MainTex, v_UV);
  vec3 c = source.rgb * _ColorFilter.rgb;
  c *= (_Grading.z + 100.0) / 100.0;
  c = (c - 0.5) * ((_Grading.w + 100.0) / 100.0) + 0.5;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = clamp(mix(vec3(luma), c, (_Grading.y + 100.0) / 100.0), 0.0, 1.0);
  if (_Grading.x != 0.0) {
    vec3 hsv = RgbToHsv(c);
    hsv.x = fract(hsv.x + _Grading.x / 360.0);
    c = HsvToRgb(hsv);
  }
  qv_FragColor = vec4(c, source.a);
}
)";

// Distance from the centre is measured in UV, so the shape stretches with the view. With centre
// 0.5, 0.5, intensity 0.4 and smoothness 0.2, a corner has d = (0.6, 0.6), a squared length of
// 0.72 and an exponent of 1, so 0.28 of the image is kept. The lower limit of 0.01 keeps the
// exponent above zero, where pow would stop darkening.
const char* kVignetteFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _VignetteColor;
uniform vec4 _VignetteParams;  // centre x, y, intensity, smoothness
void main() {
  vec4 source = texture(_MainTex, v_UV);
  vec2 d = abs(v_UV - _VignetteParams.xy) * _VignetteParams.z * 3.0;
  float keep = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), max(_VignetteParams.w, 0.01) * 5.0);
  qv_FragColor = vec4(mix(_VignetteColor.rgb, source.rgb, keep), source.a);
}
)";

// Depth helpers: window depth 0..1 to view space (OpenGL, camera looking
// down -z) through the inverse projection.
const char* kDepthHelpers = R"(
uniform sampler2D _CameraDepthTexture;
uniform mat4 _InverseProjection;
vec3 ViewPosition(vec2 uv) {
  float d = texture(_CameraDepthTexture, uv).r;
  vec4 v = _InverseProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  return v.xyz / v.w;
}
)";

// Counts how many of 16 points around the surface lie behind what the depth image shows there.
// View z is negative, so a larger scene.z is nearer the camera. The bias keeps a flat surface from
// shading itself: radius 0.5 at 10 m gives 0.01 + 0.02 = 0.03 m. Surfaces further off than the
// radius count less, half at twice the radius. Points outside the view add nothing but still count
// in the division by 16. Background at depth 1 is passed through.
const char* kAmbientOcclusionFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform mat4 _Projection;
uniform vec4 _AOParams;  // intensity, radius (metres)
uniform vec4 _AOColor;
const int kSamples = 16;

// The surface normal from the nearer neighbour on each axis, so that depth
// steps at silhouettes do not bend it.
vec3 Normal(vec3 p) {
  vec2 t = _MainTex_TexelSize.xy;
  vec3 r = ViewPosition(v_UV + vec2(t.x, 0.0)) - p, l = p - ViewPosition(v_UV - vec2(t.x, 0.0));
  vec3 u = ViewPosition(v_UV + vec2(0.0, t.y)) - p, d = p - ViewPosition(v_UV - vec2(0.0, t.y));
  vec3 n = normalize(cross(abs(r.z) < abs(l.z) ? r : l, abs(u.z) < abs(d.z) ? u : d));
  return dot(n, p) > 0.0 ? -n : n;  // towards the camera
}

void main() {
  vec4 source = texture(_MainTex, v_UV);
  if (texture(_CameraDepthTexture, v_UV).r >= 1.0) { qv_FragColor = source; return; }
  vec3 p = ViewPosition(v_UV);
  vec3 n = Normal(p);
  float radius = _AOParams.y;
  // Far away the radius covers too few pixels to sample: fade out there.
  float radiusPixels = radius * _Projection[1][1] / max(-p.z, 1e-4) * 0.5 * _MainTex_TexelSize.w;
  float fade = smoothstep(1.5, 4.0, radiusPixels);
  if (fade <= 0.0) { qv_FragColor = source; return; }
  // A 4 x 4 interleaved turn of the sample pattern.
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  float angle = float(cell.x * 4 + ((cell.y * 3 + cell.x) & 3) * 4 + cell.y) * (6.2831853 / 16.0);
  float bias = 0.02 * radius + 0.002 * -p.z;
  float occlusion = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    // A spiral of directions over the sphere, turned per pixel, flipped into
    // the hemisphere around the normal, nearer samples more frequent.
    float t = (float(i) + 0.5) / float(kSamples);
    float z = 1.0 - 2.0 * t;
    float a = angle + float(i) * 2.3999632;
    vec3 s = vec3(sqrt(1.0 - z * z) * vec2(cos(a), sin(a)), z);
    if (dot(s, n) < 0.0) s = -s;
    vec3 q = p + s * mix(0.15, 1.0, fract(t * 7.0) * fract(t * 7.0)) * radius + n * bias;
    vec4 clip = _Projection * vec4(q, 1.0);
    vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) continue;
    vec3 scene = ViewPosition(uv);
    float inFront = step(q.z + bias, scene.z);
    float inRange = smoothstep(0.0, 1.0, radius / max(abs(p.z - scene.z), 1e-4));
    occlusion += inFront * inRange;
  }
  occlusion /= float(kSamples);
  float amount = clamp(occlusion * _AOParams.x * fade, 0.0, 1.0);
  qv_FragColor = vec4(mix(source.rgb, _AOColor.rgb, amount), source.a);
}
)";

const char* kDepthOfFieldFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _DofParams;  // focus distance (m), lens coefficient (m^2), pixels per metre on the sensor, max radius (px)
const int kSamples = 36;

float CircleOfConfusion(vec2 uv) {
  float z = max(-ViewPosition(uv).z, 1e-4);
  float s = _DofParams.x;
  return min(_DofParams.y * abs(z - s) / z * _DofParams.z, _DofParams.w);
}

void main() {
  vec4 source = texture(_MainTex, v_UV);
  float coc = CircleOfConfusion(v_UV);
  if (coc < 0.5) { qv_FragColor = source; return; }
  vec3 sum = source.rgb;
  float weight = 1.0;
  for (int i = 1; i < kSamples; ++i) {
    // A golden-angle disc of the pixel's own circle.
    float r = sqrt(float(i) / float(kSamples)) * coc;
    float a = float(i) * 2.3999632;
    vec2 offset = vec2(cos(a), sin(a)) * r;
    vec2 uv = v_UV + offset * _MainTex_TexelSize.xy;
    // A sharper neighbour only adds where its own circle reaches this pixel,
    // so focused objects do not smear into the blur around them.
    float w = clamp(CircleOfConfusion(uv) - r + 1.0, 0.0, 1.0);
    sum += texture(_MainTex, uv).rgb * w;
    weight += w;
  }
  qv_FragColor = vec4(sum / weight, source.a);
}
)";

// Pixels without object motion are rebuilt in world space from depth and projected with last
// frame's matrix, which yields the camera's motion. The search uses two rings of eight taps at a
// quarter and half of the maximum length, since a smear is centred and reaches half its length
// each way. With a maximum of 40 px the rings lie at 10 and 20 px; a motion of 60 px at shutter
// 0.5 reaches 15 px, so only the inner ring finds it. The sample count divides the sum and must be
// at least 1.
const char* kMotionBlurFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraMotionVectorsTexture;
uniform mat4 _InverseViewProjection;
uniform mat4 _PreviousViewProjection;
uniform vec4 _MotionParams;  // shutter fraction, samples, max length (px)
void main() {
  vec4 source = texture(_MainTex, v_UV);
  vec4 mv = texture(_CameraMotionVectorsTexture, v_UV);
  vec2 velocity;  // pixels this frame
  if (mv.a > 0.5) {
    velocity = mv.rg;
  } else {
    float d = texture(_CameraDepthTexture, v_UV).r;
    vec4 world = _InverseViewProjection * vec4(v_UV * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    world /= world.w;
    vec4 previous = _PreviousViewProjection * world;
    velocity = (v_UV - (previous.xy / previous.w * 0.5 + 0.5)) * _MainTex_TexelSize.zw;
  }
  // A moving object's smear reaches over the pixels behind it around its
  // silhouette: a nearer object whose blur covers this pixel lends its motion.
  float depth = texture(_CameraDepthTexture, v_UV).r;
  float reach = 0.5 * _MotionParams.z;
  for (int i = 0; i < 16; ++i) {
    float a = float(i) * 0.7853982 + (i >= 8 ? 0.3926991 : 0.0);
    float distance = (i >= 8 ? 1.0 : 0.5) * reach;
    vec2 at = v_UV + vec2(cos(a), sin(a)) * distance * _MainTex_TexelSize.xy;
    vec4 near = texture(_CameraMotionVectorsTexture, at);
    if (near.a < 0.5 || texture(_CameraDepthTexture, at).r >= depth) continue;
    float smear = 0.5 * length(near.rg) * _MotionParams.x;
    if (smear >= distance && dot(near.rg, near.rg) > dot(velocity, velocity)) velocity = near.rg;
  }
  velocity *= _MotionParams.x;
  float len = length(velocity);
  if (len < 0.5) { qv_FragColor = source; return; }
  velocity *= min(len, _MotionParams.z) / len;
  int n = int(_MotionParams.y);
  float jitter = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < n; ++i) {
    float t = (float(i) + 0.5 + jitter) / float(n) - 0.5;
    sum += texture(_MainTex, v_UV + velocity * t * _MainTex_TexelSize.xy).rgb;
  }
  qv_FragColor = vec4(sum / float(n), source.a);
}
)";

// Draws the objects themselves, placed by this frame's matrices, and also carries their position
// under last frame's. Both stay in clip space, because dividing by w here would make the
// interpolation wrong in perspective.
const char* kMotionVectorsVertex = R"(
uniform mat4 _PreviousMVP;
out vec4 v_Current;
out vec4 v_Previous;
void main() {
  v_Current = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
  v_Previous = _PreviousMVP * vec4(qv_Position, 1.0);
  gl_Position = v_Current;
}
)";

// Clip space spans 2 units, hence the 0.5: a move of 0.1 on a target 1920 wide is 96 pixels. Alpha
// 1 marks the pixel as covered by an object, which motion blur tests before it falls back to
// camera motion.
const char* kMotionVectorsFragment = R"(
in vec4 v_Current;
in vec4 v_Previous;
void main() {
  vec2 moved = (v_Current.xy / v_Current.w - v_Previous.xy / v_Previous.w) * 0.5 * qv_ScreenParams.xy;
  qv_FragColor = vec4(moved, 0.0, 1.0);
}
)";

const char* kSobelOutlineFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _ResX;
uniform float _ResY;
uniform vec4 _Outline;
float Luma(vec2 uv) { return dot(texture(_MainTex, uv).rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec4 source = texture(_MainTex, v_UV);
  vec2 t = vec2(1.0 / max(_ResX, 1.0), 1.0 / max(_ResY, 1.0));
  float tl = Luma(v_UV + vec2(-t.x, t.y)), tc = Luma(v_UV + vec2(0.0, t.y)), tr = Luma(v_UV + t);
  float ml = Luma(v_UV - vec2(t.x, 0.0)), mr = Luma(v_UV + vec2(t.x, 0.0));
  float bl = Luma(v_UV - t), bc = Luma(v_UV - vec2(0.0, t.y)), br = Luma(v_UV + vec2(t.x, -t.y));
  float gx = (tr + 2.0 * mr + br) - (tl + 2.0 * ml + bl);
  float gy = (tl + 2.0 * tc + tr) - (bl + 2.0 * bc + br);
  float edge = smoothstep(0.15, 0.35, sqrt(gx * gx + gy * gy));
  qv_FragColor = vec4(mix(source.rgb, _Outline.rgb, edge * _Outline.a), source.a);
}
)";

// The helpers go in front of the fragment source, since GLSL needs a function declared before its
// use.
void RegisterPass(const char* name, const char* vertex, const char* fragment, const char* helpers = "") {
  ShaderDesc desc;
  desc.vertexSource = vertex;
  desc.fragmentSource = std::string(helpers) + fragment;
  desc.cull = CullMode::Off;
  desc.depthTest = false;
  desc.depthWrite = false;
  desc.castShadows = false;
  Shader::Register(name, desc);
}

}  // namespace

const char* PostProcessVertexSource() { return kFullscreenVertex; }

// The hidden effect names have to match the defaults in PostProcessResources, which refer to these
// shaders by name. Passes that call ViewPosition or read the depth texture need kDepthHelpers,
// where both are declared.
void RegisterPostProcessShaders() {
  RegisterPass("Hidden/Quorvel/PostProcess/ColorGrading", kFullscreenVertex, kColorGradingFragment);
  RegisterPass("Hidden/Quorvel/PostProcess/Vignette", kFullscreenVertex, kVignetteFragment);
  RegisterPass("Hidden/Quorvel/PostProcess/AmbientOcclusion", kFullscreenVertex, kAmbientOcclusionFragment,
               kDepthHelpers);
  RegisterPass("Hidden/Quorvel/PostProcess/DepthOfField", kFullscreenVertex, kDepthOfFieldFragment, kDepthHelpers);
  RegisterPass("Hidden/Quorvel/PostProcess/MotionBlur", kFullscreenVertex, kMotionBlurFragment, kDepthHelpers);
  RegisterPass("Quorvel/PostProcess/SobelOutline", kFullscreenVertex, kSobelOutlineFragment);

  // Set up by hand because RegisterPass turns depth testing off, and this pass draws scene
  // objects, not a full-screen triangle.
  ShaderDesc motion;
  motion.vertexSource = kMotionVectorsVertex;
  motion.fragmentSource = kMotionVectorsFragment;
  motion.cull = CullMode::Off;
  motion.castShadows = false;
  Shader::Register("Hidden/Quorvel/PostProcess/MotionVectors", motion);
}

}  // namespace engine
