#pragma once
// CountdownClockWidget: a countdown of game time shown as text on
// timerText and as a fill image that empties (fillImage, drawn Filled).
// It follows CountdownTextWidget (see countdown_text_widget.h) except:
//   - only the three seconds formats;
//   - each frame the fill amount is clamp01(TimeLeft / DurationInSeconds):
//     full at the start, empty at the end (a countdown of 0 s or less
//     shows an empty fill);
//   - the warning pulses the colour of the text and of the fill image
//     together, with no scale pulse; warningColor defaults to transparent
//     black.
// At creation (Awake) it remembers both colours, empties the fill and
// writes the time 0. Both references are optional: a missing one is left
// alone. Main thread only.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class CountdownClockWidget : public engine::Component {
 public:
  enum class TimerFormat {
    SecondMinDigit = 0,    // 65
    SecondTwoDigit = 1,    // 65 (7 gives 07)
    SecondThreeDigit = 2,  // 065
  };

  engine::Ref<engine::UIImage> fillImage;  // the image that empties (Filled type)
  engine::Ref<engine::Text> timerText;     // the text of the remaining seconds
  TimerFormat timerFormat = TimerFormat::SecondMinDigit;
  bool useWarning = false;                 // default false: colour pulse during the last seconds
  float warningDuration = 3.0f;            // seconds, default 3
  engine::Color warningColor{0, 0, 0, 0};  // default transparent black: colour at each pulse's peak

  // Raised once when a countdown reaches its end.
  engine::Event<> OnCountdownFinished;

  void StartCountdown(float durationInSeconds);

  bool IsCountdownActive() const { return _isCountdownActive; }
  float DurationInSeconds() const { return _durationInSeconds; }
  float TimeLeft() const { return _timeLeft; }
  float TimeLeftClamped() const { return _timeLeftClamped; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void WriteTime(float seconds);
  void ApplyWarning(float seconds);

  engine::Color _originalFillColor{1, 1, 1, 1};
  engine::Color _originalTextColor{1, 1, 1, 1};
  float _countdownFinishTime = 0;  // game time, seconds
  int _preFormatedTotalSeconds = -1;
  bool _isCountdownActive = false;
  float _durationInSeconds = 0, _timeLeft = 0, _timeLeftClamped = 0;
};

}  // namespace Quorvel::UI::Widgets
