/*
 * Animates tutorial gestures in two ways. Most widgets share an enable step that resets the
 * images, has the subclass fill in one loop of steps, then repeats it until disabled; the figure
 * eight instead computes a position from game time each frame. Gesture steps move only the hand,
 * and the late update copies its position to the marker. Settings and the drop target are read
 * while a sequence is built, so changing them later has no effect until the widget is enabled
 * again.
 */
#include "libs/ui_widgets/tutorial_hand_widgets.h"

#include <cmath>

#include "libs/ui_widgets/utilities.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kPressScale = 0.8f;

Tween Alpha(UIImage& image, float alpha, float duration) { return Utilities::DOColorAlpha(image, alpha, duration); }
Tween ScaleTo(UIImage& image, float scale, float duration) { return tween::Scale(image.transform(), scale, duration); }
Tween Press(UIImage& hand, float duration) { return ScaleTo(hand, kPressScale, duration); }
// The z is read when the tween is created, and only x and y change along the way.
Tween MoveTo(UIImage& hand, Vector2 to, float duration) {
  return tween::MoveLocal(hand.transform(), Vector3(to, hand.transform().localPosition().z), duration);
}

void SetAlpha(UIImage& image, float alpha) {
  Color c = image.color();
  c.a = alpha;
  image.SetColor(c);
}
void SetScale(UIImage& image, float scale) { image.transform().SetLocalScale(Vector3(scale)); }
void ToOrigin(UIImage& image) {
  image.transform().SetLocalPosition({0, 0, image.transform().localPosition().z});
}

// Turns an angle into a unit vector: 0 gives (1, 0) and 90 gives about (0, 1).
Vector2 Direction(float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {std::cos(a), std::sin(a)};
}

}  // namespace

void TutorialHandWidget::LateUpdate() {
  UIImage* hand = handImage.Get();
  UIImage* tap = tapImage.Get();
  // Copying local positions is right only while both images share a parent.
  if (hand && tap) tap->transform().SetLocalPosition(hand->transform().localPosition());
}

void TutorialSequenceWidget::OnEnable() {
  UIImage* hand = handImage.Get();
  UIImage* tap = tapImage.Get();
  if (!hand || !tap) {
    if (!_reportedMissing) {
      // The flag is not cleared again, so enabling the widget repeatedly logs the problem once.
      _reportedMissing = true;
      Debug::LogError(type().name + " '" + name() + "': handImage and tapImage must both be set; the hand stays still");
    }
    return;
  }
  // The reset comes before building, because builders read the hand's current z and leave some
  // start values, such as the hand's scale, to the reset.
  ResetImages(*hand, *tap);
  _tutorialSequence = tween::NewSequence();
  BuildSequence(_tutorialSequence, *hand, *tap);
  _tutorialSequence.SetLoops(-1, LoopType::Restart);
  _tutorialSequence.Play();
}

void TutorialSequenceWidget::OnDisable() {
  _tutorialSequence.Kill(false);
  // Drops the handle to the killed sequence, so tutorialSequence() does not keep returning it.
  _tutorialSequence = Sequence();
}

// --- Tap

void TutorialTapWidget::ResetImages(UIImage& hand, UIImage& tap) {
  SetScale(hand, 1);
  SetScale(tap, 1);
  SetAlpha(tap, 0);
}

void TutorialTapWidget::BuildSequence(Sequence& s, UIImage& hand, UIImage& tap) {
  // Press and release each take half: with the defaults a loop is 1.5 s of rest, 0.25 s of press
  // and 0.25 s of release.
  const float half = animationTime * 0.5f;
  s.Append(Alpha(tap, 0, 0)).Join(ScaleTo(tap, 1, 0));
  s.AppendInterval(pauseTime);
  s.Append(Press(hand, half));
  // The marker jumps to full alpha as the press ends, then fades and grows while the hand rises,
  // like a ripple from the touch.
  s.Append(Alpha(tap, 1, 0));
  s.Join(Alpha(tap, 0, half).SetEase(Ease::InCubic));
  s.Join(ScaleTo(tap, 2, half));
  s.Join(ScaleTo(hand, 1, half));
}

// --- Hold

void TutorialHoldWidget::ResetImages(UIImage& hand, UIImage& tap) {
  SetScale(hand, 1);
  SetScale(tap, 1);
  SetAlpha(tap, 0);
}

void TutorialHoldWidget::BuildSequence(Sequence& s, UIImage& hand, UIImage& tap) {
  s.Append(Alpha(tap, 0, 0));
  s.Append(ScaleTo(tap, 0.75f, 0));
  s.AppendInterval(pauseTime);
  s.Append(Press(hand, tapAnimationTime));
  // Four yo-yo loops of a quarter each fill holdAnimationTime. At 2 s the marker peaks after 0.5 s
  // and 1.5 s and is back at alpha 0 after 1 s and 2 s.
  s.Join(Alpha(tap, 1, holdAnimationTime / 4).SetEase(Ease::InSine).SetLoops(4, LoopType::Yoyo));
  // Two loops of half the time match the two alpha pulses: the marker grows from 0.75 to 1.25,
  // then jumps back while it is invisible.
  s.Join(ScaleTo(tap, 1.25f, holdAnimationTime / 2).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart));
  s.Append(ScaleTo(hand, 1, tapAnimationTime));
}

