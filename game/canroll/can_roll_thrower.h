#pragma once
// CanRollThrower: the reactions of a can roll level's thrower, set up at
// creation (Awake) on the hand rig (the object with the HandController and
// its Animator):
//   * the Animator plays the controller file `controller` (unless the
//     level gave it one); the shipped one, shared with the leg character,
//     has "Idle" (breathing, the free arm swaying; the throwing arm is
//     under IK until the release hands it back) and "Cheer" (both arms up,
//     hopping), entered on the trigger "Money" that the cash reward sets;
//   * the face Animation's default clip is the clip file `faceClip`
//     ("CakeFace": the head recoils and shakes), which the cake reward
//     plays; it does not play by itself. It is bound to the head's rig at
//     the thrower's first frame (Start), once the level's other components
//     have woken and built the parts it animates (the face's Face/Smear).
// The shipped clips address the bones by the humanoid rig's names
// (humanoid_rig.h) below the object. Main thread only.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animation;
}

class CanRollThrower : public engine::Component {
 public:
  engine::Ref<engine::Animation> face;  // optional: the Animation on the thrower's head
  std::string controller = "anim/humanoid";                // AnimatorController asset name, default "anim/humanoid"
  std::string faceClip = "anim/humanoid/cake_face_shake";  // AnimationClip asset name of the face's CakeFace

  void Awake() override;
  void Start() override;
};
