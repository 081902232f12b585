/*
 * Keeps a process-wide table of named shaders and property ids, and turns a shader's two GLSL
 * bodies into a linked GL program on demand. Lookups by name first make sure that the built-in
 * shaders are registered. program() does the GL work once per context generation: it builds the
 * full stage texts, tries the binary cache, compiles and links if that gives nothing, then records
 * where each uniform lives. Materials and programs meet through the property ids, since a
 * uniform's name maps to the same id wherever it appears.
 */
#include "platform/render/shader.h"

#include <cassert>
#include <chrono>
#include <map>

#include "platform/core/log.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/program_cache.h"

namespace engine {

void RegisterBuiltinShaders();  // builtin_shaders.cpp

namespace {

struct Registry {
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  std::map<std::string, int, std::less<>> propertyIds;
  std::vector<std::string> propertyNames;
  bool builtinsRegistered = false;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void EnsureBuiltins() {
  Registry& r = R();
  if (r.builtinsRegistered) return;
  // Set before the call because Register also comes through here: a registration made while the
  // built-ins are being added returns at once instead of recursing.
  r.builtinsRegistered = true;
  RegisterBuiltinShaders();
}

constexpr int kShadowMapUnit = 15;

const char* kPrelude = R"(
uniform mat4 qv_ObjectToWorld;
uniform mat3 qv_NormalMatrix;
uniform mat4 qv_MatrixVP;
uniform mat4 qv_MatrixV;
uniform mat4 qv_MatrixP;
uniform vec3 qv_CameraPosition;
uniform vec4 qv_ScreenParams;
uniform vec4 qv_Time;
uniform vec3 qv_LightDirection;
uniform vec3 qv_LightColor;
uniform vec3 qv_AmbientSky;
uniform vec3 qv_AmbientEquator;
uniform vec3 qv_AmbientGround;
uniform sampler2DShadow qv_ShadowMap;
uniform mat4 qv_ShadowMatrix;
uniform vec4 qv_ShadowParams;
uniform vec2 qv_ShadowBias;
#ifdef VERTEX
layout(location = 0) in vec3 qv_Position;
layout(location = 1) in vec3 qv_Normal;
layout(location = 2) in vec2 qv_UV;
layout(location = 3) in vec4 qv_Color;
layout(location = 4) in vec2 qv_UV2;
#else
out vec4 qv_FragColor;
#endif
vec3 qv_ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 qv_ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
#line 1
)";

bool IsSampler(GLenum type) {
  switch (type) {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_2D_ARRAY:
      return true;
    default:
      return false;
  }
}

// The whole text of one stage, as compiled.
std::string StageSource(GLenum stage, const std::string& body) {
#ifdef __EMSCRIPTEN__
  // WebGL2: the same bodies as GLSL ES 3.00, with default precisions.
  std::string source = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                       "precision highp sampler2DShadow;\nprecision highp sampler3D;\nprecision highp sampler2DArray;\n";
#else
  std::string source = "#version 330 core\n";
#endif
  source += stage == GL_VERTEX_SHADER ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
  source += kPrelude;
  source += body;
  return source;
}

GLuint CompileStage(const std::string& shaderName, GLenum stage, const std::string& source) {
  GLuint id = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint ok = 0;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Debug::LogError("Shader '" + shaderName + "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " stage does not compile: " + gl::InfoLog(id, false));
    glDeleteShader(id);
    return 0;
  }
  return id;
}

}  // namespace

Shader::Shader(std::string name, ShaderDesc desc) : _name(std::move(name)), _desc(std::move(desc)) {}

Shader::~Shader() {
  if (_program.id && GraphicsDevice::IsLive(_program.generation)) {
    // A program that is still current is only flagged for deletion, so it is unbound first.
    gl::UseProgram(0);
    glDeleteProgram(_program.id);
  }
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  EnsureBuiltins();
  auto it = R().shaders.find(name);
  if (it != R().shaders.end()) return it->second;
  Debug::LogError("Shader::Find: no shader named '" + std::string(name) + "'");
  return nullptr;
}

bool Shader::Exists(std::string_view name) {
  EnsureBuiltins();
  return R().shaders.find(name) != R().shaders.end();
}

std::shared_ptr<Shader> Shader::Register(std::string name, ShaderDesc desc) {
  EnsureBuiltins();
  auto shader = std::make_shared<Shader>(name, std::move(desc));
  // Replaces only the table entry: holders of the earlier shader keep it alive through their
  // shared_ptr.
  R().shaders[std::move(name)] = shader;
  return shader;
}

int Shader::PropertyToID(std::string_view name) {
  Registry& r = R();
  auto it = r.propertyIds.find(name);
  if (it != r.propertyIds.end()) return it->second;
  // The next id is the current name count, so ids run 0, 1, 2 and index propertyNames directly.
  // Names are never removed, which keeps an id valid for the life of the process.
  int id = static_cast<int>(r.propertyNames.size());
  r.propertyNames.emplace_back(name);
  r.propertyIds.emplace(std::string(name), id);
  return id;
}

// The reference points into a vector that PropertyToID may grow, so copy the string before a call
// that could add a name.
const std::string& Shader::PropertyName(int id) {
  assert(id >= 0 && id < static_cast<int>(R().propertyNames.size()) && "Shader::PropertyName: unknown property id");
  return R().propertyNames[id];
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const ShaderProperty& p : _desc.properties)
    if (p.name == name) return &p;
  return nullptr;
}

