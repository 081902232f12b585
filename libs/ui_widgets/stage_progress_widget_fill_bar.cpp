/*
 * Drives a bar's fill amount from game time: starting the animation stores a start time and a
 * callback, and the per-frame update turns elapsed time into a fill until it is complete.
 */
#include "libs/ui_widgets/stage_progress_widget_fill_bar.h"

#include <algorithm>
#include <utility>

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void StageProgressWidgetFillBar::Initialize(bool isFilled, float duration) {
  _stagePassAnimationDuration = duration;
  SetFill(isFilled ? 1.0f : 0.0f);
}

void StageProgressWidgetFillBar::PlayStagePassAnimation(std::function<void()> finishCallback) {
  _stagePassAnimationFinishCallback = std::move(finishCallback);
  _isStagePassAnimationActive = true;
  _stagePassAnimationStartTime = Time::time();
  SetFill(0.0f);
}

void StageProgressWidgetFillBar::Update() {
  if (!_isStagePassAnimationActive) return;
  // A duration of 0 or less skips the division and counts as complete, so the animation ends on
  // the next update.
  const float ratio = _stagePassAnimationDuration > 0
                          ? std::clamp((Time::time() - _stagePassAnimationStartTime) / _stagePassAnimationDuration,
                                       0.0f, 1.0f)
                          : 1.0f;
  if (ratio < 1.0f) {
    SetFill(ratio);
    return;
  }
  SetFill(1.0f);
  _isStagePassAnimationActive = false;
  // The flag is cleared and the callback moved out before the call, so a callback that starts this
  // animation again keeps its new state.
  auto callback = std::move(_stagePassAnimationFinishCallback);
  _stagePassAnimationFinishCallback = nullptr;
  if (callback) callback();
}

void StageProgressWidgetFillBar::SetFill(float amount) {
  if (UIImage* fill = fillImage.Get()) fill->SetFillAmount(amount);
}

QUORVEL_TYPE(StageProgressWidgetFillBar, "Quorvel.UI.Widgets.StageProgressWidgetFillBar") {
  QUORVEL_FIELDS(type, fillImage);
}

}  // namespace Quorvel::UI::Widgets
