/*
 * Both setters and a left click lead to Set, which drops unchanged values, starts the fade and
 * then raises the event. OnEnable and Start snap the graphic instead.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"

namespace engine {

namespace {
constexpr float kFadeDuration = 0.1f;  // seconds, real time
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  if (_isOn == value) return;
  _isOn = value;
  PlayEffect(toggleTransition == ToggleTransition::None);
  // Raised last, so a listener that reads isOn or calls SetIsOn again starts from the new value.
  if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  PlayEffect(true);
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::PlayEffect(bool instant) {
  Graphic* g = graphic.Get();
  if (!g) return;
  g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

}  // namespace engine
