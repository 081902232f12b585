#pragma once
// FramePacing: how long a windowed frame lasts. With
// Application::targetFrameRate > 0 the frame limiter waits and vsync is off;
// with -1 the display's refresh paces the loop (adaptive vsync where the
// driver offers it, plain vsync otherwise). Headless runs never wait.

#include "platform/core/frame_limiter.h"

namespace engine {

class FramePacing {
 public:
  // Forgets the swap interval and restarts the frame clock (a new context).
  void Reset();
  // Restarts the frame clock only.
  void RestartClock() { _limiter = FrameLimiter(); }
  // Sets the swap interval the current target frame rate asks for, when it
  // changed; needs the window's GL context to be current.
  void UpdateSwapInterval();
  // Waits for the end of the frame; returns the real seconds since the
  // previous call (or Reset).
  float Wait(bool headless);

 private:
  int _swapInterval = -2;  // last value set; -2 none yet
  FrameLimiter _limiter;
};

}  // namespace engine
