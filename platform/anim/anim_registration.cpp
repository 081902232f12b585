// Data-file and designer-event names of the animation components: stage
// effects bound in data files trigger animator states and play clips; clip
// and controller files (assets/anim/) are assets of these types.

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip_asset.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/anim/biped_ik.h"
#include "platform/reflect/type_builder.h"

namespace engine {

QUORVEL_ENUM(AnimationWrapMode, "AnimationWrapMode", Default, Once, Loop, PingPong, ClampForever);
QUORVEL_ENUM(ClipProperty, "ClipProperty", PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, RotationW,
             EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ, Float);
QUORVEL_ENUM(AnimatorParameterType, "AnimatorParameterType", Float, Int, Bool, Trigger);
QUORVEL_ENUM(AnimatorConditionMode, "AnimatorConditionMode", If, IfNot, Greater, Less, Equals, NotEqual);

QUORVEL_TYPE(ClipCurveData, "ClipCurve") { QUORVEL_FIELDS(type, path, property, propertyName, keys); }
QUORVEL_TYPE(AnimationClipAsset, "AnimationClip") { QUORVEL_FIELDS(type, name, wrapMode, curves); }

QUORVEL_TYPE(AnimatorControllerParameter, "AnimatorControllerParameter") {
  QUORVEL_FIELDS(type, name, type, defaultFloat, defaultInt, defaultBool);
}
QUORVEL_TYPE(AnimatorCondition, "AnimatorCondition") { QUORVEL_FIELDS(type, mode, parameter, threshold); }
QUORVEL_TYPE(AnimatorStateTransition, "AnimatorStateTransition") {
  QUORVEL_FIELDS(type, destinationState, hasExitTime, exitTime, hasFixedDuration, duration, offset,
                 canTransitionToSelf, conditions);
  type.UnitOf("duration", "s");
}
QUORVEL_TYPE(BlendChildData, "BlendTreeChild") { QUORVEL_FIELDS(type, threshold, clip); }
QUORVEL_TYPE(AnimatorStateData, "AnimatorState") {
  QUORVEL_FIELDS(type, name, motion, blendParameter, blendChildren, speed, speedParameter, transitions, behaviours);
}
QUORVEL_TYPE(AnimatorLayerData, "AnimatorControllerLayer") {
  QUORVEL_FIELDS(type, name, defaultWeight, defaultState, states, anyStateTransitions);
}
QUORVEL_TYPE(AnimatorControllerAsset, "AnimatorController") { QUORVEL_FIELDS(type, name, parameters, layers); }

QUORVEL_TYPE(Animator, "Animator") {
  type.Property(
      "controller", [](const Animator& a) { return Ref<AnimatorControllerAsset>(a.controllerAsset()); },
      [](Animator& a, Ref<AnimatorControllerAsset> asset) { a.SetController(asset.Get()); });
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
