#pragma once
// GenericToggle: a toggle with the press look of GenericButton (shrinks
// while pressed, shows the disabled sprite while disabled, the normal
// sprite otherwise); the on/off value is shown by the toggle's own check
// graphic. Main thread only.

#include "libs/ui_widgets/press_scale.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"

namespace Quorvel::UI::Widgets {

class GenericToggle : public engine::Toggle {
 public:
  static constexpr float PressScaleFactor = PressScale::PressScaleFactor;

  GenericToggle() = default;
  GenericToggle(const GenericToggle& other) : engine::Toggle(other) {}

  // Sets the factor the press scale eases towards (1: rest, 0.92: pressed).
  void UpdateScaleFactor(float targetScaleFactor) { _press.SetTarget(targetScaleFactor); }
  float currentScaleFactor() const { return _press._currentScaleFactor; }

  void Awake() override;
  void Update() override;

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 private:
  engine::Ref<engine::Sprite> _originalImageSprite;
  PressScale _press;
};

}  // namespace Quorvel::UI::Widgets
