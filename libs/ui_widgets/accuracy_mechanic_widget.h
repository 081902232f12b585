#pragma once
// AccuracyMechanicWidget: a timing mechanic. A pin sweeps back and forth
// across a GradientColorImage bar at constant speed; a band, the correct
// area, lies somewhere on the bar; a tap anywhere on the screen (the
// primary pointer going down) is scored by how close the pin is to the
// centre of the band, from 0 to 1, and reported through OnUserClicked. The
// pin keeps sweeping after a tap; the owner stops the mechanic by disabling
// the widget's object.
//
// Each frame (Update), first the pin, then the tap:
//   pin    t = clamp01(((now - start) mod pinLoopDuration) / pinLoopDuration),
//          folded (t >= 0.5: 1 - t), factor = 2t: 0 at the bar's left end,
//          1 at its right end, a triangle wave over one loop. The pin's
//          anchored x = (factor - 0.5) x the bar's rectangle width (the pin
//          is anchored at the bar's horizontal centre); its y is kept.
//   tap    d = |factor - correctAreaPosition|, s = clamp01(solidify),
//          raw = 1 - clamp01(d / (correctAreaWidth / 2));
//          score = 1 when s + raw > 1, raw / (1 - s) when raw > 0, else 0.
//          OnUserClicked(score); then, with autoRandomPosition, the area
//          moves to a random place.
// "now" is game time (Time::time()). When enabled: the colours and the area
// are pushed into the bar, the sweep restarts (this widget: at the centre
// moving right; see PinStartPhase) and, with autoRandomPosition, the area
// moves to a random place. Values are pushed to the bar only then and when
// the area moves, never per frame. Main thread only.

#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class AccuracyMechanicWidget : public engine::Component {
 public:
  // References.
  engine::Ref<GradientColorImage> gradientColorImage;  // the bar; required
  engine::Ref<engine::UIImage> pinImage;                 // the pin, moved along the bar; required
  // Settings.
  engine::Color falseAreaColor{0.96f, 0.65f, 0.13f, 1.0f};    // the bar outside the correct area
  engine::Color correctAreaColor{0.56f, 0.83f, 0.16f, 1.0f};  // the correct area
  float correctAreaPosition = 0.5f;        // 0..1, default 0.5: area centre, fraction of the bar width
  float correctAreaWidth = 0.25f;          // 0..1, default 0.25: area width, fraction of the bar width
  float correctAreaSolidifyFactor = 0.0f;  // 0..1, default 0: share of the area that scores the full 1
  float pinLoopDuration = 2.0f;            // seconds, default 2: left end to right end and back
  bool autoRandomPosition = false;         // default false: move the area when enabled and after each tap

  // Raised once per tap while the widget is enabled, with the score 0..1.
  engine::Event<float> OnUserClicked;

  // Places the area: 0 flush with the bar's left end, 1 with its right end
  // (the input is clamped to 0..1 first); then pushes to the bar.
  void SetCorrectAreaPosition(float position);
  // SetCorrectAreaPosition with a uniform random number in [0, 1].
  void SetRandomCorrectAreaPosition();
  // Copies the colours and the area into the bar and calls its
  // UpdateGradientMaterial(). Does nothing without a bar.
  void UpdateGradientColorImage();

  // The pin position 0..1 computed in the latest frame.
  float lastMovementFactor() const { return _lastMovementFactor; }
  // The pin position `secondsAhead` of game time after now.
  float PinFactorIn(float secondsAhead) const;
  // The score a tap would get with the pin at `factor`.
  float ScoreAt(float factor) const;
  // The score of a tap seen `secondsAhead` of game time from now (a tap
  // queued now is scored in the next frame's Update: pass that frame's
  // delta).
  float ScoreIn(float secondsAhead) const { return ScoreAt(PinFactorIn(secondsAhead)); }
  // Whether the pin stood inside the correct area (a tap scores above 0)
  // in the latest frame.
  bool IsPinInCorrectArea() const { return ScoreAt(_lastMovementFactor) > 0.0f; }

  // The pure rules, shared with every bar that copies this mechanic.
  // Triangle wave 0..1 of the time since the sweep began; 0 for a loop
  // duration that is not positive.
  static float PinFactor(float elapsed, float loopDuration);
  static float Score(float factor, float areaPosition, float areaWidth, float solidifyFactor);
  // The area centre that keeps an area of `width` on the bar at `position` 0..1.
  static float AreaCentre(float position, float width);

  void OnEnable() override;
  void Update() override;

 protected:
  // Share of a loop the sweep is back-dated by when enabled: 0.25 starts
  // the pin at the centre moving right, 0 at the left end.
  virtual float PinStartPhase() const { return 0.25f; }

 private:
  void UpdatePin();
  void CheckTap();

  float _pinMovementTime = 0;     // game time the sweep counts from, seconds
  float _lastMovementFactor = 0;  // pin position 0..1 of the latest frame
  bool _reportedMissing = false;  // the missing-reference error was logged
};

}  // namespace Quorvel::UI::Widgets
