#pragma once
// LegFace: the stepping character's expressions. On the character's root
// next to LegCharacter (whose face carries the parts "EyeL", "EyeR",
// "Mouth" and "Smear"); on its first frame it adds brows, eye highlights,
// two mouth lines (a smile and a frown) and the cake on the smear (icing,
// cream, sponge and a cherry that grow with it), then each frame picks
// an expression from what the LegIKController on the same object is doing:
//   Calm      not armed yet (the menu): a smile;
//   Worried   armed, the foot swinging: brows up in the middle, eyes down
//             towards the foot, a wobbly frown;
//   Tense     the first moments of a step: round eyes, an "o" mouth;
//   Happy     the step comes down on the cash: squinting eyes, a wide open
//             grin, brows up;
//   Dismayed  the step comes down on a cake: wide eyes, raised brows, an
//             open frown;
//   Caked     the face's Animation ("CakeFace") plays: the clip owns the
//             eyes, mouth and smear; the brows stay dismayed.
// Between expressions the brows and the mouth ease over `blendTime`; the
// eyes blink now and then except while caked. Nothing here allocates once
// the parts are made. The head (the face's parent) is turned by lookYaw
// after the frame's animation (LateUpdate), so the face shows in profile
// views.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class Animation;
class Transform;
}  // namespace engine
class LegIKController;

class LegFace : public engine::Component {
 public:
  enum class Expression { Calm, Worried, Tense, Happy, Dismayed, Caked };

  engine::Ref<engine::Transform> face;  // the face LegCharacter dressed (its "face" field)
  float blendTime = 0.15f;              // seconds to ease from one expression to the next, default 0.15
  float tenseTime = 0.3f;               // seconds of a step before its outcome shows, default 0.3
  float height = 1.8f;                  // metres, the character's height (as LegCharacter's), default 1.8
  // Degrees the head turns about its up axis towards the viewer (the
  // level camera looks at the climber from its right side), default 40.
  float lookYaw = 40.0f;

  void Start() override;
  void LateUpdate() override;

  Expression expression() const { return _expression; }

 private:
  struct Shape {
    float browLift = 0, browTilt = 0;  // metres up, degrees (inner end up > 0)
    float eyeOpen = 1, eyeDrop = 0;    // scale of the eyes' height, metres down
    float smile = 0, frown = 0;        // scale of each line (0 hidden)
    engine::Vector3 mouth{0};          // scale of the open mouth (0 hidden), times the part's rest scale
  };
  Expression Pick();
  static Shape ShapeOf(Expression expression);
  void Apply(const Shape& shape, bool caked);

  engine::Ref<LegIKController> _legs;
  engine::Ref<engine::Animation> _clip;
  engine::Ref<engine::Transform> _eyes[2], _brows[2], _mouth, _smile, _frown;
  engine::Vector3 _eyeRest[2]{engine::Vector3(0), engine::Vector3(0)};
  engine::Vector3 _eyeRestScale{0}, _mouthRestScale{0};
  engine::Quaternion _headRest{1, 0, 0, 0};
  Expression _expression = Expression::Calm;
  Shape _shown;
  float _stepTime = 0;
  float _blinkIn = 2.5f;
};
