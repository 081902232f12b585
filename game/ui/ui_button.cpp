/*
 * Shrinks and regrows a button by tweening the scale of its own transform, which Awake caches;
 * before that both calls change nothing.
 */
#include "game/ui/ui_button.h"

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"

using namespace engine;

void UIButton::Awake() {
  button = Ref<Button>(GetComponent<Button>());
  _rectTransform = Ref<Transform>(transform());
}

void UIButton::TurnOff() {
  tween::DelayedCall(
      *this, 0.05f,
      [this] {
        // Looked up when the delay ends, not when it starts, as the transform may be gone by then.
        if (Transform* t = _rectTransform.Get()) tween::Scale(*t, 0.0f, 0.25f);
      },
      TimeMode::Unscaled);
}

void UIButton::TurnOn() {
  if (Transform* t = _rectTransform.Get()) tween::Scale(*t, 1.0f, 0.25f);
}

QUORVEL_TYPE(UIButton, "UIButton") {
  type.Method("TurnOff", &UIButton::TurnOff).Method("TurnOn", &UIButton::TurnOn);
}