// --- Swipe

Vector2 TutorialSwipeWidget::SwipeEnd() const { return Direction(swipeAngle) * swipeDistance; }

void TutorialSwipeWidget::ResetImages(UIImage& hand, UIImage& tap) {
  for (UIImage* image : {&hand, &tap}) {
    ToOrigin(*image);
    SetScale(*image, 1);
    // The hand is hidden too, because each swipe ends with it faded out; the first step of the
    // loop shows it again.
    SetAlpha(*image, 0);
  }
}

void TutorialSwipeWidget::BuildSequence(Sequence& s, UIImage& hand, UIImage& tap) {
  s.Append(Alpha(hand, 1, 0)).Join(Alpha(tap, 0, 0)).Join(ScaleTo(tap, 1, 0));
  s.AppendInterval(pauseTime);
  s.Append(Press(hand, tapAnimationTime)).Join(Alpha(tap, 1, tapAnimationTime).SetEase(Ease::InCubic));
  // There is no release step: the hand stays at the pressed scale for the whole swipe. Angle 0 and
  // distance 400 end at (400, 0).
  s.Append(MoveTo(hand, SwipeEnd(), swipeAnimationTime));
  s.Join(Alpha(hand, 0, swipeAnimationTime).SetEase(Ease::InQuad));
  s.Join(Alpha(tap, 0, swipeAnimationTime).SetEase(Ease::InQuad));
}

// --- Slider

void TutorialSliderWidget::ResetImages(UIImage& hand, UIImage& tap) {
  for (UIImage* image : {&hand, &tap}) {
    ToOrigin(*image);
    SetScale(*image, 1);
  }
  // Only the marker is hidden; this gesture does not touch the hand's alpha.
  SetAlpha(tap, 0);
}

void TutorialSliderWidget::BuildSequence(Sequence& s, UIImage& hand, UIImage& tap) {
  const float i = slideAnimationTime * 0.1f;
  // The moves take q + 2q + q and the rest takes i, which adds up to slideAnimationTime: at 2 s, i
  // is 0.2 and q is 0.45, so 1.8 s of movement and 0.2 s of rest.
  const float q = (slideAnimationTime - i) / 4;
  // The slide is centred on the origin, so a distance of 400 reaches 200 to each side.
  const Vector2 half = Direction(slideAngle) * (slideDistance * 0.5f);
  s.Append(Alpha(tap, 0, 0)).Join(ScaleTo(tap, 1, 0));
  s.AppendInterval(pauseTime);
  s.Append(Press(hand, tapAnimationTime)).Join(Alpha(tap, 1, tapAnimationTime).SetEase(Ease::InCubic));
  // The three eases join into one smooth swing: the hand slows to a stop at each end and passes
  // the origin at full speed, the middle move covering twice the distance in twice the time.
  s.Append(MoveTo(hand, -half, q).SetEase(Ease::OutSine));
  s.Append(MoveTo(hand, half, 2 * q).SetEase(Ease::InOutSine));
  s.Append(MoveTo(hand, {0, 0}, q).SetEase(Ease::InSine));
  s.AppendInterval(i);
  s.Append(ScaleTo(hand, 1, tapAnimationTime)).Join(Alpha(tap, 0, tapAnimationTime).SetEase(Ease::InCubic));
}

// --- Drag and drop

void TutorialDragDropWidget::ResetImages(UIImage& hand, UIImage& tap) {
  for (UIImage* image : {&hand, &tap}) {
    ToOrigin(*image);
    SetScale(*image, 1);
    SetAlpha(*image, 0);
  }
}

void TutorialDragDropWidget::BuildSequence(Sequence& s, UIImage& hand, UIImage& tap) {
  // Without a drop target the move goes to the origin, where the reset has already put the hand.
  Vector2 target{0, 0};
  if (RectTransform* drop = dropTarget.Get()) {
    // The position is taken once here, so a target that moves afterwards is not followed by the
    // running loop.
    target = Vector2(drop->localPosition());
  } else if (!_reportedNoTarget) {
    _reportedNoTarget = true;
    Debug::LogError(type().name + " '" + name() + "': dropTarget is not set; the hand presses in place");
  }
  s.Append(Alpha(hand, 1, 0)).Join(Alpha(tap, 0, 0)).Join(ScaleTo(tap, 1, 0));
  // The four waits share out pauseTime as 0.35 + 0.15 + 0.15 + 0.35 = 1. At 0.5 s they are 0.175,
  // 0.075, 0.075 and 0.175 s, and the whole loop takes 2.5 s with the default times.
  s.AppendInterval(pauseTime * 0.35f);
  s.Append(Press(hand, tapAnimationTime)).Join(Alpha(tap, 1, tapAnimationTime).SetEase(Ease::InCubic));
  s.AppendInterval(pauseTime * 0.15f);
  s.Append(MoveTo(hand, target, moveAnimationTime).SetEase(Ease::OutSine));
  s.AppendInterval(pauseTime * 0.15f);
  s.Append(ScaleTo(hand, 1, tapAnimationTime)).Join(Alpha(tap, 0, tapAnimationTime).SetEase(Ease::InCubic));
  s.AppendInterval(pauseTime * 0.35f);
}

