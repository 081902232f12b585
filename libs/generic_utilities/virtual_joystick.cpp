/*
 * Keeps a gesture's centre and knob in step with the finger, then scales their offset to an input
 * vector.
 */
#include "libs/generic_utilities/virtual_joystick.h"

namespace Quorvel::Utility::GenericUtilities {

using engine::Vector2;

namespace {
Vector2 ClampLength(Vector2 v, float maxLength) {
  const float length = glm::length(v);
  return length > maxLength && length > 0.0f ? v * (maxLength / length) : v;
}
}  // namespace

void VirtualJoystick::Track(Vector2 finger, float maxDistance, bool floatingCenter) {
  if (!IsActive) {
    Center = finger;
    IsActive = true;
    MaxDistance = maxDistance;
  }
  Position = finger;
  Vector2 v = Position - Center;
  const float length = glm::length(v);
  // v still holds the offset from the old centre. With radius 100, centre (0, 0) and finger (150,
  // 0), the centre moves to (50, 0) and the clamped v puts Position back at 150.
  if (floatingCenter && length > MaxDistance) Center = Position - v / length * MaxDistance;
  v = ClampLength(v, MaxDistance);
  Position = Center + v;
}

Vector2 VirtualJoystick::Input(float deadZone) const {
  if (!IsActive) return Vector2(0.0f);
  const Vector2 v = Position - Center;
  if (!(glm::length(v) > deadZone) || MaxDistance <= 0.0f) return Vector2(0.0f);
  return ClampLength(v / MaxDistance, 1.0f);
}

}  // namespace Quorvel::Utility::GenericUtilities
