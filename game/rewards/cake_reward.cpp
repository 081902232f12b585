/*
 * Runs the losing show as a chain in which each stage schedules the next through a delayed call or
 * the camera move's callback. Slow motion is counted in _slowMotions, so that every scaling is
 * matched by one Revert. Unset references skip their own step and the chain goes on.
 */
#include "game/rewards/cake_reward.h"

#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"

using namespace engine;

void CakeReward::GiveReward() {
  if (Animator* placed = cakeStaticAnimator.Get()) placed->SetEnabled(true);
  tween::DelayedCall(*this, kCameraDelay, [this] { MoveCamera(); }, TimeMode::Unscaled);
}

void CakeReward::MoveCamera() {
  MoveCameraThen(camera.Get(), targetCameraTransform.Get(), cameraMoveTime, [this] { CameraArrived(); });
}

void CakeReward::CameraArrived() {
  // Multiplies the current scale instead of setting it, so a scale already in force survives: 0.8
  // becomes 0.4, and Revert's division restores 0.8.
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
  // Revert can also be called from outside; the delayed call then finds the count at zero and
  // leaves the time scale alone.
  if (_slowMotions <= 0) return;
  --_slowMotions;
  Time::SetTimeScale(Time::timeScale() / kSlowMotionScale);
}

void CakeReward::OnDestroy() {
  while (_slowMotions > 0) Revert();
}

QUORVEL_TYPE(CakeReward, "CakeReward") {
  type.Base<Reward>();
  QUORVEL_REQUIRED_FIELDS(type, cakeAnimator, targetCameraTransform, camera);
  QUORVEL_FIELDS(type, cameraMoveTime);
  QUORVEL_REQUIRED_FIELDS(type, cakeStaticAnimator, cakefaceAnim);
  type.Method("Revert", &CakeReward::Revert);
  type.UnitOf("cameraMoveTime", "s");
}
