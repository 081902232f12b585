/*
 * Runs a timing game: a pin sweeps back and forth over a bar, and a tap scores by how close the
 * pin is to the target area. Positions and widths are fractions of the bar, and only UpdatePin
 * turns them into layout units. Each frame UpdatePin stores the pin's factor and CheckTap then
 * scores that stored value, so the score belongs to the pin position just drawn. The pin's place
 * depends only on the clock and the start time set in OnEnable.
 */
#include "libs/ui_widgets/accuracy_mechanic_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// A triangle wave from 0 up to 1 and back. With a 2 s loop, 0.5 s gives 0.5, 1 s gives 1 and 1.5 s
// gives 0.5 again. The negated test also sends a NaN duration to 0.
float AccuracyMechanicWidget::PinFactor(float elapsed, float loopDuration) {
  if (!(loopDuration > 0)) return 0.0f;
  float t = Clamp01(std::fmod(elapsed, loopDuration) / loopDuration);
  if (t >= 0.5f) t = 1.0f - t;
  return t * 2.0f;
}

// Falls linearly from the centre to the area's edge, with a full-score core widened by
// solidifyFactor. For centre 0.5, width 0.4 and solidify 0.25, a pin at 0.6 has raw 0.5 and scores
// 0.5 / 0.75 = 0.67, while at 0.54 raw is 0.8 and the score is 1.
float AccuracyMechanicWidget::Score(float factor, float areaPosition, float areaWidth, float solidifyFactor) {
  const float d = std::abs(factor - areaPosition);
  const float s = Clamp01(solidifyFactor);
  const float halfWidth = areaWidth * 0.5f;
  // An area of no width has no inside: every tap misses it.
  const float raw = halfWidth > 0 ? 1.0f - Clamp01(d / halfWidth) : 0.0f;
  if (s + raw > 1.0f) return 1.0f;
  if (raw > 0.0f) return raw / (1.0f - s);
  return 0.0f;
}

// Maps 0..1 onto the centres that keep the whole area on the bar: width 0.2 gives 0.1 to 0.9. A
// width of 1 or more gives 0.5 for every position.
float AccuracyMechanicWidget::AreaCentre(float position, float width) {
  const float w = Clamp01(width);
  return w * 0.5f + Clamp01(position) * (1.0f - w);
}

float AccuracyMechanicWidget::ScoreAt(float factor) const {
  return Score(factor, correctAreaPosition, correctAreaWidth, correctAreaSolidifyFactor);
}

float AccuracyMechanicWidget::PinFactorIn(float secondsAhead) const {
  return PinFactor(Time::time() + secondsAhead - _pinMovementTime, pinLoopDuration);
}

// The argument is a place within the allowed travel, but the field stores the resulting centre.
// With width 0.2, passing 0 stores 0.1, so feeding the field back in would move the area.
void AccuracyMechanicWidget::SetCorrectAreaPosition(float position) {
  correctAreaPosition = AreaCentre(position, correctAreaWidth);
  UpdateGradientColorImage();
}

void AccuracyMechanicWidget::SetRandomCorrectAreaPosition() { SetCorrectAreaPosition(Random::value()); }

// The bar keeps its own copies of these values, so call this after changing any of the fields
// directly.
void AccuracyMechanicWidget::UpdateGradientColorImage() {
  GradientColorImage* bar = gradientColorImage.Get();
  if (!bar) return;
  bar->backColor = falseAreaColor;
  bar->foreColor = correctAreaColor;
  bar->foreColorPosition = correctAreaPosition;
  bar->foreColorWidth = correctAreaWidth;
  bar->foreColorSolidifyFactor = correctAreaSolidifyFactor;
  bar->UpdateGradientMaterial();
}

void AccuracyMechanicWidget::OnEnable() {
  if ((!gradientColorImage || !pinImage) && !_reportedMissing) {
    _reportedMissing = true;
    Debug::LogError(type().name + " '" + name() + "': gradientColorImage and pinImage must both be set; the pin does not move");
  }
  UpdateGradientColorImage();
  // Moves the start time back so the pin begins part-way through its loop: a phase of 0.25 in a 2
  // s loop starts 0.5 s in, at factor 0.5.
  _pinMovementTime = Time::time() - pinLoopDuration * PinStartPhase();
  _lastMovementFactor = PinFactor(Time::time() - _pinMovementTime, pinLoopDuration);
  if (autoRandomPosition) SetRandomCorrectAreaPosition();
}

void AccuracyMechanicWidget::Update() {
  UpdatePin();
  CheckTap();
}

void AccuracyMechanicWidget::UpdatePin() {
  const float factor = PinFactor(Time::time() - _pinMovementTime, pinLoopDuration);
  // Stored before the image checks, so taps are still scored when the bar or pin is missing.
  _lastMovementFactor = factor;
  GradientColorImage* bar = gradientColorImage.Get();
  UIImage* pin = pinImage.Get();
  if (!bar || !pin) return;
  RectTransform* barRect = bar->rectTransform();
  RectTransform* pinRect = pin->rectTransform();
  if (!barRect || !pinRect) return;
  const Vector2 anchored = pinRect->anchoredPosition();
  // Offset from the bar's middle, which assumes the pin is anchored there: on a bar 400 wide,
  // factor 0.75 gives 100.
  pinRect->SetAnchoredPosition({(factor - 0.5f) * barRect->rect().width, anchored.y});
}

void AccuracyMechanicWidget::CheckTap() {
  // A press anywhere counts; the pointer's position is not compared with the bar.
  if (!Input::GetMouseButtonDown(0)) return;
  const float score = ScoreAt(_lastMovementFactor);
  OnUserClicked.Invoke(score);
  // Moved only after the listeners have run, so they can still read the area the tap was scored
  // against.
  if (autoRandomPosition) SetRandomCorrectAreaPosition();
}

QUORVEL_TYPE(AccuracyMechanicWidget, "Quorvel.UI.Widgets.AccuracyMechanicWidget") {
  // The start time and last factor are left out because OnEnable computes them afresh.
  QUORVEL_FIELDS(type, gradientColorImage, pinImage, falseAreaColor, correctAreaColor, correctAreaPosition,
                 correctAreaWidth, correctAreaSolidifyFactor, pinLoopDuration, autoRandomPosition);
  type.Method("SetCorrectAreaPosition", &AccuracyMechanicWidget::SetCorrectAreaPosition)
      .Method("SetRandomCorrectAreaPosition", &AccuracyMechanicWidget::SetRandomCorrectAreaPosition)
      .Method("UpdateGradientColorImage", &AccuracyMechanicWidget::UpdateGradientColorImage);
  type.UnitOf("correctAreaPosition", "0..1");
  type.UnitOf("correctAreaWidth", "0..1");
  type.UnitOf("correctAreaSolidifyFactor", "0..1");
  type.UnitOf("pinLoopDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
