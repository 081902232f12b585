#include "game/canroll/can_roll_thrower.h"

#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip_asset.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/services/resources.h"

using namespace engine;

namespace {

template <class T>
T* LoadAsset(const CanRollThrower& self, const std::string& name, const char* kind) {
  T* asset = Resources::Load<T>(name);
  if (!asset) Debug::LogError("CanRollThrower '" + self.name() + "': no " + kind + " named '" + name + "'");
  return asset;
}

}  // namespace

void CanRollThrower::Awake() {
  Animator* animator = GetComponent<Animator>();
  if (!animator) {
    Debug::LogError("CanRollThrower '" + name() + "': needs an Animator; no reactions");
    return;
  }
  if (!animator->controllerAsset())
    if (auto* asset = LoadAsset<AnimatorControllerAsset>(*this, controller, "AnimatorController"))
      animator->SetController(asset);
  if (Animation* animation = face.Get()) {
    animation->playAutomatically = false;
    if (auto* clip = LoadAsset<AnimationClipAsset>(*this, faceClip, "AnimationClip"))
      animation->SetClip(clip->clip());
  }
}

void CanRollThrower::Start() {
  // Every object of the level has woken by now, so the parts the face clip
  // animates exist (ThrowerFace builds Face/Smear when it wakes); bound now,
  // the first play (the cake's) allocates nothing.
  if (Animation* animation = face.Get()) animation->Prepare();
}

QUORVEL_TYPE(CanRollThrower, "CanRollThrower") { QUORVEL_FIELDS(type, face, controller, faceClip); }
