#pragma once
// PointerVisualWidget: one hand picture of the pointer template. Its image
// must sit below a UI rectangle on a screen-overlay canvas (positions are
// converted without a camera).
//
// Press feedback (click style Scale): SetPointerDown scales the image to
// ClickScaleAmount in ClickScaleDuration, SetPointerUp back to 1 in the same
// time; each first stops the running animation without completing it, so
// quick taps never stack animations and a release mid-shrink grows back
// from the current scale. With click style None the scale never changes.

#include "libs/video_recording/recording_enums.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/sequence.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::Creative::VideoRecording {

class PointerVisualWidget : public engine::Component {
 public:
  static constexpr float ClickScaleAmount = 0.75f;   // scale while the pointer is down
  static constexpr float ClickScaleDuration = 0.1f;  // seconds, both ways

  engine::Ref<engine::UIImage> pointerImage;  // the hand, set in the template

  PointerVisualWidget() = default;
  PointerVisualWidget(const PointerVisualWidget& other)
      : engine::Component(other), pointerImage(other.pointerImage), _clickStyle(other._clickStyle) {}

  void SetClickStyle(ClickStyle clickStyle) { _clickStyle = clickStyle; }
  ClickStyle clickStyle() const { return _clickStyle; }
  // The image at its sprite's native size, then `size` high with the same
  // aspect: a 128 x 64 sprite at size 256 becomes 512 x 256. Canvas units of
  // the pointer's canvas.
  void SetSize(int size);
  // Moves the image to the screen point (pixels, origin bottom-left); stays
  // put when the point cannot be converted.
  void SetPosition(engine::Vector2 screenPosition);
  void SetPointerDown();
  void SetPointerUp();

 private:
  void AnimateScale(float to);

  ClickStyle _clickStyle = ClickStyle::None;
  engine::Sequence _clickSequence;
};

}  // namespace Quorvel::Creative::VideoRecording
