/*
 * Shows one stage marker and animates its check mark from game time. Set-up picks the sprite and
 * stores the timing and start scale that a later stamp uses. Starting a stamp only records state
 * and draws its first pose; the per-frame update does the rest and fires the callback from inside
 * that update.
 */
#include "libs/ui_widgets/stage_progress_widget_knob.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void StageProgressWidgetKnob::Initialize(bool isActive, bool isChecked, float duration, float startScale) {
  _stagePassAnimationDuration = duration;
  _stagePassAnimationStartScale = startScale;
  if (UIImage* background = backgroundImage.Get())
    background->SetSprite(isActive ? activeBackgroundSprite.Get() : standardBackgroundSprite.Get());
  if (UIImage* check = checkImage.Get()) {
    check->gameObject().SetActive(isChecked);
    // Puts the mark back to normal size, since a stamp may have left it enlarged.
    check->transform().SetLocalScale(Vector3(1));
  }
}

void StageProgressWidgetKnob::SetIcon(Sprite* icon) {
  UIImage* image = iconImage.Get();
  if (!image) return;
  image->SetSprite(icon);
  image->gameObject().SetActive(icon != nullptr);
}

void StageProgressWidgetKnob::SetAsActiveItem() {
  if (UIImage* check = checkImage.Get()) check->gameObject().SetActive(false);
  if (UIImage* background = backgroundImage.Get()) background->SetSprite(activeBackgroundSprite.Get());
}

void StageProgressWidgetKnob::PlayStagePassAnimation(std::function<void()> finishCallback) {
  _stagePassAnimationFinishCallback = std::move(finishCallback);
  _isStagePassAnimationActive = true;
  _stagePassAnimationStartTime = Time::time();
  if (UIImage* check = checkImage.Get()) check->gameObject().SetActive(true);
  // Draws the first pose at once, so the newly activated mark does not show its old scale and
  // alpha until the next update.
  SetCheck(_stagePassAnimationStartScale, 0.0f);
}

void StageProgressWidgetKnob::Update() {
  if (!_isStagePassAnimationActive) return;
  const float t = _stagePassAnimationDuration > 0
                      ? (Time::time() - _stagePassAnimationStartTime) / _stagePassAnimationDuration
                      : 1.0f;
  if (t >= 1.0f) {
    SetCheck(1.0f, 1.0f);
    _isStagePassAnimationActive = false;
    // State is settled before the call, so the callback may start another stamp without its flag
    // or callback being overwritten here.
    auto callback = std::move(_stagePassAnimationFinishCallback);
    _stagePassAnimationFinishCallback = nullptr;
    if (callback) callback();
    return;
  }
  const float c = std::clamp(t, 0.0f, 1.0f);
  // With start scale 3 and c = 0.5 the scale is 3 + (1 - 3) x 0.5 = 2 and the alpha 0.5.
  SetCheck(_stagePassAnimationStartScale + (1.0f - _stagePassAnimationStartScale) * c, c);
}

void StageProgressWidgetKnob::SetCheck(float scale, float alpha) {
  UIImage* check = checkImage.Get();
  if (!check) return;
  check->transform().SetLocalScale(Vector3(scale));
  Color c = check->color();
  c.a = alpha;
  check->SetColor(c);
}

QUORVEL_TYPE(StageProgressWidgetKnob, "Quorvel.UI.Widgets.StageProgressWidgetKnob") {
  QUORVEL_FIELDS(type, backgroundImage, iconImage, checkImage, standardBackgroundSprite, activeBackgroundSprite);
  type.Method("SetAsActiveItem", &StageProgressWidgetKnob::SetAsActiveItem);
}

}  // namespace Quorvel::UI::Widgets
