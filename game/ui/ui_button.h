#pragma once
// UIButton: makes a button shrink away and grow back with scale tweens
// (default ease). The button stays clickable while it shrinks.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

class UIButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;  // on the same object, looked up at creation

  void Awake() override;
  // After 0.05 s of real time, scales to 0 over 0.25 s.
  void TurnOff();
  // Scales back to 1 over 0.25 s, at once.
  void TurnOn();

 private:
  engine::Ref<engine::Transform> _rectTransform;
};
