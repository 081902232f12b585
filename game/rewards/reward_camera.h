#pragma once
// The reward camera move shared by the reward shows: the level camera
// glides to a framing point placed in the level. Its world position and
// rotation (the framing point's Euler angles, the shortest way) tween at the
// same time over `duration` seconds with the default ease (tween.h), on
// game time. `onArrived` runs when the rotation tween completes; it never
// runs when the camera is destroyed first. Both tweens have the camera as
// target, so tween::Kill(camera) stops the move.

#include <functional>

#include "platform/tween/tween.h"

namespace engine {
class Transform;
}

engine::Tween MoveRewardCamera(engine::Transform& camera, const engine::Transform& framingPoint, float duration,
                               std::function<void()> onArrived);
