#pragma once
// Button: a Selectable that raises onClick when a pointer is pressed and
// released on it (a click) while it is active and interactable. Handlers
// run inside the event system's pass at FramePhase::Input.

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Button() = default;
  Button(const Button& other) : Selectable(other) {}

  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // Clicks the button from code (same rules as a pointer click).
  void Press();
};

}  // namespace engine
