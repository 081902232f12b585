/*
 * Drives a timed scale-up and a continuous ray rotation from one Update. PlayPop records the start
 * time and raises the flag; Update derives the scale from the elapsed time and clears the flag at
 * full size. The rays turn whether or not a pop is running.
 */
#include "libs/ui_widgets/japanese_sun_pop.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void JapaneseSunPop::SetScale(float s) { transform().SetLocalScale(Vector3(s)); }
void JapaneseSunPop::SetAlpha(float a) {
  if (CanvasGroup* group = parentCanvasGroup.Get()) group->SetAlpha(a);
}

void JapaneseSunPop::Awake() {
  // Without a pop duration the authored scale and alpha stay as they are until PlayPop is called.
  if (popDuration <= 0) return;
  SetScale(kStartScale);
  SetAlpha(0);
}

void JapaneseSunPop::OnEnable() {
  if (playPopOnEnable) PlayPop();
}

void JapaneseSunPop::PlayPop() {
  SetScale(kStartScale);
  SetAlpha(1);
  _popAnimationStartTime = Time::time();
  _isPopAnimationActive = true;
}

void JapaneseSunPop::Update() {
  if (_isPopAnimationActive) {
    const float ratio =
        popDuration > 0 ? std::clamp((Time::time() - _popAnimationStartTime) / popDuration, 0.0f, 1.0f) : 1.0f;
    // Halfway through the pop the ratio is 0.5 and the scale is 0.01 + 0.99 x 0.5 = 0.505.
    SetScale(kStartScale + (1.0f - kStartScale) * ratio);
    if (ratio >= 1) _isPopAnimationActive = false;
  }
  const float step = turnSpeed * Time::deltaTime();
  // Direction follows the list index, so an empty entry is skipped without changing how the others
  // turn.
  for (std::size_t i = 0; i < sunImages.size(); ++i)
    if (UIImage* ray = sunImages[i].Get()) ray->transform().Rotate(Vector3(0, 0, 1), i % 2 == 0 ? step : -step);
}

QUORVEL_TYPE(JapaneseSunPop, "Quorvel.UI.Widgets.JapaneseSunPop") {
  QUORVEL_FIELDS(type, parentCanvasGroup, sunImages, playPopOnEnable, popDuration, turnSpeed);
  type.Method("PlayPop", &JapaneseSunPop::PlayPop);
  type.UnitOf("popDuration", "s");
  type.UnitOf("turnSpeed", "deg/s");
}

}  // namespace Quorvel::UI::Widgets
