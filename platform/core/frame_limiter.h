#pragma once
// FrameLimiter: paces a windowed main loop to Application::targetFrameRate.
// Call Wait() once per frame after presenting; it sleeps until the next
// frame is due and returns the real seconds since the previous call.

#include <chrono>

namespace engine {

class FrameLimiter {
 public:
  FrameLimiter();
  // Sleeps as needed for `targetFps` (<= 0: no pacing) and returns the
  // elapsed real time of the frame, seconds.
  float Wait(int targetFps);

 private:
  std::chrono::steady_clock::time_point _last;
  std::chrono::steady_clock::time_point _next;
};

}  // namespace engine
