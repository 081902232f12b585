#pragma once
// CountdownImageWidget: a countdown of number pictures (3, 2, 1, ...) shown
// on the UIImage of its own object (added when missing), each popping with
// animated scale and alpha, then an optional final picture.
//
// At creation (Awake) it deactivates its object: hidden until started.
// StartCountdown(wait) activates the object and starts now (game time);
// the sequence lasts numberDuration x numberSprites.size(), plus
// finalSpriteDuration when finalSprite is set. Each frame (Update), with
// elapsed since the start and n number pictures:
//   stage = floor(elapsed / numberDuration) (a numberDuration that is not
//   positive skips the numbers);
//   stage < n: numberSprites[n - 1 - stage] shows (the last element first),
//     animated by t = the share of its numberDuration played;
//   otherwise, with finalSprite: the first frame it shows, and only when
//     `wait` is false, OnCountdownFinished is raised; it is animated by the
//     share of finalSpriteDuration played;
//   elapsed > the total: inactive; OnCountdownFinished when `wait` is true
//     or there is no final picture; the object is deactivated.
// So OnCountdownFinished comes once per start: when the final picture first
// shows (wait false) or when the widget hides itself.
// Showing a picture sets it (when it is not already shown) at its native
// size. Animating with t clamped to 0..1: uniform scale =
// lerp(1, endScale, clamp01(scaleAnimationCurve(t))), alpha =
// lerp(1, endAlpha, clamp01(alphaAnimationCurve(t))), the colour's red,
// green and blue kept. Main thread only.

#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class CountdownImageWidget : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Sprite>> numberSprites;  // shown from the last element to the first
  engine::Ref<engine::Sprite> finalSprite;                 // optional picture after the numbers
  // Scale and alpha progress over one picture, input 0..1; both default to
  // a straight line from (0, 0) to (1, 1). Set in code (data files do not
  // carry curves).
  engine::AnimationCurve scaleAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float endScale = 1.5f;  // default 1.5: scale reached when the scale curve gives 1
  engine::AnimationCurve alphaAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float endAlpha = 0.0f;             // default 0: alpha reached when the alpha curve gives 1
  float numberDuration = 0.75f;      // seconds per number picture, default 0.75
  float finalSpriteDuration = 0.75f; // seconds of the final picture, default 0.75

  // Raised once per start (see the file comment for when).
  engine::Event<> OnCountdownFinished;

  // Shows the widget and starts the pictures; `waitFinalSprite` raises
  // OnCountdownFinished at the end of the final picture instead of its start.
  void StartCountdown(bool waitFinalSprite);

  bool IsCountdownActive() const { return countdownStartTime >= 0; }
  float CountdownTotalDuration() const { return countdownTotalDuration; }

  void Awake() override;
  void Update() override;

 private:
  void ShowSprite(engine::Sprite* sprite);
  void Animate(float t);

  engine::Ref<engine::UIImage> image;  // the image of this object
  bool waitFinalSprite = false;
  float countdownStartTime = -1;  // game time, seconds; -1 while inactive
  float countdownTotalDuration = 0;
};

}  // namespace Quorvel::UI::Widgets
