// Data-file and designer-event names of the animation components: stage
// effects bound in data files trigger animator states and play clips.

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/biped_ik.h"
#include "platform/reflect/type_builder.h"

namespace engine {

QUORVEL_TYPE(Animator, "Animator") {
  type.Method("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
      .Method("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger));
}

QUORVEL_TYPE(Animation, "Animation") {
  type.Method("Play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Play))
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

QUORVEL_TYPE(IKEffector, "IKEffector") { QUORVEL_FIELDS(type, target, position, rotation, positionWeight, rotationWeight); }
QUORVEL_TYPE(IKMappingLimb, "IKMappingLimb") { QUORVEL_FIELDS(type, weight, maintainRotationWeight); }
QUORVEL_TYPE(IKBendGoal, "IKBendGoal") { QUORVEL_FIELDS(type, bendGoal, weight); }

QUORVEL_TYPE(BipedIK, "BipedIK") {
  QUORVEL_FIELDS(type, weight, leftHandEffector, rightHandEffector, leftFootEffector, rightFootEffector,
                 leftArmMapping, rightArmMapping, leftLegMapping, rightLegMapping, leftArmBend, rightArmBend,
                 leftLegBend, rightLegBend);
}

}  // namespace engine
