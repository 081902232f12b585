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
// RotationX to RotationW are the four parts of a quaternion and EulerX to EulerZ the three angles,
// so a curve can drive a rotation in either form. Float stands apart: its target is named by the
// curve's propertyName.
QUORVEL_ENUM(ClipProperty, "ClipProperty", PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, RotationW,
             EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ, Float);
QUORVEL_ENUM(AnimatorParameterType, "AnimatorParameterType", Float, Int, Bool, Trigger);
QUORVEL_ENUM(AnimatorConditionMode, "AnimatorConditionMode", If, IfNot, Greater, Less, Equals, NotEqual);

QUORVEL_TYPE(ClipCurveData, "ClipCurve") {
  QUORVEL_FIELDS(type, path, property, propertyName, keys);
  // Each key is four numbers in this order, with the time in seconds first.
  type.UnitOf("keys", "[s, value, in, out]");
}
QUORVEL_TYPE(AnimationClipAsset, "AnimationClip") { QUORVEL_FIELDS(type, name, wrapMode, curves); }

QUORVEL_TYPE(AnimatorControllerParameter, "AnimatorControllerParameter") {
  // Float, Int and Bool parameters have a default field of matching type; a Trigger has none of
  // its own.
  QUORVEL_FIELDS(type, name, type, defaultFloat, defaultInt, defaultBool);
  type.UnitOf("defaultFloat", "as its parameter");
  type.UnitOf("defaultInt", "as its parameter");
}
QUORVEL_TYPE(AnimatorCondition, "AnimatorCondition") {
  QUORVEL_FIELDS(type, mode, parameter, threshold);
  // A threshold has no unit of its own: compared with a parameter in m/s, it is in m/s too.
  type.UnitOf("threshold", "as its parameter");
}
QUORVEL_TYPE(AnimatorStateTransition, "AnimatorStateTransition") {
  QUORVEL_FIELDS(type, destinationState, hasExitTime, exitTime, hasFixedDuration, duration, offset,
                 canTransitionToSelf, conditions);
  // The duration is in seconds but exitTime and offset are fractions, so the two kinds of value
  // can't be compared directly.
  type.UnitOf("duration", "s");
  type.UnitOf("exitTime", "0..1");
  type.UnitOf("offset", "0..1");
}
QUORVEL_TYPE(BlendChildData, "BlendTreeChild") {
  QUORVEL_FIELDS(type, threshold, clip);
  type.UnitOf("threshold", "as its parameter");
}
QUORVEL_TYPE(AnimatorStateData, "AnimatorState") {
  QUORVEL_FIELDS(type, name, motion, blendParameter, blendChildren, speed, speedParameter, transitions, behaviours);
  type.UnitOf("speed", "x");
}
QUORVEL_TYPE(AnimatorLayerData, "AnimatorControllerLayer") {
  QUORVEL_FIELDS(type, name, defaultWeight, defaultState, states, anyStateTransitions);
  type.UnitOf("defaultWeight", "0..1");
}
QUORVEL_TYPE(AnimatorControllerAsset, "AnimatorController") { QUORVEL_FIELDS(type, name, parameters, layers); }

QUORVEL_TYPE(Animator, "Animator") {
  // The controller is a property and not a plain field, so that assigning one goes through
  // SetController instead of overwriting a member.
  type.Property(
      "controller", [](const Animator& a) { return Ref<AnimatorControllerAsset>(a.controllerAsset()); },
      [](Animator& a, Ref<AnimatorControllerAsset> asset) { a.SetController(asset.Get()); });
  // The casts pick the overloads that take the trigger's name.
  type.Method("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
      .Method("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger));
}

QUORVEL_TYPE(Animation, "Animation") {
  // Play is bound to the overload with a clip name and Stop to the one without, so an event starts
  // one named clip but stops them all.
  type.Method("Play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Play))
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

QUORVEL_TYPE(IKEffector, "IKEffector") {
  QUORVEL_FIELDS(type, target, position, rotation, positionWeight, rotationWeight);
  type.UnitOf("position", "m");
  type.UnitOf("rotation", "deg");
  type.UnitOf("positionWeight", "0..1");
  type.UnitOf("rotationWeight", "0..1");
}
QUORVEL_TYPE(IKMappingLimb, "IKMappingLimb") {
  QUORVEL_FIELDS(type, weight, maintainRotationWeight);
  type.UnitOf("weight", "0..1");
  type.UnitOf("maintainRotationWeight", "0..1");
}
QUORVEL_TYPE(IKBendGoal, "IKBendGoal") {
  QUORVEL_FIELDS(type, bendGoal, weight);
  type.UnitOf("weight", "0..1");
}

QUORVEL_TYPE(BipedIK, "BipedIK") {
  // Each of the four limbs has an effector, a mapping and a bend goal, listed in the same order:
  // left arm, right arm, left leg, right leg.
  QUORVEL_FIELDS(type, weight, leftHandEffector, rightHandEffector, leftFootEffector, rightFootEffector,
                 leftArmMapping, rightArmMapping, leftLegMapping, rightLegMapping, leftArmBend, rightArmBend,
                 leftLegBend, rightLegBend);
  type.UnitOf("weight", "0..1");
}

}  // namespace engine
