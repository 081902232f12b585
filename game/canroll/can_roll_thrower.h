#pragma once
// CanRollThrower: the reactions of a can roll level's thrower, built at
// creation (Awake) on the hand rig (the object with the HandController and
// its Animator):
//   * the Animator's controller: "Idle" (breathing, the free arm swaying;
//     the throwing arm is under IK until the release hands it back) and
//     "Cheer" (both arms up, hopping), entered on the trigger "Money" that
//     the cash reward sets;
//   * the face Animation's default clip "CakeFace" (the head recoils and
//     shakes), which the cake reward plays; it does not play by itself.
// The rig's bones are the humanoid rig's names (humanoid_rig.h) below the
// object. Main thread only.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animation;
}

class CanRollThrower : public engine::Component {
 public:
  static constexpr const char* kCheerTrigger = "Money";

  engine::Ref<engine::Animation> face;  // optional: the Animation on the thrower's head
  float cheerHop = 0.08f;               // metres the hips rise in the cheer, default 0.08

  void Awake() override;
};
