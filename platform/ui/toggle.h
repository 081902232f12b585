#pragma once
// Toggle: a Selectable with an on/off value that a click flips (while
// active and interactable). onValueChanged(isOn) is raised whenever the
// value changes through a click or SetIsOn, at once and only on a real
// change; SetIsOnWithoutNotify changes it silently. The optional `graphic`
// (a check mark) is shown while on: faded over 0.1 s with
// ToggleTransition::Fade, switched at once with None; it is set to the
// current value at once when the toggle is enabled and on its first frame.

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace engine {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  enum class ToggleTransition { None, Fade };

  Toggle() = default;
  Toggle(const Toggle& other)
      : Selectable(other), toggleTransition(other.toggleTransition), graphic(other.graphic), _isOn(other._isOn) {}

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;  // shown while on
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void Start() override;

 private:
  void Set(bool value, bool notify);
  void PlayEffect(bool instant);

  bool _isOn = false;
};

}  // namespace engine
