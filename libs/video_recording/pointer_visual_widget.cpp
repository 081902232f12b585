/*
 * Sizes, places and animates one hand image. Each method first checks that the image is set and
 * otherwise leaves the picture as it is. Press and release share AnimateScale, which keeps at most
 * one running sequence in _clickSequence.
 */
#include "libs/video_recording/pointer_visual_widget.h"

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace Quorvel::Creative::VideoRecording {

void PointerVisualWidget::SetSize(int size) {
  engine::UIImage* image = pointerImage.Get();
  if (!image) return;
  // Back to the sprite's own size first, so the aspect below comes from the sprite and not from an
  // earlier SetSize.
  image->SetNativeSize();
  engine::RectTransform* rect = image->rectTransform();
  if (!rect) return;
  const engine::Rect native = rect->rect();
  // A rectangle without height counts as square, which avoids dividing by zero.
  const float aspect = native.height > 0 ? native.width / native.height : 1.0f;
  rect->SetSizeDelta({aspect * static_cast<float>(size), static_cast<float>(size)});
}

void PointerVisualWidget::SetPosition(engine::Vector2 screenPosition) {
  engine::UIImage* image = pointerImage.Get();
  if (!image) return;
  engine::RectTransform* rect = image->rectTransform();
  engine::GameObject* parentObject = image->gameObject().parent();
  // The screen point is converted into the parent's space, so the parent needs a RectTransform;
  // under a plain transform the image stays put.
  auto* parent = parentObject ? dynamic_cast<engine::RectTransform*>(&parentObject->transform()) : nullptr;
  if (!rect || !parent) return;
  engine::Vector2 local;
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screenPosition, nullptr, local))
    rect->SetAnchoredPosition(local);
}

void PointerVisualWidget::AnimateScale(float to) {
  // The old sequence is stopped before the style is checked, so a press or release after a change
  // to None still ends a running animation.
  _clickSequence.Kill(false);
  _clickSequence = {};
  if (_clickStyle != ClickStyle::Scale || !pointerImage) return;
  _clickSequence = engine::tween::NewSequence().Append(
      engine::tween::Scale(pointerImage->transform(), to, ClickScaleDuration));
}

void PointerVisualWidget::SetPointerDown() { AnimateScale(ClickScaleAmount); }

void PointerVisualWidget::SetPointerUp() { AnimateScale(1.0f); }

QUORVEL_TYPE(PointerVisualWidget, "Quorvel.Creative.VideoRecording.PointerVisualWidget") {
  QUORVEL_FIELDS(type, pointerImage);
}

}  // namespace Quorvel::Creative::VideoRecording
