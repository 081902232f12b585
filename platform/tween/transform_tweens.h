#pragma once
// Tweens of a Transform: move, rotate, scale and punch. Each tween's target
// is the transform itself, so it is dropped when the transform's object is
// destroyed and tween::Kill(transform) stops it. Start values are read at
// the tween's first update (see tween.h); the end values are given here.
// Durations are seconds; a negative duration is refused (0, with an error
// line). The ease is kDefaultEase unless set.

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

namespace tween {

// World position.
Tween Move(Transform& target, Vector3 to, float duration);
// One world axis; the other two stay free for other tweens or code.
Tween MoveX(Transform& target, float to, float duration);
Tween MoveY(Transform& target, float to, float duration);
Tween MoveZ(Transform& target, float to, float duration);

// Local position (relative to the parent).
Tween MoveLocal(Transform& target, Vector3 to, float duration);
Tween MoveLocalX(Transform& target, float to, float duration);
Tween MoveLocalY(Transform& target, float to, float duration);
Tween MoveLocalZ(Transform& target, float to, float duration);

// World rotation to Euler angles in degrees. Shortest: the target
// orientation the shortest way, whatever the angles' numbers; Full: the
// Euler angles read at the start are interpolated to `to` as numbers, so
// (0, 0, 0) -> (0, 720, 0) turns twice.
Tween Rotate(Transform& target, Vector3 toEulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
// World rotation to a quaternion, the shortest way.
Tween Rotate(Transform& target, Quaternion to, float duration);
Tween RotateLocal(Transform& target, Vector3 toEulerDegrees, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween RotateLocal(Transform& target, Quaternion to, float duration);

// Local scale.
Tween Scale(Transform& target, float uniform, float duration);
Tween Scale(Transform& target, Vector3 to, float duration);

// Shakes the local rotation about its start: offset(p) = punch x (1 - p) x
// wave(p), where wave is a sine of `vibrato` full oscillations over the
// duration and its swings past the start are scaled by `elasticity` (0: the
// rotation only swings towards the punch, 1: as far the other way). The
// offset (Euler degrees) is applied in local space; the tween starts and
// ends exactly on the start rotation. p is the eased progress.
Tween PunchRotation(Transform& target, Vector3 punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

}  // namespace tween
}  // namespace engine
