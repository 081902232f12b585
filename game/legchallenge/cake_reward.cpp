/*
 * Runs the cake show as a chain of delayed steps: the placed cake starts, the camera travels, time
 * slows while the cake flies, and the level finishes with false. The waits before the camera move
 * and the finish use unscaled time, so the slow motion does not stretch them. The count of slow
 * motions still in force is shared by the step that starts one, the step that undoes it and the
 * cleanup on destruction.
 */
#include "game/legchallenge/cake_reward.h"

#include <string>

#include "game/legchallenge/reward_camera.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"

using namespace engine;

void CakeReward::GiveReward() {
  std::string missing;
  // Collects the names of empty fields, so that one error line lists them together, for example
  // "level, camera".
  auto need = [&missing](bool set, const char* field) {
    if (!set) missing += missing.empty() ? field : std::string(", ") + field;
  };
  need(static_cast<bool>(level), "level");
  need(static_cast<bool>(camera), "camera");
  need(static_cast<bool>(targetCameraTransform), "targetCameraTransform");
  need(static_cast<bool>(cakeAnimator), "cakeAnimator");
  need(static_cast<bool>(cakeStaticAnimator), "cakeStaticAnimator");
  need(static_cast<bool>(cakefaceAnim), "cakefaceAnim");
  if (!missing.empty())
    Debug::LogError("CakeReward '" + name() + "': " + missing + " not set; the show skips what they do");

  if (Animator* placed = cakeStaticAnimator.Get()) placed->SetEnabled(true);
  tween::DelayedCall(*this, kCameraDelay, [this] { MoveCamera(); }, TimeMode::Unscaled);
}

void CakeReward::MoveCamera() {
  Transform* cam = camera.Get();
  Transform* target = targetCameraTransform.Get();
  if (!cam || !target) {
    // With nothing to move or nowhere to go, the chain carries on at once, so the level can still
    // finish.
    CameraArrived();
    return;
  }
  // The callback holds a handle instead of a raw pointer, because the component may be gone when
  // the camera arrives.
  Ref<CakeReward> self(this);
  MoveRewardCamera(*cam, *target, cameraMoveTime, [self] {
    if (CakeReward* reward = self.Get()) reward->CameraArrived();
  });
}

void CakeReward::CameraArrived() {
  // Multiplies the current scale instead of setting a fixed one, so Revert can divide by the same
  // factor and give back whatever scale was in force.
  Time::SetTimeScale(Time::timeScale() * kSlowMotionScale);
  ++_slowMotions;
  tween::DelayedCall(*this, kSlowMotionLength, [this] { Revert(); });
  if (Animator* flying = cakeAnimator.Get()) {
    flying->gameObject().SetActive(true);
    flying->SetTrigger("Cake");
  }
  if (Animation* face = cakefaceAnim.Get()) {
    face->SetEnabled(true);
    face->Stop();
    face->Play();
  }
  tween::DelayedCall(
      *this, kFinishDelay,
      [this] {
        if (Level* finished = level.Get()) finished->FinishLevel(false);
      },
      TimeMode::Unscaled);
}

void CakeReward::Revert() {
  // Without this guard, a call with no slow motion in force would divide once too often and speed
  // the game up.
  if (_slowMotions <= 0) return;
  --_slowMotions;
  Time::SetTimeScale(Time::timeScale() / kSlowMotionScale);
}

// The time scale is global and outlives this component, so slow motions still in force are undone
// here.
void CakeReward::OnDestroy() {
  while (_slowMotions > 0) Revert();
}

QUORVEL_TYPE(CakeReward, "CakeReward") {
  type.Base<Reward>();
  QUORVEL_FIELDS(type, cakeAnimator, targetCameraTransform, camera, cameraMoveTime, cakeStaticAnimator, cakefaceAnim);
  type.Method("Revert", &CakeReward::Revert);
}
