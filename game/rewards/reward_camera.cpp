/*
 * Starts two tweens of equal length on the camera and hangs the callback on the rotation alone, so
 * one move reports one arrival. The returned handle is the rotation's; the position tween has
 * none.
 */
#include "game/rewards/reward_camera.h"

#include <utility>

#include "platform/core/transform.h"
#include "platform/tween/transform_tweens.h"

engine::Tween MoveRewardCamera(engine::Transform& camera, const engine::Transform& framingPoint, float duration,
                               std::function<void()> onArrived) {
  engine::tween::Move(camera, framingPoint.position(), duration);
  engine::Tween rotation =
      engine::tween::Rotate(camera, framingPoint.eulerAngles(), duration, engine::RotateMode::Shortest);
  if (onArrived) rotation.OnComplete(std::move(onArrived));
  return rotation;
}
