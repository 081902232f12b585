#pragma once
// Tutorial hands: six components that loop a gesture with a hand image and
// a tap marker (a circle or glow under the fingertip) while they are
// enabled. The hand and the marker share one parent, whose origin is the
// gesture's start point; positions are local positions in that parent,
// angles counter-clockwise from +x in degrees.
//
// The five sequence widgets (tap, hold, swipe, slider, drag and drop), when
// enabled, reset the images, build one sequence on the tweening engine, loop
// it endlessly (each loop restarts from the start values) and play it; when
// disabled they kill it without completing it. Enabling again rebuilds it
// from the reset state, so a loop cut short starts from its beginning. They
// need both images: without one they log an error and stay still. The
// figure-eight widget moves the hand itself each frame (Update) and has no
// sequence. After each frame's updates (LateUpdate) every widget puts the
// tap marker on the hand's local position, when a marker is set.
//
// In the timelines "press" scales the hand to 0.8, "instantly" is a step of
// 0 s, "with" starts together with the step before it; steps without an
// ease use the engine's default (platform/tween/ease.h).
//   Tap      reset: hand and marker scale 1, marker alpha 0.
//            marker alpha 0 with marker scale 1 (instantly); wait pauseTime;
//            press over animationTime/2; marker alpha 1 (instantly) with
//            marker alpha to 0 (in-cubic), marker scale to 2 and hand scale
//            to 1, all over animationTime/2.
//   Hold     reset: as Tap.
//            marker alpha 0, then marker scale 0.75 (instantly); wait
//            pauseTime; press over tapAnimationTime with marker alpha to 1
//            over holdAnimationTime/4 (in-sine) 4 yo-yo loops, with marker
//            scale to 1.25 over holdAnimationTime/2 (linear) 2 restart
//            loops; then hand scale to 1 over tapAnimationTime.
//   Swipe    reset: hand and marker at the origin, scale 1, alpha 0.
//            hand alpha 1 with marker alpha 0 with marker scale 1
//            (instantly); wait pauseTime; press over tapAnimationTime with
//            marker alpha to 1 (in-cubic); then the hand moves to
//            (cos a, sin a) x swipeDistance over swipeAnimationTime with
//            hand and marker alpha to 0 (in-quad).
//   Slider   reset: hand and marker at the origin, scale 1, marker alpha 0.
//            marker alpha 0 with marker scale 1 (instantly); wait pauseTime;
//            press over tapAnimationTime with marker alpha to 1 (in-cubic);
//            then, i = slideAnimationTime x 0.1, q = (slideAnimationTime -
//            i) / 4: to -slideDistance/2 along (cos a, sin a) over q
//            (out-sine), to +slideDistance/2 over 2q (in-out-sine), back to
//            the origin over q (in-sine); wait i; hand scale to 1 over
//            tapAnimationTime with marker alpha to 0 (in-cubic).
//   DragDrop reset: as Swipe.
//            hand alpha 1 with marker alpha 0 with marker scale 1
//            (instantly); wait pauseTime x 0.35; press over tapAnimationTime
//            with marker alpha to 1 (in-cubic); wait pauseTime x 0.15; hand
//            to dropTarget's local position over moveAnimationTime
//            (out-sine); wait pauseTime x 0.15; hand scale to 1 over
//            tapAnimationTime with marker alpha to 0 (in-cubic); wait
//            pauseTime x 0.35.
//   Eight    each frame the hand's local position is (sin(2 pi f) x
//            shapeSize.x, -sin(4 pi f) x shapeSize.y, z) with f = game time /
//            animationTime and z the hand's z remembered when enabled: a
//            figure eight on its side about the origin.
// Moved points keep the hand's own local z. Main thread only.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/tween/sequence.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

// The images and the marker's follow step shared by every tutorial hand.
class TutorialHandWidget : public engine::Component {
 public:
  engine::Ref<engine::UIImage> handImage;  // the hand
  engine::Ref<engine::UIImage> tapImage;   // the tap marker under the fingertip

