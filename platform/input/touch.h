#pragma once
// Touch: one finger on the screen (the mouse's left button counts as a
// finger) as seen during one frame.

#include "platform/core/math.h"

namespace engine {

enum class TouchPhase {
  Began,       // the finger touched the screen this frame
  Moved,       // it moved since the previous frame
  Stationary,  // it is down and did not move since the previous frame
  Ended,       // it left the screen this frame
  Canceled,    // the platform took the touch away this frame (focus lost)
};

struct Touch {
  // Small id, stable while the finger stays down: the lowest id not used by
  // another touch when it began (the first finger gets 0).
  int fingerId = 0;
  Vector2 position{0};       // pixels, origin at the bottom-left of the screen
  Vector2 deltaPosition{0};  // pixels moved since the previous frame; 0 when it began
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
