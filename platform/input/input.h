#pragma once
// Input: what the player does this frame, for gameplay code. Reads the
// current world's InputSystem (sampled at FramePhase::Input, see
// input_system.h); without a world or an InputSystem every query answers
// "nothing pressed".
//
// Positions are screen pixels with the origin at the bottom-left. The
// mouse's left button is a finger: it appears in the touch list and drives
// the primary button like a touch does.

#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace engine {

class Input {
 public:
  // Fingers on the screen this frame, including those that ended or were
  // canceled this frame. Index 0 is the finger that has been down longest.
  static int touchCount();
  // Asserts that 0 <= index < touchCount().
  static Touch GetTouch(int index);

  // Pointer buttons: 0 primary (left mouse button or any finger down),
  // 1 secondary (right mouse button), 2 middle. The primary button goes
  // down when the first finger touches and up when the last one leaves.
  static bool GetMouseButton(int button);      // held (true on the down frame too)
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  // The first touch's position while a finger is down, else the last mouse
  // position; z is 0.
  static Vector3 mousePosition();

  static bool GetKey(KeyCode key);      // held (true on the down frame too)
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame
  static bool anyKey();                 // a key or pointer button is held
  static bool anyKeyDown();             // a key or pointer button went down this frame

  // Raw axis in {-1, 0, 1}: "Horizontal" (RightArrow or D minus LeftArrow or
  // A) and "Vertical" (UpArrow or W minus DownArrow or S). Another name logs
  // one error per name and reads 0.
  static float GetAxisRaw(std::string_view axisName);

 private:
  static const InputSystem* System();
};

}  // namespace engine
