/*
 * Runs the cash show as a chain of delayed steps: the cash pile's animator starts, the camera
 * travels, then the coins and the player's cheer are set off, and the level finishes with true.
 * The delays use unscaled time. Each step tests its own references, so an empty one drops only
 * what it would have done.
 */
#include "game/legchallenge/cash_reward.h"

#include <string>

#include "game/legchallenge/leg_ik_controller.h"
#include "game/legchallenge/reward_camera.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"

using namespace engine;

// Hashed once during static initialisation, so setting the trigger needs no string work.
const int CashReward::Money = Animator::StringToHash("Money");

void CashReward::GiveReward() {
  std::string missing;
  // Appends a field's name only when it is empty, with a comma before each name but the first.
  auto need = [&missing](bool set, const char* field) {
    if (!set) missing += missing.empty() ? field : std::string(", ") + field;
  };
  need(static_cast<bool>(level), "level");
  need(static_cast<bool>(camera), "camera");
  need(static_cast<bool>(targetCameraTransform), "targetCameraTransform");
  need(static_cast<bool>(handMoney), "handMoney");
  need(static_cast<bool>(cashAnimator), "cashAnimator");
  need(static_cast<bool>(playerAnimator), "playerAnimator");
  if (!missing.empty())
    Debug::LogError("CashReward '" + name() + "': " + missing + " not set; the show skips what they do");

  if (Animator* pile = cashAnimator.Get()) pile->SetEnabled(true);
  tween::DelayedCall(*this, kCameraDelay, [this] { MoveCamera(); }, TimeMode::Unscaled);
}

void CashReward::MoveCamera() {
  Transform* cam = camera.Get();
  Transform* target = targetCameraTransform.Get();
  if (!cam || !target) {
    // Skipping the travel must not end the chain: the coins and the finish both hang on
    // CameraArrived.
    CameraArrived();
    return;
  }
  // The move can outlast this component, so the callback looks it up again through the handle and
  // does nothing if it is gone.
  Ref<CashReward> self(this);
  MoveRewardCamera(*cam, *target, cameraMoveTime, [self] {
    if (CashReward* reward = self.Get()) reward->CameraArrived();
  });
}

void CashReward::CameraArrived() {
  if (LegIKController* player = playerController.Get()) player->ReleaseLegs();
  if (GameObject* money = handMoney.Get()) money->SetActive(true);
  // Raised whether or not the references around it are set, once per arrival.
  createCoin.Invoke(kCoins);
  if (Animator* animator = playerAnimator.Get()) animator->SetTrigger(Money);
  tween::DelayedCall(
      *this, kFinishDelay,
      [this] {
        // The level is looked up when the delay ends, not when it starts, so one destroyed in
        // between is skipped.
        if (Level* finished = level.Get()) finished->FinishLevel(true);
      },
      TimeMode::Unscaled);
}

QUORVEL_TYPE(CashReward, "CashReward") {
  type.Base<Reward>();
  QUORVEL_FIELDS(type, targetCameraTransform, camera, cameraMoveTime, playerController, handMoney, cashAnimator,
                 playerAnimator);
}
