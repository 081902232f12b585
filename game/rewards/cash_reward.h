#pragma once
// CashReward: the winning reward. Its show, from GiveReward():
//   1. cashAnimator is enabled (the cash pile reacts);
//   2. after 1 s of real time the reward camera moves to
//      targetCameraTransform (reward_camera.h);
//   3. when it arrives: playerController, when set, releases the legs from
//      the IK (RewardedCharacter::ReleaseLegs); handMoney is activated;
//      createCoin is raised with 50; the trigger "Money" is set on
//      playerAnimator;
//   4. 2 s of real time after the arrival, level.FinishLevel(true).
// Every stage is bound to this component: once it is destroyed nothing
// more of the show runs.

#include "game/rewards/reward.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class CashReward : public Reward {
 public:
  static constexpr float kCameraDelay = 1.0f;  // seconds of real time before the camera move
  static constexpr float kFinishDelay = 2.0f;  // seconds of real time from the arrival to the finish
  static constexpr int kCoins = 50;            // coins paid per show

  // Raised during each cash show with the number of coins to pay; the coin
  // counter listens. Shared by every cash reward of the process.
  static inline engine::Event<int> createCoin;
  // Animator parameter hash of the trigger "Money".
  static const int Money;

  engine::Ref<engine::Transform> targetCameraTransform;  // the framing point (position and rotation)
  engine::Ref<engine::Transform> camera;                 // the level camera's transform
  float cameraMoveTime = 0.8f;                           // seconds, default 0.8
  // Optional: the stepping character, a RewardedCharacter component or the
  // object that carries one.
  engine::Ref<engine::Component> playerController;
  engine::Ref<engine::GameObject> handMoney;             // money in the character's hand; activated
  engine::Ref<engine::Animator> cashAnimator;            // the cash pile; enabled when the reward is given
  engine::Ref<engine::Animator> playerAnimator;          // the character's animator

  void GiveReward() override;

 private:
  void MoveCamera();
  void CameraArrived();
};
