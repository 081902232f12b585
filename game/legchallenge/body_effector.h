#pragma once
// BodyEffector: a body part's reaction to being hit by the cake. When a
// collider whose object carries the tag "Cake" enters this object's trigger
// volume, a sequence plays on `rotated`: its world rotation turns to itself
// x (-15 degrees about its x axis) in 0.1 s, holds 0.7 s and turns back to
// the rotation it had when the contact came, in 0.7 s (default ease). Each
// contact builds a new sequence. Trigger entry needs a Rigidbody on one side
// (collider.h): the flying cake carries a kinematic one.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class BodyEffector : public engine::Component {
 public:
  static constexpr const char* kCakeTag = "Cake";
  static constexpr float kDipDegrees = -15.0f;  // about the part's own x axis
  static constexpr float kDipTime = 0.1f;       // seconds
  static constexpr float kHoldTime = 0.7f;      // seconds
  static constexpr float kBackTime = 0.7f;      // seconds

  engine::Ref<engine::Transform> rotated;  // the body part that dips

  void OnTriggerEnter(engine::Collider& other) override;
};
