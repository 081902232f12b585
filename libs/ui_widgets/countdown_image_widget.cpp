/*
 * Plays a run of sprites and an optional closing one on a single image, deriving both picture and
 * animation progress afresh each frame from the time since the start. The object's active state is
 * part of the control flow: Awake switches it off, StartCountdown switches it on, and Update
 * switches it off once the total time is over. The start time doubles as the running flag.
 */
#include "libs/ui_widgets/countdown_image_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
float LerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void CountdownImageWidget::Awake() {
  UIImage* own = GetComponent<UIImage>();
  image = own ? own : &gameObject().AddComponent<UIImage>();
  gameObject().SetActive(false);
}

void CountdownImageWidget::StartCountdown(bool wait) {
  waitFinalSprite = wait;
  gameObject().SetActive(true);
  countdownStartTime = Time::time();
  // Three numbers of 0.75 s and a final picture of 0.75 s give a total of 3 s.
  countdownTotalDuration = numberDuration * static_cast<float>(numberSprites.size());
  if (finalSprite) countdownTotalDuration += finalSpriteDuration;
}

void CountdownImageWidget::Update() {
  if (countdownStartTime < 0 || !image) return;
  const float elapsed = Time::time() - countdownStartTime;
  const int n = static_cast<int>(numberSprites.size());
  // With three sprites of 0.75 s, elapsed = 1.6 gives stage 2, so numberSprites[0] shows with t =
  // (1.6 - 1.5) / 0.75, about 0.13. Using n for a non-positive duration goes past the numbers
  // without dividing by it.
  const int stage = numberDuration > 0 ? static_cast<int>(std::floor(elapsed / numberDuration)) : n;
  if (stage < n) {
    ShowSprite(numberSprites[n - 1 - stage].Get());
    Animate((elapsed - stage * numberDuration) / numberDuration);
  } else if (Sprite* final = finalSprite.Get()) {
    // This test must precede ShowSprite, which sets the final sprite and would make the comparison
    // false on the very frame it should detect.
    if (image->sprite() != final && !waitFinalSprite) OnCountdownFinished.Invoke();
    ShowSprite(final);
    Animate(finalSpriteDuration > 0 ? (elapsed - n * numberDuration) / finalSpriteDuration : 1.0f);
  }
  if (elapsed > countdownTotalDuration) {
    countdownStartTime = -1;
    // This condition is the exact opposite of the one for the early event, which needs a final
    // sprite and no waiting, so the two do not both fire in one run.
    if (waitFinalSprite || !finalSprite) OnCountdownFinished.Invoke();
    gameObject().SetActive(false);
  }
}

void CountdownImageWidget::ShowSprite(Sprite* sprite) {
  // Update calls this every frame; the early return limits the sprite change and resize to actual
  // picture changes.
  if (image->sprite() == sprite) return;
  image->SetSprite(sprite);
  image->SetNativeSize();
}

void CountdownImageWidget::Animate(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // With the default straight curve and endScale 1.5, t = 0.5 gives a scale of 1.25; with endAlpha
  // 0 the alpha is then 0.5.
  const float scale = LerpClamped(1.0f, endScale, scaleAnimationCurve.Evaluate(t));
  transform().SetLocalScale(Vector3(scale));
  Color c = image->color();
  c.a = LerpClamped(1.0f, endAlpha, alphaAnimationCurve.Evaluate(t));
  image->SetColor(c);
}

QUORVEL_TYPE(CountdownImageWidget, "Quorvel.UI.Widgets.CountdownImageWidget") {
  QUORVEL_FIELDS(type, numberSprites, finalSprite, endScale, endAlpha, numberDuration, finalSpriteDuration);
  type.Property("IsCountdownActive", &CountdownImageWidget::IsCountdownActive)
      .Method("StartCountdown", &CountdownImageWidget::StartCountdown);
  type.UnitOf("endScale", "x");
  type.UnitOf("endAlpha", "0..1");
  type.UnitOf("numberDuration", "s");
  type.UnitOf("finalSpriteDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
