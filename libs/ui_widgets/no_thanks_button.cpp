/*
 * Holds a canvas group hidden and non-interactable through a delay, then fades it in and enables
 * it. PlayFadeIn stores the start time, and Update computes the progress from it each frame, so
 * calling PlayFadeIn again restarts both delay and fade.
 */
#include "libs/ui_widgets/no_thanks_button.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void NoThanksButton::Awake() {
  if (fadeInDuration <= 0) return;
  if (CanvasGroup* group = parentCanvasGroup.Get()) {
    group->SetAlpha(0);
    group->SetInteractable(false);
  }
}

void NoThanksButton::OnEnable() {
  if (playFadeInOnEnable) PlayFadeIn();
}

void NoThanksButton::PlayFadeIn() {
  if (CanvasGroup* group = parentCanvasGroup.Get()) {
    group->SetAlpha(0);
    group->SetInteractable(false);
  }
  _fadeInAnimationStartTime = Time::time();
  _isFadeInAnimationActive = true;
}

void NoThanksButton::Update() {
  if (!_isFadeInAnimationActive) return;
  // Negative during the delay, which the clamp below shows as alpha 0. Started at 10 s with delay
  // 1 and duration 2, time 12 gives elapsed 1 and t = 0.5.
  const float elapsed = Time::time() - _fadeInAnimationStartTime - fadeInDelay;
  const float t = fadeInDuration > 0 ? elapsed / fadeInDuration : (elapsed >= 0 ? 1.0f : 0.0f);
  CanvasGroup* group = parentCanvasGroup.Get();
  if (group) group->SetAlpha(std::clamp(t, 0.0f, 1.0f));
  if (t < 1) return;
  if (group) group->SetInteractable(true);
  // Reached even without a group, so the fade still ends and later frames return early.
  _isFadeInAnimationActive = false;
}

QUORVEL_TYPE(NoThanksButton, "Quorvel.UI.Widgets.NoThanksButton") {
  QUORVEL_FIELDS(type, parentCanvasGroup, playFadeInOnEnable, fadeInDelay, fadeInDuration);
  type.Method("PlayFadeIn", &NoThanksButton::PlayFadeIn);
  type.UnitOf("fadeInDelay", "s");
  type.UnitOf("fadeInDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
