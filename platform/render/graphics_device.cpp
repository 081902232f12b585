/*
 * Keeps the process-wide record of the GL context and a shadow copy of its pipeline state. The
 * window module's calls switch availability and advance the generation, which the owners of GL
 * objects compare with their own. The setters in `gl` compare a request with the shadow copy and
 * call GL only on a difference, so the copy must follow what GL really holds. ResetState restores
 * that agreement after a context change or foreign GL calls.
 */
#include "platform/render/graphics_device.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#include "platform/render/gl_state.h"

namespace engine {
namespace {

// Zero would not do here, because binding texture 0 is a valid request that must not be skipped.
constexpr GLuint kUnknownTexture = ~0u;  // cache entry that matches no texture

// The -1 values equal no enum or bool setting the setters store, so the first request after a
// reset reaches GL.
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
  // Stencil, colour mask and scissor; `known` false until first set.
  bool stencilKnown = false, writeMaskKnown = false, colorMaskKnown = false, scissorKnown = false;
  bool stencilEnabled = false;
  StencilCompare stencilCompare = StencilCompare::Always;
  StencilAction stencilPass = StencilAction::Keep;
  int stencilRef = 0;
  std::uint32_t stencilReadMask = 0, stencilWriteMask = 0;
  // Covers both the compare function and the stencil operation.
  bool stencilFuncKnown = false;
  ColorMask colorMask;
  bool scissorEnabled = false;
  int scissorRect[4] = {};
  bool scissorRectKnown = false;
};

GLenum CompareToGl(StencilCompare f) {
  switch (f) {
    case StencilCompare::Never: return GL_NEVER;
    case StencilCompare::Less: return GL_LESS;
    case StencilCompare::Equal: return GL_EQUAL;
    case StencilCompare::LessEqual: return GL_LEQUAL;
    case StencilCompare::Greater: return GL_GREATER;
    case StencilCompare::NotEqual: return GL_NOTEQUAL;
    case StencilCompare::GreaterEqual: return GL_GEQUAL;
    case StencilCompare::Always: return GL_ALWAYS;
  }
  // Reached only by a value outside the enum; the test then passes.
  return GL_ALWAYS;
}

GLenum ActionToGl(StencilAction a) {
  switch (a) {
    case StencilAction::Keep: return GL_KEEP;
    case StencilAction::Zero: return GL_ZERO;
    case StencilAction::Replace: return GL_REPLACE;
    // The Saturate actions clamp at the ends of the stencil range, while the Wrap ones roll over.
    case StencilAction::IncrementSaturate: return GL_INCR;
    case StencilAction::DecrementSaturate: return GL_DECR;
    case StencilAction::Invert: return GL_INVERT;
    case StencilAction::IncrementWrap: return GL_INCR_WRAP;
    case StencilAction::DecrementWrap: return GL_DECR_WRAP;
  }
  return GL_KEEP;
}

// Constructed on first use, so it does not depend on the initialisation order of other files.
DeviceState& D() {
  static DeviceState state;
  return state;
}

// GL drivers are not made to be unloaded and loaded again, and their memory
// stays referenced from their own globals; keeping every library loaded at
// this point mapped until exit avoids both (leak checkers then see that
// memory as reachable instead of leaked in an unloaded module).
void KeepLoadedLibrariesMapped() {
#ifdef __EMSCRIPTEN__
  return;  // the browser's WebGL is no loaded library
#endif
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) -> int {
        // The main program is listed with an empty name and is skipped.
        if (info->dlpi_name && *info->dlpi_name) {
          // RTLD_NOLOAD yields a handle only for a library that is already loaded, and
          // RTLD_NODELETE marks it as permanent. The mark outlasts dlclose, which gives back just
          // the reference taken here.
          if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        }
        // Zero tells dl_iterate_phdr to go on to the next library.
        return 0;
      },
      nullptr);
}

}  // namespace

bool GraphicsDevice::IsAvailable() { return D().available; }
std::uint32_t GraphicsDevice::generation() { return D().generation; }

int GraphicsDevice::CurrentContextVersion() { return epoxy_gl_version(); }

// Call with the new context current. `available` is set before ResetState so that the reset may
// call GL, and the new generation makes handles from earlier contexts stale.
void GraphicsDevice::ContextCreated() {
  DeviceState& d = D();
  d.available = true;
  ++d.generation;
  glGetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);
  const GLubyte* name = glGetString(GL_RENDERER);
  // glGetString can return null, which must not reach std::string.
  d.renderer = name ? reinterpret_cast<const char*>(name) : "";
  KeepLoadedLibrariesMapped();
  gl::ResetState();
}

void GraphicsDevice::ContextDestroyed() {
  // Cleared first, so ResetState forgets the cache without calling GL on a context that is going
  // away. The generation stays; IsLive is false anyway while unavailable.
  D().available = false;
  gl::ResetState();
}

int GraphicsDevice::maxSamples() { return D().maxSamples; }
const std::string& GraphicsDevice::rendererName() { return D().renderer; }

void GraphicsDevice::Finish() {
  if (D().available) glFinish();
}

void GraphicsDevice::InvalidateState() { gl::ResetState(); }

// Both accessors share this one object, and a new context does not reset it.
GraphicsDevice::WorkCounters& GraphicsDevice::MutableWorkCounters() {
  static WorkCounters counters;
  return counters;
}
const GraphicsDevice::WorkCounters& GraphicsDevice::workCounters() { return MutableWorkCounters(); }

