#pragma once
// VirtualJoystickWidget: an on-screen joystick of UI elements. The widget's
// own rectangle is the touch area (it needs a raycast target graphic, e.g.
// a transparent image); contentCanvasGroup is the base, a rectangle as
// large as the widget's, and knobImage its child, the knob. Value is the
// knob's offset as a fraction of knobMoveRadius, inside the unit disc.
//
// It takes the canvas system's pointer events on its rectangle:
//   down   pressed; first input done; with useDynamicPositioning the base
//          moves to the touch point (the widget's local point becomes the
//          content's anchored position; a failed conversion stops here);
//          then the knob follows the point;
//   drag   pressed; the knob follows the point;
//   up     Reset() with resetOnInputUp; not pressed; the release time
//          (game time) is kept.
// Knob: the point in the content's local space, shifted by content size x
// pivot and minus half the widget's size (so measured from the centre),
// clamped to knobMoveRadius, becomes the knob's anchored position; a
// non-zero offset sets Value = offset / knobMoveRadius and raises
// OnValueChanged(Value); a zero one changes nothing.
// Reset(): knob centred, Value (0, 0), OnValueChanged((0, 0)).
//
// After each frame's updates (LateUpdate), the base's alpha: in the
// dynamic mode with autoHideAtDynamicPositioning, while the pointer is up
// and after the first input (or always with autoHideWaitInitialInput off),
// once autoHideFadeDelay has passed since the last release, alpha =
// clamp01(1 - (time since release - delay) / autoHideFadeDuration);
// before the delay it keeps its alpha. Otherwise alpha 1. Before any
// release the last release counts as infinitely long ago.
//
// It is the UI counterpart of the generic utilities' VirtualJoystick
// (screen pixels, a floating centre, a dead zone): this one works in canvas
// units on its own rectangle and has neither.

#include <limits>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class VirtualJoystickWidget : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IDragHandler,
                              public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::CanvasGroup> contentCanvasGroup;  // the base
  engine::Ref<engine::UIImage> knobImage;               // child of the base
  bool resetOnInputUp = true;                // default true
  float knobMoveRadius = 105.0f;             // canvas units, default 105
  bool useDynamicPositioning = false;        // default false: the base stays put
  bool autoHideAtDynamicPositioning = true;  // default true
  float autoHideFadeDelay = 0.25f;           // seconds, default 0.25
  float autoHideFadeDuration = 0.75f;        // seconds, default 0.75
  bool autoHideWaitInitialInput = true;      // default true

  engine::Vector2 Value() const { return _value; }
  engine::Event<engine::Vector2> OnValueChanged;

  void Reset();
  bool isPointerDown() const { return _isPointerDown; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void UpdateKnob(engine::Vector2 screenPoint);
  const engine::Camera* EventCamera() const;
  void SetContentAlpha(float alpha);

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Ref<engine::RectTransform> _contentContainer;
  engine::Vector2 _anchorDifference{0.0f};
  bool _isPointerDown = false;
  float _lastPointerUpTime = std::numeric_limits<float>::lowest();
  bool _isInitialInputDone = false;
  engine::Vector2 _value{0.0f};
};

}  // namespace Quorvel::UI::Widgets
