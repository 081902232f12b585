/*
 * Compares a replaceable clock with a stored end time every frame, so the countdown follows the
 * wall clock and not game time. StartCountdown only stores values; LateUpdate does the display
 * work and hands over to Reset on expiry. The span last shown acts as the cache that decides
 * whether anything is redrawn.
 */
#include "libs/ui_widgets/countdown_real_clock_widget.h"

#include <cstdio>

#include "platform/reflect/type_builder.h"

using namespace engine;
using namespace std::chrono;

namespace Quorvel::UI::Widgets {

std::string CountdownRealClockWidget::FormatSpan(TimeSpan span) {
  const long long totalMinutes = duration_cast<minutes>(span).count();
  // The remainder drops whole days: 1500 minutes are 25 hours and read "01:00", while 90 minutes
  // read "01:30".
  const long long hours = (totalMinutes / 60) % 24;
  const long long mins = totalMinutes % 60;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", hours, mins);
  return buffer;
}

void CountdownRealClockWidget::Awake() {
  _lastCountdownTimeSpan = TimeSpan::zero();
  Reset();
}

void CountdownRealClockWidget::Reset() {
  if (Text* text = timerText.Get()) text->SetText("00:00");
  if (UIImage* fill = fillImage.Get()) fill->SetFillAmount(0);
  _isCountdownActive = false;
}

void CountdownRealClockWidget::StartCountdown(DateTime endTime, TimeSpan timePeriod) {
  _isCountdownActive = true;
  _endTime = endTime;
  _timePeriod = timePeriod;
}

void CountdownRealClockWidget::LateUpdate() {
  if (!_isCountdownActive) return;
  const TimeSpan remaining = _endTime - clock();
  // Exactly zero remaining still counts as running; the end comes on a later frame, once the
  // difference is negative.
  if (remaining < TimeSpan::zero()) {
    // Resetting first clears the active flag, so a countdown started by a handler is not undone.
    Reset();
    OnCountdownFinished.Invoke();
    return;
  }
  // Both casts truncate: 10 min 59 s and 10 min 1 s count as 10 and leave the display alone, 9 min
  // 59 s redraws it. The fill below therefore also moves in minute steps.
  if (duration_cast<minutes>(remaining) == duration_cast<minutes>(_lastCountdownTimeSpan)) return;
  _lastCountdownTimeSpan = remaining;
  if (UIImage* fill = fillImage.Get()) {
    const double period = duration<double>(_timePeriod).count();
    // 30 minutes left of a 2 hour period give 0.25.
    fill->SetFillAmount(period > 0 ? static_cast<float>(duration<double>(remaining).count() / period) : 1.0f);
  }
  if (Text* text = timerText.Get()) text->SetText(FormatSpan(remaining));
}

QUORVEL_TYPE(CountdownRealClockWidget, "Quorvel.UI.Widgets.CountdownRealClockWidget") {
  QUORVEL_FIELDS(type, fillImage, timerText);
  type.Property("IsCountdownActive", &CountdownRealClockWidget::IsCountdownActive);
}

}  // namespace Quorvel::UI::Widgets
