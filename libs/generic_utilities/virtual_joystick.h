#pragma once
// VirtualJoystick: a joystick drawn by a finger on the screen. A gesture
// places the centre where the finger first lands and fixes the maximum
// radius; the knob then follows the finger but never leaves the rim. With a
// floating centre, a finger beyond the rim drags the centre behind it
// instead, so the knob stays under the finger and a move back reacts at
// once. All values are screen pixels.

#include "platform/core/math.h"

namespace Quorvel::Utility::GenericUtilities {

struct VirtualJoystick {
  bool IsActive = false;           // a gesture is in progress
  engine::Vector2 Center{0.0f};    // (0, 0) until the first gesture
  engine::Vector2 Position{0.0f};  // the knob, within MaxDistance of Center
  float MaxDistance = 0.0f;        // pixels, fixed when the gesture began

  // Follows the finger at `finger`. When no gesture is in progress one
  // begins there with radius `maxDistance` (pixels).
  void Track(engine::Vector2 finger, float maxDistance, bool floatingCenter);
  // Ends the gesture; Center and Position keep their last values.
  void TurnOff() { IsActive = false; }
  // The knob's offset as a fraction of the radius, inside the unit disc;
  // (0, 0) without a gesture or while the knob is within `deadZone` pixels
  // of the centre (a knob exactly on the dead-zone radius included).
  engine::Vector2 Input(float deadZone) const;
};

}  // namespace Quorvel::Utility::GenericUtilities
