#pragma once
// ThrowerFace: the can roll thrower's face, built from primitives on the
// head when it wakes, and the expression it wears through the level:
//
//   Calm      before gameplay starts: a soft smile, blinking
//   Focused   while the hand swings the can: narrowed eyes, brows drawn
//             down and in, lips pressed, the tongue at the corner of the mouth
//   Watching  from the release until the can rests: wide eyes, an "o" mouth
//   Happy     the can rested on the cash: eyes shut in a grin, brows up,
//             an open smile
//   Dismayed  the can rested on anything else (the cake): brows up in the
//             middle, wide eyes, an open frown, a drop of sweat
//
// The expression follows the level's hand (HandController::IsSwinging,
// IsReleased) and its can (CanController::HasRested, FoundReward), checked
// each frame; SetExpression forces one (a designer event, a tool).
//
// The face sits on the ellipsoid of `headShape` (a sphere primitive scaled
// into an ellipsoid, in the head's space), so a level may resize the head
// and the face follows. Parts (children of `head`, built once; a copy of a
// thrower whose face is built keeps it):
//   Face/LeftEye, Face/RightEye, Face/LeftBrow, Face/RightBrow,
//   Face/Smile, Face/Pressed, Face/O, Face/Grin, Face/Frown (mouths, one shown),
//   Face/Sweat, Face/Hair, Face/Smear (the cake on the face: built at
//   scale 0; the cake reward's face clip grows it when the cake lands)
// Main thread only.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class HandController;

class ThrowerFace : public engine::Component {
 public:
  enum class Expression : std::int32_t { Calm, Focused, Watching, Happy, Dismayed };

  engine::Ref<engine::Transform> head;       // the head bone the face is built under; required
  engine::Ref<engine::Transform> headShape;  // the head's sphere visual (a child of head); required
  engine::Ref<HandController> hand;          // the level's hand; without it the face stays Calm
  engine::Color eyeColor{0.16f, 0.13f, 0.18f, 1};    // eyes, brows and mouth lines
  engine::Color blushColor{0.98f, 0.58f, 0.60f, 1};  // cheeks and tongue
  engine::Color hairColor{0.32f, 0.20f, 0.14f, 1};   // hair, default chestnut
  float blinkInterval = 2.8f;  // seconds between blinks in Calm and Focused, default 2.8

  // The expression shown now.
  Expression expression() const { return _expression; }
  // Shows `e` now; the face goes back to following the level at the next
  // change of the hand or the can.
  void SetExpression(Expression e);

  void Awake() override;
  void Update() override;

  // The expression the level's state asks for.
  Expression ExpressionForLevel() const;

 private:
  void Build();
  void Find();
  void Show(Expression e, float blink);
  // The point of the head's ellipsoid in front of (x, y) of head space,
  // pushed `out` metres further out.
  engine::Vector3 OnHead(float x, float y, float out = 0.0f) const;

  Expression _expression = Expression::Calm;
  Expression _followed = Expression::Calm;  // the level's last asked expression
  float _blinkClock = 0;
  engine::Ref<engine::Transform> _eyes[2], _brows[2], _mouths[5], _sweat;
};