// --- Figure eight

Vector2 TutorialEightWidget::PositionAt(float time) const {
  // A period of 0 or less holds the hand at the origin instead of dividing by zero.
  const float f = animationTime > 0 ? time / animationTime : 0.0f;
  // Vertical motion runs at twice the horizontal rate, which makes the curve cross itself at the
  // origin. With a 2 s period and size (200, 70), time 0.25 gives about (141, -70) and time 0.5
  // gives about (200, 0).
  return {std::sin(2 * kPi * f) * shapeSize.x, -std::sin(4 * kPi * f) * shapeSize.y};
}

void TutorialEightWidget::OnEnable() {
  // Only the z of this position is used later; x and y are replaced on every update.
  if (UIImage* hand = handImage.Get()) _handStartPosition = hand->transform().localPosition();
}

void TutorialEightWidget::Update() {
  UIImage* hand = handImage.Get();
  if (!hand) return;
  // The phase follows overall game time, not the time since enabling, so the hand can appear at
  // any point of the figure.
  const Vector2 p = PositionAt(Time::time());
  hand->transform().SetLocalPosition({p.x, p.y, _handStartPosition.z});
}

// --- Registration

QUORVEL_TYPE(TutorialHandWidget, "Quorvel.UI.Widgets.TutorialHandWidget") { QUORVEL_FIELDS(type, handImage, tapImage); }
// Naming the base type links the widget to the image fields registered there, so subclasses list
// only their own.
QUORVEL_TYPE(TutorialSequenceWidget, "Quorvel.UI.Widgets.TutorialSequenceWidget") {
  type.Base<TutorialHandWidget>();
}
QUORVEL_TYPE(TutorialTapWidget, "Quorvel.UI.Widgets.TutorialTapWidget") {
  type.Base<TutorialSequenceWidget>();
  QUORVEL_FIELDS(type, pauseTime, animationTime);
  type.UnitOf("pauseTime", "s");
  type.UnitOf("animationTime", "s");
}
QUORVEL_TYPE(TutorialHoldWidget, "Quorvel.UI.Widgets.TutorialHoldWidget") {
  type.Base<TutorialSequenceWidget>();
  QUORVEL_FIELDS(type, pauseTime, tapAnimationTime, holdAnimationTime);
  type.UnitOf("pauseTime", "s");
  type.UnitOf("tapAnimationTime", "s");
  type.UnitOf("holdAnimationTime", "s");
}
// The unit strings are metadata for the registered fields and do not convert the values.
QUORVEL_TYPE(TutorialSwipeWidget, "Quorvel.UI.Widgets.TutorialSwipeWidget") {
  type.Base<TutorialSequenceWidget>();
  QUORVEL_FIELDS(type, swipeAngle, swipeDistance, pauseTime, tapAnimationTime, swipeAnimationTime);
  type.UnitOf("swipeAngle", "deg");
  type.UnitOf("swipeDistance", "px");
  type.UnitOf("pauseTime", "s");
  type.UnitOf("tapAnimationTime", "s");
  type.UnitOf("swipeAnimationTime", "s");
}
QUORVEL_TYPE(TutorialSliderWidget, "Quorvel.UI.Widgets.TutorialSliderWidget") {
  type.Base<TutorialSequenceWidget>();
  QUORVEL_FIELDS(type, slideAngle, slideDistance, pauseTime, tapAnimationTime, slideAnimationTime);
  type.UnitOf("slideAngle", "deg");
  type.UnitOf("slideDistance", "px");
  type.UnitOf("pauseTime", "s");
  type.UnitOf("tapAnimationTime", "s");
  type.UnitOf("slideAnimationTime", "s");
}
QUORVEL_TYPE(TutorialDragDropWidget, "Quorvel.UI.Widgets.TutorialDragDropWidget") {
  type.Base<TutorialSequenceWidget>();
  QUORVEL_FIELDS(type, dropTarget, pauseTime, tapAnimationTime, moveAnimationTime);
  type.UnitOf("pauseTime", "s");
  type.UnitOf("tapAnimationTime", "s");
  type.UnitOf("moveAnimationTime", "s");
}
QUORVEL_TYPE(TutorialEightWidget, "Quorvel.UI.Widgets.TutorialEightWidget") {
  type.Base<TutorialHandWidget>();
  QUORVEL_FIELDS(type, animationTime, shapeSize);
  type.UnitOf("animationTime", "s");
  type.UnitOf("shapeSize", "px");
}

}  // namespace Quorvel::UI::Widgets
