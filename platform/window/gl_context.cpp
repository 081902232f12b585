/*
 * Owns one SDL GL context and keeps GraphicsDevice informed of its life. The attributes are
 * requested first, Window::Open makes its window with them, and Create then builds the context on
 * that window. ContextCreated is reported only once the version check has passed, while Destroy
 * reports the end before SDL deletes the context. The window itself is borrowed and must outlive
 * the context.
 */
#include "platform/window/gl_context.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"

namespace engine {

void GlContext::RequestAttributes() {
#ifdef __EMSCRIPTEN__
  // WebGL2, which is OpenGL ES 3.0; shaders are compiled as GLSL ES 3.00.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  return;
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

bool GlContext::Create(SDL_Window* window) {
  Destroy();
  _window = window;
  _context = SDL_GL_CreateContext(window);
  if (!_context) {
    Debug::LogError(std::string("Display: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(_context));
  const int version = GraphicsDevice::CurrentContextVersion();
#ifdef __EMSCRIPTEN__
  constexpr int kNeeded = 30;  // WebGL2
#else
  constexpr int kNeeded = 33;
#endif
  // Versions are major times ten plus minor: a driver giving 31 is reported as 3.1 and refused
  // where 33 is needed.
  if (version < kNeeded) {
    Debug::LogError("Display: the OpenGL driver offers version " + std::to_string(version / 10) + "." +
                    std::to_string(version % 10) + ", " + std::to_string(kNeeded / 10) + "." +
                    std::to_string(kNeeded % 10) + " is needed");
    return false;
  }
  GraphicsDevice::ContextCreated();
  return true;
}

void GlContext::Destroy() {
  if (!_context) return;
  if (GraphicsDevice::IsAvailable()) GraphicsDevice::ContextDestroyed();
  // A context that failed Create's version check was never announced, but it is still held and is
  // deleted here.
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  _context = nullptr;
  _window = nullptr;
}

void GlContext::Swap() {
  if (_context) SDL_GL_SwapWindow(_window);
}

}  // namespace engine
