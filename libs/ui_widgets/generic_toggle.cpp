/*
 * Gives a toggle a press scale and a disabled sprite: state changes pick the sprite and inform the
 * scale helper, which Update steps each frame.
 */
#include "libs/ui_widgets/generic_toggle.h"

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/ui_image.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void GenericToggle::Awake() {
  Toggle::Awake();
  _press.Remember(transform());
  // Taken only while interactable, since a disabled toggle may already show another sprite.
  if (interactable() && !_originalImageSprite)
    if (UIImage* target = image()) _originalImageSprite = target->sprite();
}

void GenericToggle::DoStateTransition(SelectionState state, bool instant) {
  UIImage* target = image();
  // Must come before SetSprite below, or the disabled sprite could be remembered as the normal
  // one.
  if (!_originalImageSprite && target) _originalImageSprite = target->sprite();
  _press.OnState(state, instant, transform());
  if (!target) return;
  Sprite* disabled = spriteState.disabledSprite.Get();
  target->SetSprite(state == SelectionState::Disabled && disabled ? disabled : _originalImageSprite.Get());
}

void GenericToggle::Update() { _press.Step(Time::deltaTime(), transform()); }

QUORVEL_TYPE(GenericToggle, "Quorvel.UI.Widgets.GenericToggle") {
  type.Base<Toggle>();
  type.Method("UpdateScaleFactor", &GenericToggle::UpdateScaleFactor);
}

}  // namespace Quorvel::UI::Widgets
