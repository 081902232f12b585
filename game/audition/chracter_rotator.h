#pragma once
// ChracterRotator: lets the player turn a character on the stage by
// dragging it sideways. A touch that goes down on an object of the "Player"
// layer grabs that object; until the touch is released, each frame's
// horizontal pointer movement turns it about its own vertical axis, even
// when the pointer has left it. Reads the touch through the input handler.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class ChracterRotator : public engine::Component {
 public:
  // Degrees per pixel of horizontal pointer movement; a drag to the right
  // turns the character to its left (negative yaw). Default 0.5.
  float rotateSpeed = 0.5f;

  void Awake() override;
  void Update() override;

  bool IsSelected() const { return _isSelected; }
  engine::Transform* Selected() const { return _selected.Get(); }

 private:
  int _playerMask = 0;
  bool _isSelected = false;
  engine::Ref<engine::Transform> _selected;
};
