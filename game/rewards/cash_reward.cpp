/*
 * Runs the winning show as a chain of callbacks, each stage arming the next. References are looked
 * up when their stage runs, so an absent one skips its own step and the chain goes on. The two
 * fixed delays count unscaled time while the camera move runs on game time, so a time scale of 0
 * holds the show at the camera.
 */
#include "game/rewards/cash_reward.h"

#include <string>

#include "game/rewards/rewarded_character.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"

using namespace engine;

const int CashReward::Money = Animator::StringToHash("Money");

void CashReward::GiveReward() {
  if (Animator* pile = cashAnimator.Get()) pile->SetEnabled(true);
  tween::DelayedCall(*this, kCameraDelay, [this] { MoveCamera(); }, TimeMode::Unscaled);
}

void CashReward::MoveCamera() {
  // Without a camera or framing point CameraArrived runs inside this call, so the payment and the
  // finish still happen.
  MoveCameraThen(camera.Get(), targetCameraTransform.Get(), cameraMoveTime, [this] { CameraArrived(); });
}

void CashReward::CameraArrived() {
  if (auto* player = Level::Entry<RewardedCharacter>(playerController)) player->ReleaseLegs();
  if (GameObject* money = handMoney.Get()) money->SetActive(true);
  // With CoinController's default times at 60 frames per second the last of 50 coins lands after
  // about 1.5 s, inside kFinishDelay.
  createCoin.Invoke(kCoins);
  if (Animator* animator = playerAnimator.Get()) animator->SetTrigger(Money);
  tween::DelayedCall(
      *this, kFinishDelay,
      [this] {
        if (Level* finished = level.Get()) finished->FinishLevel(true);
      },
      TimeMode::Unscaled);
}

QUORVEL_TYPE(CashReward, "CashReward") {
  type.Base<Reward>();
  QUORVEL_REQUIRED_FIELDS(type, targetCameraTransform, camera);
  QUORVEL_FIELDS(type, cameraMoveTime, playerController);
  QUORVEL_REQUIRED_FIELDS(type, handMoney, cashAnimator, playerAnimator);
  type.UnitOf("cameraMoveTime", "s");
}
