/*
 * Builds tweens that drive a transform's position, rotation or scale. Each factory reduces its
 * arguments to a TweenKind, an end value packed in a Vector4 and, for one-axis moves, an axis
 * mask, and passes them to the current world's pool. The pool answers with a slot, which goes back
 * to the caller as a handle. Rotations travel either as raw Euler degrees or as a quaternion, and
 * the kind tells which of the two the Vector4 holds.
 */
#include "platform/tween/transform_tweens.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/tween/detail/tween_pool.h"
#include "platform/tween/tween_manager.h"

namespace engine::tween {

using detail::TweenKind;

namespace {

Tween Make(TweenKind kind, Transform& target, Vector4 to, float duration,
           std::uint16_t axes = detail::kAxisAll) {
  detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  return m.TweenHandleOf(m.CreateTransform(kind, target, to, duration, axes));
}

// Axis(1, 5) gives (0, 5, 0, 0). The zeros are fillers, not end values, so the caller must pass
// the mask of the same axis along with it.
Vector4 Axis(int axis, float value) {
  Vector4 v(0);
  v[axis] = value;
  return v;
}

Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

Tween Move(Transform& target, Vector3 to, float duration) {
  return Make(TweenKind::Position, target, Vector4(to, 0), duration);
}
Tween MoveX(Transform& target, float to, float duration) {
  return Make(TweenKind::Position, target, Axis(0, to), duration, detail::kAxisX);
}
Tween MoveY(Transform& target, float to, float duration) {
  return Make(TweenKind::Position, target, Axis(1, to), duration, detail::kAxisY);
}
Tween MoveZ(Transform& target, float to, float duration) {
  return Make(TweenKind::Position, target, Axis(2, to), duration, detail::kAxisZ);
}

Tween MoveLocal(Transform& target, Vector3 to, float duration) {
  return Make(TweenKind::LocalPosition, target, Vector4(to, 0), duration);
}
Tween MoveLocalX(Transform& target, float to, float duration) {
  return Make(TweenKind::LocalPosition, target, Axis(0, to), duration, detail::kAxisX);
}
Tween MoveLocalY(Transform& target, float to, float duration) {
  return Make(TweenKind::LocalPosition, target, Axis(1, to), duration, detail::kAxisY);
}
Tween MoveLocalZ(Transform& target, float to, float duration) {
  return Make(TweenKind::LocalPosition, target, Axis(2, to), duration, detail::kAxisZ);
}

Tween Rotate(Transform& target, Vector3 toEulerDegrees, float duration, RotateMode mode) {
  // Full must keep the angles as numbers: 720 degrees as a quaternion is the same orientation as
  // 0, so the two turns would be lost.
  if (mode == RotateMode::Full) return Make(TweenKind::EulerRotation, target, Vector4(toEulerDegrees, 0), duration);
  return Make(TweenKind::Rotation, target, Pack(math::FromEuler(toEulerDegrees)), duration);
}
Tween Rotate(Transform& target, Quaternion to, float duration) {
  // Rotations are interpolated between unit quaternions, so a caller's (0, 0, 0, 2) is first
  // scaled to (0, 0, 0, 1).
  return Make(TweenKind::Rotation, target, Pack(glm::normalize(to)), duration);
}
Tween RotateLocal(Transform& target, Vector3 toEulerDegrees, float duration, RotateMode mode) {
  if (mode == RotateMode::Full)
    return Make(TweenKind::LocalEulerRotation, target, Vector4(toEulerDegrees, 0), duration);
  return Make(TweenKind::LocalRotation, target, Pack(math::FromEuler(toEulerDegrees)), duration);
}
Tween RotateLocal(Transform& target, Quaternion to, float duration) {
  return Make(TweenKind::LocalRotation, target, Pack(glm::normalize(to)), duration);
}

Tween Scale(Transform& target, float uniform, float duration) {
  return Make(TweenKind::LocalScale, target, Vector4(Vector3(uniform), 0), duration);
}
Tween Scale(Transform& target, Vector3 to, float duration) {
  return Make(TweenKind::LocalScale, target, Vector4(to, 0), duration);
}

Tween PunchRotation(Transform& target, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
  if (vibrato < 1) {
    Debug::LogError("tween::PunchRotation: vibrato " + std::to_string(vibrato) + " is below 1; using 1");
    vibrato = 1;
  }
  detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  // Keeps the slot instead of calling Make, because vibrato and elasticity still have to be
  // written to its cold record.
  std::uint32_t slot = m.CreateTransform(TweenKind::PunchRotation, target, Vector4(punchDegrees, 0), duration);
  m.Cold(slot).vibrato = static_cast<float>(vibrato);
  // Out-of-range values are clamped without an error line: 1.5 is stored as 1, -0.5 as 0.
  m.Cold(slot).elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return m.TweenHandleOf(slot);
}

}  // namespace engine::tween
