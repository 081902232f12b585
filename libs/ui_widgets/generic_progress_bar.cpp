/*
 * Sets a bar's fill, colour and percentage text together, at once or step by step. Changes to the
 * picture go through Show; SetFill stores the target and LateUpdate walks the fill towards it. The
 * current fill is read back from the image and not kept here, so without an image it counts as 0.
 */
#include "libs/ui_widgets/generic_progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

std::string ProgressPercentText(float amount) {
  return std::to_string(static_cast<int>(std::floor(amount * 100.0f))) + "%";
}

// The fixed floor of about 9.5e-7 matters near 0, where the relative tolerance shrinks to nothing.
bool FillApproximately(float a, float b) {
  return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8.0f);
}

float GenericProgressBar::FillAmount() const {
  const SlicedFilledImage* image = fillImage.Get();
  return image ? image->fillAmount() : 0.0f;
}

void GenericProgressBar::Show(float amount) {
  if (SlicedFilledImage* image = fillImage.Get()) {
    image->SetFillAmount(amount);
    if (useDynamicColoring) {
      const Vector4 c = startDynamicColor.ToVector() + (endDynamicColor.ToVector() - startDynamicColor.ToVector()) * amount;
      image->SetColor(Color{c.x, c.y, c.z, c.w});
    }
  }
  if (Text* text = progressText.Get()) text->SetText(ProgressPercentText(amount));
}

void GenericProgressBar::Awake() {
  // Without this the target would stay 0 and a timed bar would drain after creation.
  _timedFillTargetAmount = FillAmount();
  Show(_timedFillTargetAmount);
}

void GenericProgressBar::SetFill(float fillAmount, bool instant) {
  const float current = FillAmount();
  if (FillApproximately(fillAmount, current)) return;
  fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  // Stored for instant changes too, or LateUpdate would pull a timed bar back to the older target.
  _timedFillTargetAmount = fillAmount;
  if (!useTimedFill || instant) {
    Show(fillAmount);
    return;
  }
  _timedFillDirectionSign = fillAmount >= current ? 1 : -1;
}

void GenericProgressBar::LateUpdate() {
  if (!useTimedFill) return;
  const float current = FillAmount();
  if (FillApproximately(current, _timedFillTargetAmount)) return;
  float next = current + timedFillSpeed * Time::deltaTime() * static_cast<float>(_timedFillDirectionSign);
  // Cuts an overshoot: 0.5 + 0.03 with target 0.52 gives 0.52. std::min and std::max return the
  // target's own value, so the exact comparison below holds.
  next = _timedFillDirectionSign > 0 ? std::min(next, _timedFillTargetAmount) : std::max(next, _timedFillTargetAmount);
  Show(next);
  if (next == _timedFillTargetAmount) OnTimedFillFinished.Invoke();
}

QUORVEL_TYPE(GenericProgressBar, "Quorvel.UI.Widgets.GenericProgressBar") {
  QUORVEL_FIELDS(type, fillImage, progressText, useDynamicColoring, startDynamicColor, endDynamicColor, useTimedFill,
                 timedFillSpeed);
  type.Property("FillAmount", &GenericProgressBar::FillAmount);
  type.UnitOf("timedFillSpeed", "1/s");
}

}  // namespace Quorvel::UI::Widgets
