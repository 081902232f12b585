#include "platform/render/graphics_device.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/render/gl_state.h"

namespace engine {
namespace {

constexpr GLuint kUnknownTexture = ~0u;  // cache entry that matches no texture

struct DeviceState {
  bool available = false;
  std::uint32_t generation = 0;
  int maxSamples = 0;
  std::string renderer;
  // Cache.
  GLuint program = 0;
  GLuint vao = 0;
  int blend = -1, cull = -1, depthTest = -1, depthWrite = -1;
  GLuint textures[16] = {};
  int activeUnit = -1;
};

DeviceState& D() {
  static DeviceState state;
  return state;
}

// GL drivers are not made to be unloaded and loaded again, and their memory
// stays referenced from their own globals; keeping every library loaded at
// this point mapped until exit avoids both (leak checkers then see that
// memory as reachable instead of leaked in an unloaded module).
void KeepLoadedLibrariesMapped() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name) {
          if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        }
        return 0;
      },
      nullptr);
}

}  // namespace

bool GraphicsDevice::IsAvailable() { return D().available; }
std::uint32_t GraphicsDevice::generation() { return D().generation; }

int GraphicsDevice::CurrentContextVersion() { return epoxy_gl_version(); }

void GraphicsDevice::ContextCreated() {
  DeviceState& d = D();
  d.available = true;
  ++d.generation;
  glGetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);
  const GLubyte* name = glGetString(GL_RENDERER);
  d.renderer = name ? reinterpret_cast<const char*>(name) : "";
  KeepLoadedLibrariesMapped();
  gl::ResetState();
}

void GraphicsDevice::ContextDestroyed() {
  D().available = false;
  gl::ResetState();
}

int GraphicsDevice::maxSamples() { return D().maxSamples; }
const std::string& GraphicsDevice::rendererName() { return D().renderer; }

void GraphicsDevice::Finish() {
  if (D().available) glFinish();
}

void GraphicsDevice::InvalidateState() { gl::ResetState(); }

namespace gl {

void UseProgram(GLuint program) {
  if (D().program == program) return;
  D().program = program;
  glUseProgram(program);
}

void BindVertexArray(GLuint vao) {
  if (D().vao == vao) return;
  D().vao = vao;
  glBindVertexArray(vao);
}

void SetBlend(BlendMode mode) {
  int m = static_cast<int>(mode);
  if (D().blend == m) return;
  D().blend = m;
  switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); return;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      return;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
  }
}

void SetCull(CullMode mode) {
  int m = static_cast<int>(mode);
  if (D().cull == m) return;
  D().cull = m;
  if (mode == CullMode::Off) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  // Front faces wind clockwise on screen (see mesh.h).
  glFrontFace(GL_CW);
  glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
}

void SetDepth(bool test, bool write) {
  if (D().depthTest != static_cast<int>(test)) {
    D().depthTest = test;
    if (test) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  if (D().depthWrite != static_cast<int>(write)) {
    D().depthWrite = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }
}

void BindTexture2D(int unit, GLuint texture) {
  DeviceState& d = D();
  if (unit < 0 || unit >= 16) return;
  if (d.textures[unit] == texture && d.activeUnit == unit) return;
  if (d.activeUnit != unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    d.activeUnit = unit;
  }
  if (d.textures[unit] != texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    d.textures[unit] = texture;
  }
}

void DeleteTexture(GLuint texture) {
  if (!texture) return;
  for (GLuint& t : D().textures)
    if (t == texture) t = kUnknownTexture;
  glDeleteTextures(1, &texture);
}

void ResetState() {
  DeviceState& d = D();
  d.program = 0;
  d.vao = 0;
  d.blend = d.cull = d.depthTest = d.depthWrite = -1;
  for (GLuint& t : d.textures) t = kUnknownTexture;
  d.activeUnit = -1;
  if (d.available) {
    glUseProgram(0);
    glBindVertexArray(0);
  }
}

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) {
    if (program)
      glGetProgramInfoLog(object, length, nullptr, log.data());
    else
      glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

}  // namespace gl
}  // namespace engine
