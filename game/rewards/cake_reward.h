#pragma once
// CakeReward: the losing reward. Its show, from GiveReward():
//   1. cakeStaticAnimator is enabled (the placed cake reacts);
//   2. after 1 s of real time the reward camera moves to
//      targetCameraTransform (reward_camera.h);
//   3. when it arrives: the time scale is halved (slow motion) and doubled
//      again 1 s of game time later (2 s of real time at half speed);
//      cakeAnimator's object is activated and its trigger "Cake" set (the
//      cake flies); cakefaceAnim is enabled and played from its start;
//   4. 3 s of real time after the arrival, level.FinishLevel(false).
// Every stage is bound to this component: once it is destroyed nothing
// more of the show runs, and a slow motion still in force is undone then,
// so the time scale always ends where the show found it.

#include "game/rewards/reward.h"
#include "platform/core/ref.h"

namespace engine {
class Animation;
class Animator;
class Transform;
}  // namespace engine

class CakeReward : public Reward {
 public:
  static constexpr float kCameraDelay = 1.0f;       // seconds of real time before the camera move
  static constexpr float kSlowMotionScale = 0.5f;   // time scale factor while the cake flies
  static constexpr float kSlowMotionLength = 1.0f;  // seconds of game time in slow motion
  static constexpr float kFinishDelay = 3.0f;       // seconds of real time from the arrival to the finish

  engine::Ref<engine::Animator> cakeAnimator;        // the flying cake; its object is activated by the show
  engine::Ref<engine::Transform> targetCameraTransform;  // the framing point (position and rotation)
  engine::Ref<engine::Transform> camera;             // the level camera's transform
  float cameraMoveTime = 0.8f;                       // seconds, default 0.8
  engine::Ref<engine::Animator> cakeStaticAnimator;  // the placed cake; enabled when the reward is given
  engine::Ref<engine::Animation> cakefaceAnim;       // the character's face animation

  void GiveReward() override;
  void OnDestroy() override;

  // Undoes one slow motion of the show (doubles the time scale).
  void Revert();

 private:
  void MoveCamera();
  void CameraArrived();

  int _slowMotions = 0;  // slow motions started and not yet reverted
};
