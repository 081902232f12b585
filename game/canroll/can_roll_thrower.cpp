#include "game/canroll/can_roll_thrower.h"

#include <memory>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_curve.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace {

using B = HumanoidBone;

AnimationCurve Keys(std::initializer_list<Keyframe> keys) { return AnimationCurve(keys); }

std::shared_ptr<AnimatorController> ThrowerController(float hipsHeight, float hop) {
  auto idle = std::make_shared<AnimationClip>("Idle");
  idle->wrapMode = AnimationWrapMode::Loop;
  idle->SetCurve(HumanoidBonePath(B::Chest), ClipProperty::EulerX, Keys({{0, 0}, {1.2f, 2.0f}, {2.4f, 0}}));
  idle->SetCurve(HumanoidBonePath(B::LeftUpperArm), ClipProperty::EulerZ, Keys({{0, -6}, {1.2f, -10}, {2.4f, -6}}));
  idle->SetCurve(HumanoidBonePath(B::RightUpperArm), ClipProperty::EulerZ, Keys({{0, 6}, {1.2f, 9}, {2.4f, 6}}));

  auto cheer = std::make_shared<AnimationClip>("Cheer");
  cheer->wrapMode = AnimationWrapMode::Loop;
  cheer->SetCurve(HumanoidBonePath(B::LeftUpperArm), ClipProperty::EulerZ, Keys({{0, -150}, {0.3f, -165}, {0.6f, -150}}));
  cheer->SetCurve(HumanoidBonePath(B::RightUpperArm), ClipProperty::EulerZ, Keys({{0, 150}, {0.3f, 165}, {0.6f, 150}}));
  cheer->SetCurve(HumanoidBonePath(B::LeftLowerArm), ClipProperty::EulerZ, Keys({{0, -15}, {0.6f, -15}}));
  cheer->SetCurve(HumanoidBonePath(B::RightLowerArm), ClipProperty::EulerZ, Keys({{0, 15}, {0.6f, 15}}));
  cheer->SetCurve(HumanoidBonePath(B::Hips), ClipProperty::PositionY,
                  Keys({{0, hipsHeight}, {0.15f, hipsHeight + hop}, {0.3f, hipsHeight}, {0.6f, hipsHeight}}));

  auto controller = std::make_shared<AnimatorController>("CanRollThrower");
  controller->AddTrigger(CanRollThrower::kCheerTrigger);
  AnimatorControllerLayer& layer = controller->AddLayer("Base");
  AnimatorState& idleState = layer.AddState("Idle", idle);
  layer.AddState("Cheer", cheer);
  idleState.AddTransition("Cheer").AddCondition(AnimatorConditionMode::If, CanRollThrower::kCheerTrigger).duration =
      0.2f;
  return controller;
}

// On the head itself: a recoil, a shake and back.
std::shared_ptr<AnimationClip> CakeFaceClip() {
  auto clip = std::make_shared<AnimationClip>("CakeFace");
  clip->wrapMode = AnimationWrapMode::Once;
  clip->SetCurve("", ClipProperty::EulerX, Keys({{0, 0}, {0.12f, -18}, {0.9f, -12}, {1.6f, 0}}));
  clip->SetCurve("", ClipProperty::EulerY,
                 Keys({{0, 0}, {0.3f, 14}, {0.5f, -14}, {0.7f, 12}, {0.9f, -10}, {1.1f, 6}, {1.3f, 0}}));
  return clip;
}

}  // namespace

void CanRollThrower::Awake() {
  Transform* hips = transform().Find(HumanoidBoneName(B::Hips));
  Animator* animator = GetComponent<Animator>();
  if (!hips || !animator) {
    Debug::LogError("CanRollThrower '" + name() + "': needs an Animator and the rig's Hips below it; no reactions");
    return;
  }
  animator->SetController(ThrowerController(hips->localPosition().y, cheerHop));
  if (Animation* animation = face.Get()) {
    animation->playAutomatically = false;
    animation->SetClip(CakeFaceClip());
  }
}

QUORVEL_TYPE(CanRollThrower, "CanRollThrower") { QUORVEL_FIELDS(type, face, cheerHop); }
