#pragma once
// StageProgressWidgetKnob: one knob of a StageProgressWidget row: a
// background (standard or active sprite), an optional icon and a check mark
// shown on passed stages.
//
// PlayStagePassAnimation stamps the check mark: it shows at scale
// startScale with alpha 0 (its colour otherwise kept); each frame (Update),
// with t = the seconds since the start / the duration and c = clamp01(t),
// its scale is lerp(startScale, 1, c) and its alpha c; once t >= 1 it is set
// to scale 1 and alpha 1, the step ends and the callback runs. The knob's
// object must be active for the step to end. A new stamp replaces a running
// one (whose callback is then dropped). Main thread only.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class StageProgressWidgetKnob : public engine::Component {
 public:
  engine::Ref<engine::UIImage> backgroundImage;      // takes the standard or the active sprite
  engine::Ref<engine::UIImage> iconImage;            // optional icon of the stage
  engine::Ref<engine::UIImage> checkImage;           // shown on a passed stage
  engine::Ref<engine::Sprite> standardBackgroundSprite;
  engine::Ref<engine::Sprite> activeBackgroundSprite;

  // The active sprite when `isActive` (the standard one otherwise), the
  // check mark shown when `isChecked`, at scale 1; stores the stamp's
  // duration (seconds) and start scale.
  void Initialize(bool isActive, bool isChecked, float stagePassAnimationDuration, float stagePassAnimationStartScale);
  // Shows `icon` on the icon image; nullptr hides the icon image.
  void SetIcon(engine::Sprite* icon);
  // Makes this the current stage: check mark hidden, active sprite.
  void SetAsActiveItem();
  void PlayStagePassAnimation(std::function<void()> finishCallback);

  bool IsStagePassAnimationActive() const { return _isStagePassAnimationActive; }

  void Update() override;

 private:
  void SetCheck(float scale, float alpha);

  float _stagePassAnimationDuration = 0.3f;  // seconds
  float _stagePassAnimationStartScale = 3.0f;
  bool _isStagePassAnimationActive = false;
  float _stagePassAnimationStartTime = 0;  // game time, seconds
  std::function<void()> _stagePassAnimationFinishCallback;
};

}  // namespace Quorvel::UI::Widgets
