#pragma once
// CountdownTextWidget: a countdown of game time written as text on the
// Text of its own object (added when missing), with an optional pulse of
// colour and scale during the last seconds.
//
// StartCountdown(d) starts (or restarts) a countdown of d seconds from now
// (Time::time()). After each frame's updates (LateUpdate), while active:
//   TimeLeft = finish time - now, TimeLeftClamped = max(TimeLeft, 0);
//   the text shows ceil(TimeLeftClamped) in timerFormat, rewritten only
//   when that whole number changes (a 10 s countdown shows 10 in its first
//   frame, 0 only at the end; 59.5 s reads 1:00 in minute formats);
//   the warning is applied for TimeLeftClamped;
//   once TimeLeft <= 0 the countdown goes inactive and OnCountdownFinished
//   is raised, once.
// Warning (useWarning), for a remaining time t:
//   t > warningDuration: the colour and local scale remembered at creation;
//   otherwise p = sin(frac(t) x pi) (0 on whole seconds, 1 on half seconds):
//   scale = lerp(remembered, remembered x warningScale, clamp01(p)),
//   colour = warningColor when t is 0, else lerp(remembered, warningColor, p).
// At creation (Awake) the text shows 0 in the chosen format. Main thread only.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace engine {
class Text;
}

namespace Quorvel::UI::Widgets {

class CountdownTextWidget : public engine::Component {
 public:
  // How the remaining whole seconds are written (65 s as an example).
  enum class TimerFormat {
    SecondMinDigit = 0,                // 65
    SecondTwoDigit = 1,                // 65 (7 gives 07)
    SecondThreeDigit = 2,              // 065
    MinuteMinDigitSecondTwoDigit = 3,  // 1:05
    MinuteTwoDigitSecondTwoDigit = 4,  // 01:05
  };

  TimerFormat timerFormat = TimerFormat::SecondMinDigit;
  bool useWarning = false;                    // default false: pulse during the last seconds
  float warningDuration = 3.0f;               // seconds, default 3: length of the warning phase
  engine::Color warningColor{1, 0, 0, 1};     // default red: colour at the peak of each pulse
  float warningScale = 1.4f;                  // default 1.4: scale factor at the peak of each pulse

  // Raised once when a countdown reaches its end, after the last text write.
  engine::Event<> OnCountdownFinished;

  void StartCountdown(float durationInSeconds);

  bool IsCountdownActive() const { return _isCountdownActive; }
  float DurationInSeconds() const { return _durationInSeconds; }
  // Seconds to the end; negative once it has passed.
  float TimeLeft() const { return _timeLeft; }
  float TimeLeftClamped() const { return _timeLeftClamped; }

  // `wholeSeconds` written in `format`; an unknown format gives "".
  static std::string FormatTime(int wholeSeconds, TimerFormat format);
  // The whole seconds shown for `seconds` remaining: rounded up.
  static int WholeSeconds(float seconds);
  // The warning pulse 0..1 for `seconds` remaining (0 outside the warning).
  static float WarningPulse(float seconds);

  void Awake() override;
  void LateUpdate() override;

 private:
  void WriteTime(float seconds);
  void ApplyWarning(float seconds);

  engine::Text* TextComponent() const;

  engine::Color _originalColor{1, 1, 1, 1};
  engine::Vector3 _originalScale{1, 1, 1};
  float _countdownFinishTime = 0;  // game time, seconds
  int _preFormatedTotalSeconds = -1;
  bool _isCountdownActive = false;
  float _durationInSeconds = 0, _timeLeft = 0, _timeLeftClamped = 0;
};

}  // namespace Quorvel::UI::Widgets
