#pragma once
// ImageToggle: a toggle that shows its value with sprites on its target
// image: the normal sprite (the image's sprite at creation) while off and
// spriteState.selectedSprite while on (the normal sprite when none is
// set), spriteState.disabledSprite while disabled (when set). It has the
// press look of GenericButton. A click swaps the sprite before the value
// changes; SetIsOn from code shows the new sprite at once too. Main
// thread only.

#include "libs/ui_widgets/press_scale.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"

namespace Quorvel::UI::Widgets {

class ImageToggle : public engine::Toggle {
 public:
  static constexpr float PressScaleFactor = PressScale::PressScaleFactor;

  ImageToggle() = default;
  ImageToggle(const ImageToggle& other) : engine::Toggle(other) {}

  void UpdateScaleFactor(float targetScaleFactor) { _press.SetTarget(targetScaleFactor); }
  float currentScaleFactor() const { return _press._currentScaleFactor; }

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void Awake() override;
  void Update() override;

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 private:
  // The sprite for the value `on` outside the disabled state.
  engine::Sprite* SpriteFor(bool on) const;
  void Show(engine::Sprite* sprite);

  engine::Ref<engine::Sprite> _originalGraphicSprite;
  PressScale _press;
};

}  // namespace Quorvel::UI::Widgets
