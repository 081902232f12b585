#pragma once
// LegIKController: the stepping character of a leg challenge level, on the
// character's root. The left foot's IK target (leftIKTransform, followed by
// the BipedIK's left foot effector) swings by itself; one tap while the leg
// is above the stairs stops the swing and steps the foot down onto the stair
// below, the character leaning and creeping forward; the foot settles and
// the reward under it is paid, which ends the level.
//
// States: waiting (swing running, isActive false) -> armed (the gameplay
// controller's OnGameplayStarted) -> stepping (tap accepted: isActive
// false, move true) -> settling (the foot touched a stair: 0.05 s wait,
// 0.5 s foot placement, 0.5 s wait) -> rewarding (1 s of real time, then
// the reward's GiveReward and the reset). It stays unarmed afterwards.
//
// Timing:
// * Start: records the IK target's world position, the root's rotation and
//   position, finds the BipedIK on this object, starts the swing (a world
//   move of the IK target to leftIkTargetPositionTransform over
//   loopDuration, yo-yo, endless, default ease), subscribes to the foot's
//   onStairsHit and to OnGameplayStarted.
// * Update: the secondary pointer button resets the player and restarts the
//   swing (a developer input; it also drops a step in progress); then a
//   primary button press while armed and over the stairs starts a step;
//   then, while armed, the S key kills the swing (developer input).
// * The step advances once per physics step (WaitForFixedUpdate), until the
//   foot touches a collider tagged "Stairs". A step whose foot never touches
//   one keeps travelling.
// * The reward lookup after settling is the reward probe from the leg body
//   (reward_probe.h); without a reward nothing is paid and the level does
//   not finish.
// * The leg body may ride on the IK target between steps (LegCharacter puts
//   it there, so the stair test starts where the foot is). At the start of
//   a step such a body is let go (re-parented to the IK target's parent,
//   keeping its world pose) so that it follows the target on its own: each
//   physics step it moves kLegFollowSpeed x the step time (5 m/s, 0.1 m a
//   step at 50 Hz) straight at the target, a fixed stride that may carry
//   it past a slower target, so it runs up to a stride ahead of or behind
//   the foot. A reset of the player puts it back on the IK target.
// * OnDestroy kills the tweens on the IK target, the pending reward call
//   and unsubscribes from OnGameplayStarted, so a destroyed level leaves
//   nothing running.

#include "game/rewards/rewarded_character.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/tween/tween.h"

namespace engine {
class BipedIK;
class Rigidbody;
class Transform;
}  // namespace engine
class FootController;
class GameplayController;
class Reward;

class LegIKController : public engine::Component, public RewardedCharacter {
 public:
  static constexpr const char* kStairsLayer = "Stairs";
  static constexpr float kProbeDistance = 100.0f;   // metres, stair test and step destination
  static constexpr float kMaxStepSpeed = 0.05f;     // metres per physics step, either sign
  static constexpr float kSpeedGrowth = 1.2f;       // per physics step
  static constexpr float kLegFollowSpeed = 5.0f;    // metres per second, leg body towards the IK target
  static constexpr float kCreepSpeed = 0.3f;        // metres per second, root along world forward
  static constexpr float kMaxMaintainRotation = 0.9f;
  static constexpr float kSettleWait = 0.05f;       // seconds of game time
  static constexpr float kFootPlantHeight = 0.09f;  // metres above the tread
  static constexpr float kFootPlantTime = 0.5f;     // seconds
  static constexpr float kRewardWait = 0.5f;        // seconds of game time after the foot placement began
  static constexpr float kRewardDelay = 1.0f;       // seconds of real time before GiveReward
  static constexpr float kResetTime = 0.5f;         // seconds

  // A tap may start a step; set when gameplay starts, cleared when a step begins.
  bool isActive = false;
  engine::Ref<engine::Transform> leftIKTransform;                // the left foot's IK target
  engine::Ref<engine::Transform> leftIkTargetPositionTransform;  // far end of the swing
  // The leg's physical body: the stair and reward probes start from its
  // position; it follows the IK target during a step.
  engine::Ref<engine::Rigidbody> legTransform;
  engine::Ref<FootController> footController;  // the foot's stair reporter
  float loopDuration = 1.0f;   // seconds per swing leg (one direction), default 1
  float rotationSpeed = 0.4f;  // degrees per physics step of forward lean while stepping, default 0.4
  float moveSpeed = 0.01f;     // metres per physics step, the IK target's first step speed, default 0.01

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Hands the foot back to the animation: the left foot effector's position
  // and rotation weights become 0.
  void ReleaseLegs() override;
  // The OnGameplayStarted handler: arms the tap.
  void Activate() { isActive = true; }
  // The onStairsHit handler: the step stops travelling.
  void StopMove() { move = false; }

  // Side-effect free queries (the autoplay bot, tools). Raycasts see poses
  // as of the last physics step (physics.h).
  // The stair test: a "Stairs" collider lies straight below the leg body.
  bool IsLegOverStairs() const;
  // The reward the settled foot would find if it came down right here: the
  // reward probe from the leg body's position. nullptr when none.
  Reward* RewardBelowLeg() const;
  // A step is travelling or settling.
  bool IsStepping() const { return _step.IsRunning(); }
  bool IsSwinging() const { return _swing.IsActive(); }

 private:
  engine::Routine StepRoutine(engine::Vector3 destination);
  void StartSwing();
  void ResetPlayer(bool restart);
  void LookUpReward();
  engine::Vector3 StepDestination(const engine::Transform& target) const;
  void SubscribeToGameplay();
  void LetGoOfLegBody();
  void PutLegBodyBack();

  engine::Vector3 _initialRotation{0};           // Euler degrees of the root at start
  engine::Vector3 _initialPosition{0};           // the IK target's world position at start
  engine::Vector3 _initialTransformPosition{0};  // the root's world position at start
  engine::Ref<engine::BipedIK> _bodyIk;
  bool move = false;  // the current step still travels; cleared when the foot touches a stair

  engine::Tween _swing;
  engine::Tween _rewardCall;
  engine::RoutineHandle _step;
  bool _legLetGo = false;  // the leg body was taken off the IK target for the step
  engine::Ref<GameplayController> _gameplayController;
  engine::SubscriptionId _gameplayStarted = 0;
  engine::SubscriptionId _stairsHit = 0;
};
