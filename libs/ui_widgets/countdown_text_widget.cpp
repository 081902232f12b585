/*
 * Writes the remaining whole seconds into a Text and pulses its colour and the object's scale near
 * the end, all worked out from one finish time instead of a counter reduced each frame. LateUpdate
 * refreshes the remaining time, then runs text, warning and finish in that order, so a handler
 * finds the final display in place. Formatting, rounding and the pulse are static and stateless,
 * which lets CountdownClockWidget share them. Awake records the colour and scale that the warning
 * later restores.
 */
#include "libs/ui_widgets/countdown_text_widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/text.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
constexpr float kPi = 3.14159265358979323846f;
}

std::string CountdownTextWidget::FormatTime(int s, TimerFormat format) {
  // The printf widths are minimums, so 1234 is not cut by the three-digit format. 32 bytes hold
  // even two full ints, a colon and the terminator.
  char buffer[32];
  switch (format) {
    case TimerFormat::SecondMinDigit: std::snprintf(buffer, sizeof buffer, "%d", s); break;
    case TimerFormat::SecondTwoDigit: std::snprintf(buffer, sizeof buffer, "%02d", s); break;
    case TimerFormat::SecondThreeDigit: std::snprintf(buffer, sizeof buffer, "%03d", s); break;
    // Minutes do not roll over into hours: 125 gives 2:05 and 3600 gives 60:00.
    case TimerFormat::MinuteMinDigitSecondTwoDigit: std::snprintf(buffer, sizeof buffer, "%d:%02d", s / 60, s % 60); break;
    case TimerFormat::MinuteTwoDigitSecondTwoDigit:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", s / 60, s % 60);
      break;
    default: return {};
  }
  return buffer;
}

// Clamping comes before rounding so that a time past the end reads 0, while 0.2 s still reads 1.
int CountdownTextWidget::WholeSeconds(float seconds) { return static_cast<int>(std::ceil(std::max(seconds, 0.0f))); }

float CountdownTextWidget::WarningPulse(float t) {
  // Subtracting the floor keeps the fraction non-negative, so the sine runs through half a period
  // each second: t = 2.25 gives sin(pi / 4), about 0.71.
  const float frac = t - std::floor(t);
  return std::sin(frac * kPi);
}

// The lookup is repeated on each use and can find nothing, hence the null tests in the callers.
Text* CountdownTextWidget::TextComponent() const { return GetComponent<Text>(); }

void CountdownTextWidget::Awake() {
  Text* text = TextComponent();
  if (!text) text = &gameObject().AddComponent<Text>();
  _originalColor = text->color();
  _originalScale = transform().localScale();
  _preFormatedTotalSeconds = -1;
  WriteTime(0);
}

void CountdownTextWidget::StartCountdown(float d) {
  _timeLeft = _timeLeftClamped = _durationInSeconds = d;
  _isCountdownActive = true;
  _countdownFinishTime = Time::time() + d;
  // Forces a rewrite on the next LateUpdate even when the new run starts on the number already
  // shown.
  _preFormatedTotalSeconds = -1;
}

void CountdownTextWidget::LateUpdate() {
  if (!_isCountdownActive) return;
  _timeLeft = _countdownFinishTime - Time::time();
  _timeLeftClamped = std::max(_timeLeft, 0.0f);
  WriteTime(_timeLeftClamped);
  ApplyWarning(_timeLeftClamped);
  if (_timeLeft <= 0) {
    // The flag drops before the event so that a handler can start the next countdown without it
    // being switched off here.
    _isCountdownActive = false;
    OnCountdownFinished.Invoke();
  }
}

void CountdownTextWidget::WriteTime(float seconds) {
  const int s = WholeSeconds(seconds);
  if (s == _preFormatedTotalSeconds) return;
  _preFormatedTotalSeconds = s;
  if (Text* text = TextComponent()) text->SetText(FormatTime(s, timerFormat));
}

void CountdownTextWidget::ApplyWarning(float t) {
  if (!useWarning) return;
  Text* text = TextComponent();
  // Restoring on every frame above the limit clears a pulse left over when a run is restarted
  // midway through its warning.
  if (t > warningDuration) {
    transform().SetLocalScale(_originalScale);
    if (text) text->SetColor(_originalColor);
    return;
  }
  const float p = WarningPulse(t);
  const float k = std::clamp(p, 0.0f, 1.0f);
  // With warningScale 1.4 and a pulse of 0.5 the object is drawn at 1.2 times its remembered
  // scale. At t = 0 the pulse is 0, so the scale ends where it began.
  transform().SetLocalScale(_originalScale + (_originalScale * warningScale - _originalScale) * k);
  // The pulse is 0 at the end too, so the colour needs its own case to finish on warningColor; the
  // clamped time makes t exactly 0 there.
  if (text) text->SetColor(std::abs(t) < 1e-6f ? warningColor : Color::Lerp(_originalColor, warningColor, p));
}

QUORVEL_ENUM(CountdownTextWidget::TimerFormat, "Quorvel.UI.Widgets.CountdownTextWidget.TimerFormat", SecondMinDigit,
             SecondTwoDigit, SecondThreeDigit, MinuteMinDigitSecondTwoDigit, MinuteTwoDigitSecondTwoDigit);

QUORVEL_TYPE(CountdownTextWidget, "Quorvel.UI.Widgets.CountdownTextWidget") {
  // The remembered colour, scale and timing state stay out of this list because Awake and
  // StartCountdown fill them at run time.
  QUORVEL_FIELDS(type, timerFormat, useWarning, warningDuration, warningColor, warningScale);
  type.Property("IsCountdownActive", &CountdownTextWidget::IsCountdownActive)
      .Property("TimeLeft", &CountdownTextWidget::TimeLeft)
      .Method("StartCountdown", &CountdownTextWidget::StartCountdown);
  type.UnitOf("warningDuration", "s");
  type.UnitOf("warningScale", "x");
}

}  // namespace Quorvel::UI::Widgets
