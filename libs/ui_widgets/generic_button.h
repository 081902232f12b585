#pragma once
// GenericButton: a button that shrinks while pressed (see press_scale.h)
// and shows sprites instead of colour tints. Its state transition replaces
// the base button's colour, sprite and animation transitions entirely:
//   the target image shows spriteState.disabledSprite while disabled (when
//   one is set), otherwise the normal sprite: the image's sprite at
//   creation (or, when the control was not interactable then, at its first
//   state change).
// Clicks work as for engine::Button. Main thread only.

#include "libs/ui_widgets/press_scale.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace Quorvel::UI::Widgets {

class GenericButton : public engine::Button {
 public:
  static constexpr float PressScaleFactor = PressScale::PressScaleFactor;

  GenericButton() = default;
  GenericButton(const GenericButton& other) : engine::Button(other) {}

  // Sets the factor the press scale eases towards (1: rest, 0.92: pressed).
  void UpdateScaleFactor(float targetScaleFactor) { _press.SetTarget(targetScaleFactor); }
  float currentScaleFactor() const { return _press._currentScaleFactor; }
  engine::Sprite* originalImageSprite() const { return _originalImageSprite.Get(); }

  void Awake() override;
  void Update() override;

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 private:
  engine::Ref<engine::Sprite> _originalImageSprite;
  PressScale _press;
};

}  // namespace Quorvel::UI::Widgets
