#include "platform/core/frame_limiter.h"

#include <thread>

namespace engine {

FrameLimiter::FrameLimiter() : _last(std::chrono::steady_clock::now()), _next(_last) {}

float FrameLimiter::Wait(int targetFps) {
  using clock = std::chrono::steady_clock;
  auto now = clock::now();
  if (targetFps > 0) {
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
    _next += period;
    // Fell far behind (a stall): start pacing afresh instead of racing to catch up.
    if (_next < now - period) _next = now;
    if (_next > now) std::this_thread::sleep_until(_next);
    now = clock::now();
  }
  float elapsed = std::chrono::duration<float>(now - _last).count();
  _last = now;
  return elapsed;
}

}  // namespace engine
