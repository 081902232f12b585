#pragma once
// Shader: a named GPU program with the render state it draws with and the
// named inputs (properties) its materials set. Shaders are registered by
// name (the built-in ones at start-up, others by the module that owns them)
// and found by name; compiling waits until the first draw with a GL context.
//
// Built-in shaders:
//   "Quorvel/Lit"               ambient + the main directional light with
//                               shadows; _Color, _MainTex, _Glossiness,
//                               _RimStrength, _EmissionColor
//   "Quorvel/Unlit"             flat _Color x _MainTex x vertex colour
//   "Quorvel/Unlit/Transparent" the same, alpha blended, drawn after opaque
//
// Writing a shader: GLSL 3.30 core without the #version line. The engine
// puts a prelude in front of both stages that defines VERTEX or FRAGMENT,
// the vertex inputs
//   qv_Position (vec3, location 0), qv_Normal (vec3, 1), qv_UV (vec2, 2),
//   qv_Color (vec4, 3), qv_UV2 (vec2, 4)
// and these engine uniforms, set for every draw:
//   mat4 qv_ObjectToWorld, mat3 qv_NormalMatrix, mat4 qv_MatrixVP,
//   mat4 qv_MatrixV, mat4 qv_MatrixP, vec3 qv_CameraPosition,
//   vec4 qv_ScreenParams (pixel width, height, 1/width, 1/height),
//   vec4 qv_Time (seconds / 20, seconds, x 2, x 3).
// Lit shaders also get the main light (vec3 qv_LightDirection towards the
// light, vec3 qv_LightColor in linear units), the hemisphere ambient (vec3
// qv_AmbientSky, qv_AmbientEquator, qv_AmbientGround, linear) and the
// shadow map (sampler2DShadow qv_ShadowMap, mat4 qv_ShadowMatrix from world
// to map coordinates, vec4 qv_ShadowParams: strength, texel size, 1 when
// on, 1 when soft; vec2 qv_ShadowBias: depth bias in map depth units,
// normal offset in metres). Helpers qv_ToLinear / qv_ToDisplay convert
// colours between display (sRGB, gamma 2.2) and linear values. The fragment
// stage writes `out vec4 qv_FragColor`. Material properties are uniforms of
// the same name (`uniform vec4 _Color;`); samplers get texture units 0..14
// (unit 15 holds the shadow map).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_serial.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };
enum class ShaderPropertyType { Float, Int, Color, Vector, Texture };

struct ShaderProperty {
  std::string name;  // uniform name, e.g. "_Color"
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultValue{0};  // Float/Int use x; Color is r, g, b, a
  // Texture default: "white", "black" or "normal" (flat normal map).
  std::string defaultTexture = "white";
};

// Render queues: lower draws first. Opaque queues (< kTransparentQueue) are
// sorted to save state changes; transparent ones back to front.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

struct ShaderDesc {
  std::string vertexSource;    // GLSL body of the vertex stage
  std::string fragmentSource;  // GLSL body of the fragment stage
  std::vector<ShaderProperty> properties;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  bool depthTest = true;
  int renderQueue = kGeometryQueue;
  bool lit = false;          // receives the light, ambient and shadow inputs
  bool castShadows = true;   // drawn into the shadow map
};

class Shader {
 public:
  Shader(std::string name, ShaderDesc desc);
  ~Shader();
  Shader(const Shader&) = delete;

  // The shader registered as `name`; nullptr and one error line when none is.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // True when a shader is registered as `name` (no log line either way).
  static bool Exists(std::string_view name);
  // Registers (or replaces, for later Find calls) the shader `name`.
  static std::shared_ptr<Shader> Register(std::string name, ShaderDesc desc);
  // Dense id of a property name, shared by every shader and material.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& name() const { return _name; }
  const ShaderDesc& desc() const { return _desc; }
  int renderQueue() const { return _desc.renderQueue; }
  // The declared property `name`, or nullptr.
  const ShaderProperty* FindProperty(std::string_view name) const;

  // Compiles now (needs a GL context). False, with one error line naming the
  // shader and the compiler's message, when the source does not compile; the
  // render system then draws with a magenta stand-in.
  bool Compile();
  // Compiled for the live context and usable.
  bool isReady() const;

  // --- Used by the renderer --------------------------------------------
  struct Uniform {
    int location = -1;
    unsigned int glType = 0;
    int textureUnit = -1;  // samplers only
  };
  struct Program {
    unsigned int id = 0;
    std::uint32_t generation = 0;
    bool failed = false;  // compiling failed for this generation
    // Engine uniforms.
    int objectToWorld = -1, normalMatrix = -1, matrixVP = -1, matrixV = -1, matrixP = -1;
    int cameraPosition = -1, screenParams = -1, time = -1;
    int lightDirection = -1, lightColor = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1;
    int shadowMap = -1, shadowMatrix = -1, shadowParams = -1, shadowBias = -1;
    // Material uniforms by property id (location -1 when the program lacks it).
    std::vector<Uniform> byProperty;
    std::vector<int> samplerProperties;  // property ids of sampler uniforms
    std::uint64_t passStamp = 0;         // last camera pass the engine uniforms were set for
    const Uniform* Find(int propertyId) const {
      return propertyId >= 0 && propertyId < static_cast<int>(byProperty.size()) &&
                     byProperty[propertyId].location >= 0
                 ? &byProperty[propertyId]
                 : nullptr;
    }
  };
  // The program for the live context, compiling it on first use; nullptr
  // when it does not compile or no context is available.
  Program* program();
  // Creation order among shaders, materials and meshes (draw_serial.h).
  std::uint32_t drawSerial() const { return _drawSerial.value(); }

 private:
  std::string _name;
  ShaderDesc _desc;
  Program _program;
  DrawSerial _drawSerial;
};

}  // namespace engine