namespace gl {

void UseProgram(GLuint program) {
  // Zero is a true cache entry here, since ResetState unbinds the program in GL as well.
  if (D().program == program) return;
  D().program = program;
  glUseProgram(program);
}

void BindVertexArray(GLuint vao) {
  if (D().vao == vao) return;
  D().vao = vao;
  glBindVertexArray(vao);
}

void ForgetVertexArray(GLuint vao) {
  // GL falls back to array 0 when the bound one is deleted. Without this, a new array given the
  // same name would look already bound.
  if (D().vao == vao) D().vao = 0;
}

void SetBlend(BlendMode mode) {
  int m = static_cast<int>(mode);
  if (D().blend == m) return;
  D().blend = m;
  switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); return;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target gathers coverage: source alpha 0.5 over 0.5
      // gives 0.5 + 0.5 * 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds colour scaled by source alpha and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      return;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      // The source colour already contains its alpha, so it is not multiplied again.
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

// Test and write are cached apart, so changing one does not resend the other. GL writes no depth
// while the test is disabled, whatever the mask says.
void SetDepth(bool test, bool write) {
  if (D().depthTest != static_cast<int>(test)) {
    D().depthTest = test;
    if (test) {
      glEnable(GL_DEPTH_TEST);
      // Equal depth passes, so a surface can be drawn again over itself at the same depth.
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

void SetStencilWriteMask(std::uint32_t mask) {
  DeviceState& d = D();
  if (d.writeMaskKnown && d.stencilWriteMask == mask) return;
  d.writeMaskKnown = true;
  d.stencilWriteMask = mask;
  glStencilMask(mask);
}

void SetStencil(const StencilState& stencil) {
  DeviceState& d = D();
  if (!d.stencilKnown || d.stencilEnabled != stencil.enabled) {
    d.stencilKnown = true;
    d.stencilEnabled = stencil.enabled;
    if (stencil.enabled)
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
  }
  // Function, operation and write mask stay cached while the test is off, and are compared again
  // once it is enabled.
  if (!stencil.enabled) return;
  if (!d.stencilFuncKnown || d.stencilCompare != stencil.compare || d.stencilRef != stencil.reference ||
      d.stencilReadMask != stencil.readMask) {
    glStencilFunc(CompareToGl(stencil.compare), stencil.reference, stencil.readMask);
    d.stencilCompare = stencil.compare;
    d.stencilRef = stencil.reference;
    d.stencilReadMask = stencil.readMask;
  }
  if (!d.stencilFuncKnown || d.stencilPass != stencil.pass) {
    // The stencil value changes only where both the stencil and depth tests pass.
    glStencilOp(GL_KEEP, GL_KEEP, ActionToGl(stencil.pass));
    d.stencilPass = stencil.pass;
  }
  // Set after both blocks above; setting it in the first would skip the initial glStencilOp when
  // `pass` equals the cached default.
  d.stencilFuncKnown = true;
  SetStencilWriteMask(stencil.writeMask);
}

void SetColorMask(ColorMask mask) {
  DeviceState& d = D();
  if (d.colorMaskKnown && d.colorMask == mask) return;
  d.colorMaskKnown = true;
  d.colorMask = mask;
  glColorMask(mask.red, mask.green, mask.blue, mask.alpha);
}

void SetScissor(const ScissorRect& scissor) {
  DeviceState& d = D();
  if (!d.scissorKnown || d.scissorEnabled != scissor.enabled) {
    d.scissorKnown = true;
    d.scissorEnabled = scissor.enabled;
    if (scissor.enabled)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
  }
  // The rectangle has no effect while the test is off, so the cached one is kept for the next
  // enable.
  if (!scissor.enabled) return;
  const int rect[4] = {scissor.x, scissor.y, scissor.width, scissor.height};
  if (d.scissorRectKnown && std::equal(rect, rect + 4, d.scissorRect)) return;
  d.scissorRectKnown = true;
  std::copy(rect, rect + 4, d.scissorRect);
  glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

// Fields equal to the cache cost a comparison and no GL call.
void Apply(const RenderState& state) {
  SetBlend(state.blend);
  SetCull(state.cull);
  SetDepth(state.depthTest, state.depthWrite);
  SetStencil(state.stencil);
  SetColorMask(state.colorMask);
  SetScissor(state.scissor);
}

void ClearStencil(int x, int y, int width, int height) {
  SetScissor({true, x, y, width, height});
  // glClear obeys the scissor and the stencil write mask; a narrower mask would leave old bits
  // behind. The cached setter lets the next SetStencil notice the change and put its own mask
  // back.
  SetStencilWriteMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  SetScissor({});
}

void BindTexture2D(int unit, GLuint texture) {
  DeviceState& d = D();
  // Units outside the cache array are ignored and the binding stays as it was.
  if (unit < 0 || unit >= 16) return;
  if (d.textures[unit] == texture && d.activeUnit == unit) return;
  // glBindTexture acts on the active unit, so the unit is switched first. If the texture is
  // already there, switching is the whole job.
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
  // GL may reuse the deleted name for a new texture, so a unit still remembering it would wrongly
  // skip that bind.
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
  d.stencilKnown = d.writeMaskKnown = d.colorMaskKnown = d.scissorKnown = false;
  d.stencilFuncKnown = d.scissorRectKnown = false;
  // Program and vertex array are cached as 0 above, so GL is set to match. The other entries are
  // marked unknown and need no call.
  if (d.available) {
    glUseProgram(0);
    glBindVertexArray(0);
  }
}

// `program` selects the program or the shader query, and must fit the kind of `object`.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the closing null character, which is trimmed below with trailing
  // newlines. A length of 0 gives an empty string.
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
