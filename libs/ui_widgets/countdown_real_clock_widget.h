#pragma once
// CountdownRealClockWidget: counts down to a wall-clock end time, shown as
// hours and minutes ("hh:mm") on timerText and as a fill image measured
// against a full period.
//
// StartCountdown(endTime, timePeriod) stores both and activates; the display
// is not touched there. After each frame's updates (LateUpdate), while
// active: remaining = EndTime - clock(). Negative: reset, then
// OnCountdownFinished. Otherwise, only when the whole number of minutes in
// remaining (truncated) differs from that of the span last shown: the span
// is remembered, the fill becomes remaining / TimePeriod (the image clamps
// it to 0..1; a period that is not positive reads as full) and the text
// "hh:mm", the hours part of the span (0..23: whole days are not shown) and
// its minutes, two digits each. So the display changes once a minute, and
// the first frame after a start refreshes it only when the minute count
// differs from the one last shown.
// Reset: text "00:00", fill 0, inactive. At creation (Awake) the span last
// shown is zero and the widget resets. Both references are optional.
//
// Times are the device clock's (std::chrono::system_clock); the difference
// of two local times equals that of the same system times. `clock` reads
// "now" and may be replaced (a test clock, a sped-up demo). Main thread
// only.

#include <chrono>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class CountdownRealClockWidget : public engine::Component {
 public:
  using DateTime = std::chrono::system_clock::time_point;
  using TimeSpan = std::chrono::system_clock::duration;

  engine::Ref<engine::UIImage> fillImage;  // measured against TimePeriod (Filled type)
  engine::Ref<engine::Text> timerText;     // "hh:mm"

  // Now, on the clock EndTime is given in; the system clock by default.
  std::function<DateTime()> clock = [] { return std::chrono::system_clock::now(); };

  // Raised once when the end time has passed, after the reset.
  engine::Event<> OnCountdownFinished;

  // Counts down to `endTime`; `timePeriod` is the full length the fill
  // image is measured against.
  void StartCountdown(DateTime endTime, TimeSpan timePeriod);

  bool IsCountdownActive() const { return _isCountdownActive; }
  DateTime EndTime() const { return _endTime; }
  TimeSpan TimePeriod() const { return _timePeriod; }

  // `span` as "hh:mm": its hours part (0..23) and minutes part, two digits.
  static std::string FormatSpan(TimeSpan span);

  void Awake() override;
  void LateUpdate() override;

 private:
  void Reset();

  DateTime _endTime{};
  TimeSpan _timePeriod{};
  TimeSpan _lastCountdownTimeSpan{};
  bool _isCountdownActive = false;
};

}  // namespace Quorvel::UI::Widgets