// Reports without compiling, so it stays false until program() has succeeded in the live context.
bool Shader::isReady() const {
  return _program.id != 0 && GraphicsDevice::IsLive(_program.generation);
}

bool Shader::Compile() { return program() != nullptr; }

Shader::Program* Shader::program() {
  if (!GraphicsDevice::IsAvailable()) return nullptr;
  Program& p = _program;
  // A failure is remembered too: a broken shader logs its error once per context, then returns
  // nullptr without compiling again at each draw.
  if (p.generation == GraphicsDevice::generation()) return p.failed ? nullptr : &p;

  // A program of an older context died with it; start afresh.
  const auto started = std::chrono::steady_clock::now();
  p = Program{};
  p.generation = GraphicsDevice::generation();
  const std::string vertex = StageSource(GL_VERTEX_SHADER, _desc.vertexSource);
  const std::string fragment = StageSource(GL_FRAGMENT_SHADER, _desc.fragmentSource);
  const bool cached = ProgramCache::IsUsable();
  const std::string key = cached ? ProgramCache::KeyOf(vertex, fragment) : std::string();
  GLuint id = glCreateProgram();
  GraphicsDevice::WorkCounters& work = GraphicsDevice::MutableWorkCounters();
  bool fromCache = cached && ProgramCache::Load(id, key);
  if (!fromCache) {
    if (cached) {  // a refused binary may leave the object unusable: start from a fresh one
      glDeleteProgram(id);
      id = glCreateProgram();
    }
    GLuint vs = CompileStage(_name, GL_VERTEX_SHADER, vertex);
    // The fragment stage is tried only when the vertex stage compiled, so a failed shader logs one
    // error rather than two.
    GLuint fs = vs ? CompileStage(_name, GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      glDeleteProgram(id);
      p.failed = true;
      return nullptr;
    }
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Takes effect only at the next link, so it must come before glLinkProgram.
    glBindFragDataLocation(id, 0, "qv_FragColor");
    if (cached) ProgramCache::PrepareForStore(id);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      Debug::LogError("Shader '" + _name + "': does not link: " + gl::InfoLog(id, true));
      glDeleteProgram(id);
      p.failed = true;
      return nullptr;
    }
    if (cached) ProgramCache::Store(id, key);
  }
  p.id = id;
  // The glUniform1i calls below write to the current program, so it must be in use before sampler
  // units are assigned.
  gl::UseProgram(id);

  auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
  p.objectToWorld = loc("qv_ObjectToWorld");
  p.normalMatrix = loc("qv_NormalMatrix");
  p.matrixVP = loc("qv_MatrixVP");
  p.matrixV = loc("qv_MatrixV");
  p.matrixP = loc("qv_MatrixP");
  p.cameraPosition = loc("qv_CameraPosition");
  p.screenParams = loc("qv_ScreenParams");
  p.time = loc("qv_Time");
  p.lightDirection = loc("qv_LightDirection");
  p.lightColor = loc("qv_LightColor");
  p.ambientSky = loc("qv_AmbientSky");
  p.ambientEquator = loc("qv_AmbientEquator");
  p.ambientGround = loc("qv_AmbientGround");
  p.shadowMap = loc("qv_ShadowMap");
  p.shadowMatrix = loc("qv_ShadowMatrix");
  p.shadowParams = loc("qv_ShadowParams");
  p.shadowBias = loc("qv_ShadowBias");
  // Samplers start out on unit 0, and GL rejects a draw in which samplers of different types share
  // a unit, so the shadow sampler gets a unit that material samplers never take.
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowMapUnit);

  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  int nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char nameBuffer[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof nameBuffer, &length, &size, &type, nameBuffer);
    std::string uniformName(nameBuffer, static_cast<std::size_t>(length));
    if (uniformName.rfind("qv_", 0) == 0) continue;
    // GL reports an array by its first element: "_Weights[0]" is cut to "_Weights", so that the
    // property id belongs to the plain name.
    if (auto bracket = uniformName.find('['); bracket != std::string::npos) uniformName.resize(bracket);
    int propertyId = PropertyToID(uniformName);
    // The table is indexed by property id and may have gaps: id 7 in an empty table makes eight
    // slots, and 0 to 6 keep location -1, which Find treats as absent.
    if (propertyId >= static_cast<int>(p.byProperty.size())) p.byProperty.resize(propertyId + 1);
    Uniform& u = p.byProperty[propertyId];
    u.location = glGetUniformLocation(id, uniformName.c_str());
    u.glType = type;
    // Units are handed out in the order GL lists the samplers, 0 to 14. A sampler beyond those
    // keeps textureUnit -1 and stays out of samplerProperties.
    if (IsSampler(type) && nextUnit < kShadowMapUnit) {
      u.textureUnit = nextUnit++;
      glUniform1i(u.location, u.textureUnit);
      p.samplerProperties.push_back(propertyId);
    }
  }
  // Reached only on success; failed builds have returned earlier and appear in neither the counts
  // nor the time.
  ++(fromCache ? work.programsFromCache : work.programsCompiled);
  work.programSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return &p;
}

}  // namespace engine
