/*
 * Chooses a sprite from the toggle's value and selection state and puts it on the target image.
 * State transitions, value changes and clicks all end in Show, while PressScale handles the
 * shrinking separately from Update. The normal sprite must be captured before the first Show, or a
 * swapped sprite would be taken for it.
 */
#include "libs/ui_widgets/image_toggle.h"

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/ui_image.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void ImageToggle::Awake() {
  Toggle::Awake();
  _press.Remember(transform());
  if (interactable() && !_originalGraphicSprite)
    if (UIImage* target = image()) _originalGraphicSprite = target->sprite();
  onValueChanged.Subscribe(*this, [this](bool on) {
    // A value change while disabled leaves the sprite alone; the next state transition picks one
    // from isOn().
    if (currentSelectionState() != SelectionState::Disabled) Show(SpriteFor(on));
  });
}

Sprite* ImageToggle::SpriteFor(bool on) const {
  Sprite* selected = spriteState.selectedSprite.Get();
  return on && selected ? selected : _originalGraphicSprite.Get();
}

void ImageToggle::Show(Sprite* sprite) {
  if (UIImage* target = image()) target->SetSprite(sprite);
}

void ImageToggle::DoStateTransition(SelectionState state, bool instant) {
  UIImage* target = image();
  // A transition can come before Awake has captured the sprite, so it is taken here too, ahead of
  // the Show below.
  if (!_originalGraphicSprite && target) _originalGraphicSprite = target->sprite();
  _press.OnState(state, instant, transform());
  Sprite* disabled = spriteState.disabledSprite.Get();
  Show(state == SelectionState::Disabled && disabled ? disabled : SpriteFor(isOn()));
}

void ImageToggle::OnPointerClick(PointerEventData& eventData) {
  // The value has not flipped yet, hence !isOn(): the sprite for the coming value is shown before
  // the base class handles the click.
  if (IsActive() && IsInteractable()) Show(SpriteFor(!isOn()));
  Toggle::OnPointerClick(eventData);
}

void ImageToggle::Update() { _press.Step(Time::deltaTime(), transform()); }

QUORVEL_TYPE(ImageToggle, "Quorvel.UI.Widgets.ImageToggle") {
  type.Base<Toggle>();
  type.Method("UpdateScaleFactor", &ImageToggle::UpdateScaleFactor);
}

}  // namespace Quorvel::UI::Widgets
