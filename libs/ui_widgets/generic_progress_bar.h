#pragma once
// GenericProgressBar: a bar drawn with a SlicedFilledImage, with an
// optional percentage text, colouring from a start to an end colour by the
// fill, and an optional timed fill that moves the bar towards a new value
// at a fixed speed.
//
// Showing a fill a: the image's fill becomes a; progressText (when set)
// shows "{floor(a x 100)}%" (0.999 shows 99%); with useDynamicColoring the
// image's colour becomes lerp(startDynamicColor, endDynamicColor, a).
// At creation the target becomes the current fill and the fill is shown.
// SetFill(a, instant): nothing when a is approximately the current fill;
// else a = clamp01(a) becomes the target, shown at once without timed fill
// or with `instant`, otherwise approached in LateUpdate at timedFillSpeed
// x frame time (game time), stopping exactly at the target, where
// OnTimedFillFinished is raised once. A SetFill during a move retargets.

#include "libs/ui_widgets/sliced_filled_image.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Quorvel::UI::Widgets {

class GenericProgressBar : public engine::Component {
 public:
  engine::Ref<SlicedFilledImage> fillImage;  // the bar
  engine::Ref<engine::Text> progressText;    // optional percentage
  bool useDynamicColoring = false;           // default false
  engine::Color startDynamicColor{0, 0, 0, 0};  // at fill 0
  engine::Color endDynamicColor{0, 0, 0, 0};    // at fill 1
  bool useTimedFill = false;                 // default false
  float timedFillSpeed = 1.0f;               // fill per second, default 1

  engine::Event<> OnTimedFillFinished;

  float FillAmount() const;
  void SetFill(float fillAmount, bool instant);
  float timedFillTarget() const { return _timedFillTargetAmount; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Show(float amount);

  float _timedFillTargetAmount = 0;
  int _timedFillDirectionSign = 1;
};

// "{floor(amount x 100)}%", shared by the progress widgets.
std::string ProgressPercentText(float amount);
// Approximate equality of fills (a few float steps at 1).
bool FillApproximately(float a, float b);

}  // namespace Quorvel::UI::Widgets