  void LateUpdate() override;
};

// A tutorial hand that loops one sequence while enabled.
class TutorialSequenceWidget : public TutorialHandWidget {
 public:
  // The running sequence (inactive handle while disabled).
  const engine::Sequence& tutorialSequence() const { return _tutorialSequence; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Puts the images in their start state.
  virtual void ResetImages(engine::UIImage& hand, engine::UIImage& tap) = 0;
  // Fills `sequence` with one loop of the gesture.
  virtual void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) = 0;

 private:
  engine::Sequence _tutorialSequence;
  bool _reportedMissing = false;
};

class TutorialTapWidget : public TutorialSequenceWidget {
 public:
  float pauseTime = 1.5f;      // seconds, default 1.5: rest before each tap
  float animationTime = 0.5f;  // seconds, default 0.5: press and release together

 protected:
  void ResetImages(engine::UIImage& hand, engine::UIImage& tap) override;
  void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) override;
};

class TutorialHoldWidget : public TutorialSequenceWidget {
 public:
  float pauseTime = 1.5f;          // seconds, default 1.5: rest before each hold
  float tapAnimationTime = 0.25f;  // seconds, default 0.25: press, and release
  float holdAnimationTime = 2.0f;  // seconds, default 2: the marker's pulsing while held

 protected:
  void ResetImages(engine::UIImage& hand, engine::UIImage& tap) override;
  void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) override;
};

class TutorialSwipeWidget : public TutorialSequenceWidget {
 public:
  float swipeAngle = 0.0f;            // degrees, default 0: direction from the origin
  float swipeDistance = 400.0f;       // UI units, default 400
  float pauseTime = 0.5f;             // seconds, default 0.5: rest before each swipe
  float tapAnimationTime = 0.25f;     // seconds, default 0.25: the press
  float swipeAnimationTime = 0.75f;   // seconds, default 0.75: the swipe

  // Where the swipe ends (x, y).
  engine::Vector2 SwipeEnd() const;

 protected:
  void ResetImages(engine::UIImage& hand, engine::UIImage& tap) override;
  void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) override;
};

class TutorialSliderWidget : public TutorialSequenceWidget {
 public:
  float slideAngle = 0.0f;          // degrees, default 0: direction of the slide
  float slideDistance = 400.0f;     // UI units, default 400: from one end to the other
  float pauseTime = 1.0f;           // seconds, default 1: rest before each slide
  float tapAnimationTime = 0.25f;   // seconds, default 0.25: press, and release
  float slideAnimationTime = 2.0f;  // seconds, default 2: the slide out and back, with its rest

 protected:
  void ResetImages(engine::UIImage& hand, engine::UIImage& tap) override;
  void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) override;
};

class TutorialDragDropWidget : public TutorialSequenceWidget {
 public:
  engine::Ref<engine::RectTransform> dropTarget;  // where the hand carries the item; same parent as the hand
  float pauseTime = 0.5f;          // seconds, default 0.5: shared out around the gesture
  float tapAnimationTime = 0.25f;  // seconds, default 0.25: press, and release
  float moveAnimationTime = 1.5f;  // seconds, default 1.5: the carry

 protected:
  void ResetImages(engine::UIImage& hand, engine::UIImage& tap) override;
  void BuildSequence(engine::Sequence& sequence, engine::UIImage& hand, engine::UIImage& tap) override;

 private:
  bool _reportedNoTarget = false;
};

class TutorialEightWidget : public TutorialHandWidget {
 public:
  float animationTime = 2.0f;                // seconds per figure, default 2
  engine::Vector2 shapeSize{200.0f, 70.0f};  // UI units, default (200, 70): half width, half height

  // The hand's local (x, y) at game time `time`.
  engine::Vector2 PositionAt(float time) const;

  void OnEnable() override;
  void Update() override;

 private:
  engine::Vector3 _handStartPosition{0};
};

}  // namespace Quorvel::UI::Widgets
