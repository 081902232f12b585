#include "platform/window/frame_pacing.h"

#include <SDL.h>

#include "platform/core/application.h"

namespace engine {

void FramePacing::Reset() {
  _swapInterval = -2;
  _limiter = FrameLimiter();
}

void FramePacing::UpdateSwapInterval() {
  const int wanted = Application::targetFrameRate() > 0 ? 0 : 1;
  if (wanted == _swapInterval) return;
  if (wanted == 1 && SDL_GL_SetSwapInterval(-1) == 0) {
    _swapInterval = 1;
    return;
  }
  SDL_GL_SetSwapInterval(wanted);
  _swapInterval = wanted;
}

float FramePacing::Wait(bool headless) {
#ifdef __EMSCRIPTEN__
  // The browser's animation frame paces the page; waiting here would block it.
  return _limiter.Wait(0);
#else
  return _limiter.Wait(headless ? 0 : Application::targetFrameRate());
#endif
}

}  // namespace engine
