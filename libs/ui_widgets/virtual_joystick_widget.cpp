/*
 * Turns pointer events on a touch area into a direction value and moves the knob to match. Down
 * and drag events pass their screen point to UpdateKnob, which converts, limits and publishes it,
 * while the up event may go through Reset. LateUpdate sets the base's alpha separately, from the
 * pressed flag, the first-input flag and the release time that the events leave behind. Awake must
 * run first, since it caches the rectangles and the centre offset.
 */
#include "libs/ui_widgets/virtual_joystick_widget.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/event_data.h"
#include "platform/ui/rect_transform_utility.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void VirtualJoystickWidget::Awake() {
  _canvas = gameObject().GetComponentInParent<Canvas>();
  _rectTransform = gameObject().GetComponent<RectTransform>();
  if (CanvasGroup* content = contentCanvasGroup.Get())
    _contentContainer = content->gameObject().GetComponent<RectTransform>();
  // Centred anchors make an anchored position of (0, 0) the middle of the base, which Reset and
  // UpdateKnob rely on.
  if (UIImage* knob = knobImage.Get())
    if (RectTransform* rt = knob->rectTransform()) rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // Measured once, so a later change of the widget's size is not followed.
  if (RectTransform* rt = _rectTransform.Get()) _anchorDifference = Vector2(rt->rect().width, rt->rect().height) * 0.5f;
  _lastPointerUpTime = std::numeric_limits<float>::lowest();
}

void VirtualJoystickWidget::OnEnable() {
  _isPointerDown = false;
  _isInitialInputDone = false;
}

const Camera* VirtualJoystickWidget::EventCamera() const {
  const Canvas* canvas = _canvas.Get();
  return canvas ? canvas->eventCamera() : nullptr;
}

void VirtualJoystickWidget::OnPointerDown(PointerEventData& eventData) {
  _isPointerDown = true;
  _isInitialInputDone = true;
  if (useDynamicPositioning) {
    RectTransform* area = _rectTransform.Get();
    RectTransform* content = _contentContainer.Get();
    Vector2 local;
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, EventCamera(), local))
      return;
    // The base moves before UpdateKnob runs, because that converts the same screen point into the
    // base's local space.
    if (content) content->SetAnchoredPosition(local);
  }
  UpdateKnob(eventData.position);
}

void VirtualJoystickWidget::OnDrag(PointerEventData& eventData) {
  _isPointerDown = true;
  UpdateKnob(eventData.position);
}

void VirtualJoystickWidget::OnPointerUp(PointerEventData&) {
  // Reset runs while the pressed flag is still set, so OnValueChanged listeners see
  // isPointerDown() as true during this call.
  if (resetOnInputUp) Reset();
  _isPointerDown = false;
  _lastPointerUpTime = Time::time();
}

void VirtualJoystickWidget::UpdateKnob(Vector2 screenPoint) {
  RectTransform* content = _contentContainer.Get();
  if (!content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*content, screenPoint, EventCamera(), local)) return;
  // Adding size times pivot makes the result independent of the pivot. For a 300 x 300 base and
  // widget, local (40, 0) with a centred pivot and local (190, 150) with pivot (0, 0) both give
  // (40, 0).
  Vector2 offset = local + Vector2(content->rect().width, content->rect().height) * content->pivot() - _anchorDifference;
  const float length = glm::length(offset);
  // Shortens the offset but keeps its direction: with radius 105, (210, 0) becomes (105, 0) and
  // the value (1, 0).
  if (length > knobMoveRadius) offset *= knobMoveRadius / length;
  if (UIImage* knob = knobImage.Get())
    if (RectTransform* rt = knob->rectTransform()) rt->SetAnchoredPosition(offset);
  if (offset.x == 0 && offset.y == 0) return;
  _value = knobMoveRadius > 0 ? offset / knobMoveRadius : Vector2(0);
  OnValueChanged.Invoke(_value);
}

void VirtualJoystickWidget::Reset() {
  if (UIImage* knob = knobImage.Get())
    if (RectTransform* rt = knob->rectTransform()) rt->SetAnchoredPosition({0, 0});
  _value = Vector2(0);
  OnValueChanged.Invoke(_value);
}

void VirtualJoystickWidget::SetContentAlpha(float alpha) {
  // LateUpdate calls this nearly every frame, so an unchanged alpha is not written again.
  if (CanvasGroup* group = contentCanvasGroup.Get())
    if (group->alpha() != alpha) group->SetAlpha(alpha);
}

void VirtualJoystickWidget::LateUpdate() {
  const bool fades = autoHideAtDynamicPositioning && useDynamicPositioning && !_isPointerDown &&
                     (_isInitialInputDone || !autoHideWaitInitialInput);
  if (!fades) {
    SetContentAlpha(1);
    return;
  }
  const float sinceRelease = Time::time() - _lastPointerUpTime;
  if (sinceRelease < autoHideFadeDelay) return;
  // With the default times, 0.625 s after release gives t = 0.375 / 0.75 = 0.5 and alpha 0.5, and
  // the base is gone at 1 s. Before a first release the elapsed time is huge, so the clamp yields
  // 0.
  const float t = autoHideFadeDuration > 0 ? (sinceRelease - autoHideFadeDelay) / autoHideFadeDuration : 1.0f;
  SetContentAlpha(std::clamp(1.0f - t, 0.0f, 1.0f));
}

QUORVEL_TYPE(VirtualJoystickWidget, "Quorvel.UI.Widgets.VirtualJoystickWidget") {
  QUORVEL_FIELDS(type, contentCanvasGroup, knobImage, resetOnInputUp, knobMoveRadius, useDynamicPositioning,
                 autoHideAtDynamicPositioning, autoHideFadeDelay, autoHideFadeDuration, autoHideWaitInitialInput);
  type.Property("Value", &VirtualJoystickWidget::Value).Method("Reset", &VirtualJoystickWidget::Reset);
  type.UnitOf("knobMoveRadius", "px");
  type.UnitOf("autoHideFadeDelay", "s");
  type.UnitOf("autoHideFadeDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
