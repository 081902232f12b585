#pragma once
// CakeProp: the animations of a cake reward in a level file, built on its
// first frame (when the character's face already sits on its head), on the
// object that carries the CakeReward:
//   * the reward's cakeStaticAnimator gets "Squash": the placed cake
//     squashes and wobbles back, once, from the moment it is enabled;
//   * the reward's cakeAnimator (the flying cake, inactive until the show)
//     gets "Rest" and "Fly", entered on the trigger "Cake": a thrown arc from
//     where it rests to just in front of faceTarget in flightTime seconds
//     (game time, so it flies in the show's slow motion; steady across, a
//     parabola up and down, so it hits at speed), spinning, and
//     shrinking into the face at the end.
// The flight is aimed at where faceTarget stands on that first frame.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class CakeProp : public engine::Component {
 public:
  engine::Ref<engine::Transform> faceTarget;  // where the flying cake lands
  float flightTime = 0.5f;                    // seconds of game time, default 0.5
  float arcHeight = 0.35f;                    // metres above the straight line at mid-flight, default 0.35

  void Start() override;
};
