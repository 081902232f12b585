#pragma once
// StageProgressWidgetFillBar: the bar between two knobs of a
// StageProgressWidget row; fillImage (drawn Filled) is full once the stage
// before it is passed.
//
// PlayStagePassAnimation empties the bar and fills it each frame (Update)
// to clamp01(seconds since the start / the duration); once that ratio
// reaches 1 the fill is set to 1, the step ends and the callback runs. The
// bar's object must be active for the step to end. A new fill replaces a
// running one (whose callback is then dropped). Main thread only.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class StageProgressWidgetFillBar : public engine::Component {
 public:
  engine::Ref<engine::UIImage> fillImage;  // the filling part (Filled type)

  // Fill 1 when `isFilled`, else 0; stores the fill's duration (seconds).
  void Initialize(bool isFilled, float stagePassAnimationDuration);
  void PlayStagePassAnimation(std::function<void()> finishCallback);

  bool IsStagePassAnimationActive() const { return _isStagePassAnimationActive; }

  void Update() override;

 private:
  void SetFill(float amount);

  float _stagePassAnimationDuration = 0.5f;  // seconds
  bool _isStagePassAnimationActive = false;
  float _stagePassAnimationStartTime = 0;  // game time, seconds
  std::function<void()> _stagePassAnimationFinishCallback;
};

}  // namespace Quorvel::UI::Widgets
