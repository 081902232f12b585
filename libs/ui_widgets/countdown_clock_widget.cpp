/*
 * Drives a seconds label and a draining image from one stored finish time, so frame lengths do not
 * add up to drift. StartCountdown only stores state; the per-frame step works out the remaining
 * time, feeds it to the text, fill and warning, then ends the run. Rounding, formatting and the
 * pulse come from CountdownTextWidget's static functions, which keeps the two widgets in
 * agreement.
 */
#include "libs/ui_widgets/countdown_clock_widget.h"

#include <algorithm>
#include <cmath>

#include "libs/ui_widgets/countdown_text_widget.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void CountdownClockWidget::Awake() {
  if (UIImage* fill = fillImage.Get()) {
    _originalFillColor = fill->color();
    fill->SetFillAmount(0);
  }
  if (Text* text = timerText.Get()) _originalTextColor = text->color();
  // WholeSeconds is at least 0, so -1 matches no real value and forces the next WriteTime to
  // write.
  _preFormatedTotalSeconds = -1;
  WriteTime(0);
}

void CountdownClockWidget::StartCountdown(float d) {
  // Setting all three lets the getters report the full duration before the first LateUpdate.
  _timeLeft = _timeLeftClamped = _durationInSeconds = d;
  _isCountdownActive = true;
  _countdownFinishTime = Time::time() + d;
  _preFormatedTotalSeconds = -1;
}

void CountdownClockWidget::LateUpdate() {
  if (!_isCountdownActive) return;
  _timeLeft = _countdownFinishTime - Time::time();
  _timeLeftClamped = std::max(_timeLeft, 0.0f);
  WriteTime(_timeLeftClamped);
  // With 4 s left of 10 the fill is 0.4. The duration test avoids dividing by zero.
  if (UIImage* fill = fillImage.Get())
    fill->SetFillAmount(_durationInSeconds > 0 ? std::clamp(_timeLeft / _durationInSeconds, 0.0f, 1.0f) : 0.0f);
  ApplyWarning(_timeLeftClamped);
  if (_timeLeft <= 0) {
    // Cleared before the event so that a handler may call StartCountdown and keep the new run
    // active.
    _isCountdownActive = false;
    OnCountdownFinished.Invoke();
  }
}

void CountdownClockWidget::WriteTime(float seconds) {
  const int s = CountdownTextWidget::WholeSeconds(seconds);
  if (s == _preFormatedTotalSeconds) return;
  _preFormatedTotalSeconds = s;
  // The cast relies on both enums giving these three formats the same numbers, 0 to 2; renumbering
  // one changes the output.
  if (Text* text = timerText.Get())
    text->SetText(CountdownTextWidget::FormatTime(s, static_cast<CountdownTextWidget::TimerFormat>(timerFormat)));
}

void CountdownClockWidget::ApplyWarning(float t) {
  if (!useWarning) return;
  UIImage* fill = fillImage.Get();
  Text* text = timerText.Get();
  // Starting from the remembered colours means that a restart above warningDuration wipes out the
  // tint left by the previous run.
  Color fillColor = _originalFillColor, textColor = _originalTextColor;
  if (t <= warningDuration) {
    const float p = CountdownTextWidget::WarningPulse(t);
    // The pulse is 0 at t = 0, so without this case the last frame would fall back to the original
    // colours instead of staying on warningColor.
    const bool atEnd = std::abs(t) < 1e-6f;
    fillColor = atEnd ? warningColor : Color::Lerp(_originalFillColor, warningColor, p);
    textColor = atEnd ? warningColor : Color::Lerp(_originalTextColor, warningColor, p);
  }
  if (fill) fill->SetColor(fillColor);
  if (text) text->SetColor(textColor);
}

QUORVEL_ENUM(CountdownClockWidget::TimerFormat, "Quorvel.UI.Widgets.CountdownClockWidget.TimerFormat", SecondMinDigit,
             SecondTwoDigit, SecondThreeDigit);

QUORVEL_TYPE(CountdownClockWidget, "Quorvel.UI.Widgets.CountdownClockWidget") {
  QUORVEL_FIELDS(type, fillImage, timerText, timerFormat, useWarning, warningDuration, warningColor);
  type.Property("IsCountdownActive", &CountdownClockWidget::IsCountdownActive)
      .Property("TimeLeft", &CountdownClockWidget::TimeLeft)
      .Method("StartCountdown", &CountdownClockWidget::StartCountdown);
  type.UnitOf("warningDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
