/*
 * Carries one tap through a whole step: Update stops the swing and starts StepRoutine, the foot's
 * stair event ends the travel by clearing `move`, and the routine then plants the foot and calls
 * LookUpReward, which schedules the payment and the reset. `isActive` gates the tap and `move`
 * gates the travel loop. Start must run before any reset, because ResetPlayer returns to the poses
 * it records.
 */
#include "game/legchallenge/leg_ik_controller.h"

#include <algorithm>
#include <string>

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/legchallenge/foot_controller.h"
#include "game/rewards/reward.h"
#include "game/rewards/reward_probe.h"
#include "platform/anim/biped_ik.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween_manager.h"

using namespace engine;

namespace {

constexpr Vector3 kDown{0, -1, 0};
constexpr Vector3 kProbeLift{0, 1, 0};  // the settle probe starts this far above the leg

int StairsMask() { return LayerMask::GetMask({LegIKController::kStairsLayer}); }

// Does nothing when there is no tween manager.
void KillTweensOf(const Object& target) {
  if (TweenManager* tweens = TweenManager::Instance()) tweens->Kill(target.GetInstanceId());
}

}  // namespace

void LegIKController::Start() {
  Transform* target = leftIKTransform.Get();
  if (!target) return;  // a required field; only a controller made in code lacks it
  // Read before StartSwing, since the swing moves this same transform.
  _initialPosition = target->position();
  _initialRotation = transform().eulerAngles();
  _initialTransformPosition = transform().position();
  _bodyIk = Ref<BipedIK>(GetComponent<BipedIK>());
  if (!_bodyIk)
    Debug::LogError("LegIKController '" + name() + "': no BipedIK on its object; steps leave the leg's IK weights alone");
  if (!legTransform)
    Debug::LogError("LegIKController '" + name() + "': legTransform is not set; every tap is ignored");

  StartSwing();
  if (FootController* foot = footController.Get())
    _stairsHit = foot->onStairsHit.Subscribe(*this, [this] {
      // Reads `move` before StopMove clears it, so later touches in the same step are silent.
      // IsStepping is needed too, because `move` is already true before the first tap.
      if (move && IsStepping()) GameAudio::Play(GameAudio::Step);  // the first touch of a travelling step
      StopMove();
    });
  else
    Debug::LogError("LegIKController '" + name() + "': footController is not set; a step never settles");
  move = true;
  SubscribeToGameplay();
}

void LegIKController::SubscribeToGameplay() {
  GameplayController* controller = GameManager::Gameplay();
  if (!controller) {
    Debug::LogError("LegIKController '" + name() + "': no game manager with a gameplay controller; the leg is never armed");
    return;
  }
  _gameplayController = Ref<GameplayController>(controller);
  _gameplayStarted = controller->OnGameplayStarted.Subscribe(*this, [this] { Activate(); });
}

// Swings from wherever the target is now, so it must be at its start position when this is called.
// At the default duration, out and back takes 2 s.
void LegIKController::StartSwing() {
  Transform* target = leftIKTransform.Get();
  Transform* end = leftIkTargetPositionTransform.Get();
  if (!target) return;
  if (!end) return;  // a required field
  _swing = tween::Move(*target, end->position(), loopDuration).SetLoops(-1, LoopType::Yoyo);
}

void LegIKController::Update() {
  // Handled before the tap and arms the leg, so a primary press in the same frame may already
  // start a step.
  if (Input::GetMouseButtonDown(1)) ResetPlayer(true);

  if (Input::GetMouseButtonDown(0) && isActive && IsLegOverStairs()) {
    if (Transform* target = leftIKTransform.Get()) {
      // The swing, or a reset's return move, would otherwise keep pulling the target against the
      // step.
      KillTweensOf(*target);
      const Vector3 destination = StepDestination(*target);
      LetGoOfLegBody();
      _step = StartRoutine(*this, StepRoutine(destination));
    }
  }

  if (isActive && Input::GetKeyDown(KeyCode::S)) _swing.Kill();
}

bool LegIKController::IsLegOverStairs() const {
  const Rigidbody* leg = legTransform.Get();
  return leg && Physics::Raycast(leg->position(), kDown, kProbeDistance, StairsMask());
}

Reward* LegIKController::RewardBelowLeg() const {
  const Rigidbody* leg = legTransform.Get();
  return leg ? FindRewardBelow(leg->position()) : nullptr;
}

// The ray starts at the IK target and accepts any default layer, unlike the stair test. With no
// hit the step aims at height 0: from (1, 2, 3) to (1, 0, 3).
Vector3 LegIKController::StepDestination(const Transform& target) const {
  const Vector3 from = target.position();
  RaycastHit hit;
  if (Physics::Raycast(from, kDown, hit, kProbeDistance, Physics::DefaultRaycastLayers)) return hit.point;
  return {from.x, 0.0f, from.z};
}

Routine LegIKController::StepRoutine(Vector3 destination) {
  move = true;
  isActive = false;
  Vector3 direction{0, -1, 0};
  if (const Transform* target = leftIKTransform.Get()) {
    const Vector3 toDestination = destination - target->position();
    const float length = glm::length(toDestination);
    // A destination on top of the target gives no direction to normalise, so the step keeps
    // heading straight down.
    if (length > 1e-6f) direction = toDestination / length;
  }
  // A local copy, so the growth below leaves moveSpeed unchanged for the next step.
  float speed = moveSpeed;
  const float lean = rotationSpeed;

  while (move) {
    co_await WaitForFixedUpdate{};
    // The foot may touch during the wait; without this second test the leg would take one more
    // stride.
    if (!move) break;
    Transform* target = leftIKTransform.Get();
    if (!target) co_return;
    const float step = Time::fixedDeltaTime();
    // A fixed angle per physics step, not scaled by time: 0.4 degrees at 50 Hz is 20 degrees a
    // second.
    transform().Rotate(Vector3(lean, 0, 0), Space::Self);
    target->SetPosition(target->position() + direction * speed);
    if (Rigidbody* leg = legTransform.Get()) {
      const Vector3 toTarget = target->position() - leg->position();
      const float distance = glm::length(toTarget);
      if (distance > 1e-6f) leg->SetPosition(leg->position() + toTarget / distance * step * kLegFollowSpeed);
    }
    transform().SetPosition(transform().position() + math::kForward * kCreepSpeed * step);
    // From 0.01 the strides grow to 0.012, 0.0144 and so on, reaching the 0.05 limit on the tenth.
    // The two-sided clamp keeps a negative moveSpeed negative.
    speed = std::clamp(speed * kSpeedGrowth, -kMaxStepSpeed, kMaxStepSpeed);
    if (BipedIK* ik = _bodyIk.Get()) {
      float& weight = ik->leftLegMapping.maintainRotationWeight;
      // Tested before adding, so the weight can end up to one time step above the limit.
      if (weight < kMaxMaintainRotation) weight += step;
    }
  }

  co_await WaitForSeconds{kSettleWait};
  if (const Rigidbody* leg = legTransform.Get()) {
    RaycastHit hit;
    Transform* target = leftIKTransform.Get();
    // Starting 1 m up finds a tread even when the leg body has come to rest level with it or a
    // little below. A tread at height 0.5 puts the target at 0.59.
    if (target && Physics::Raycast(leg->position() + kProbeLift, kDown, hit, kProbeDistance, StairsMask()))
      tween::Move(*target, hit.point + Vector3(0, kFootPlantHeight, 0), kFootPlantTime);
  }
  // This wait is as long as the foot placement, so the lookup comes as the placement ends; change
  // the two constants together.
  co_await WaitForSeconds{kRewardWait};
  LookUpReward();
}

void LegIKController::LookUpReward() {
  const Rigidbody* leg = legTransform.Get();
  Reward* reward = leg ? FindRewardBelow(leg->position(), this) : nullptr;
  if (!reward) return;
  // The reward by id: a plain capture, kept without a heap allocation.
  const ObjectId found = reward->GetInstanceId();
  // Unscaled time lets the reward arrive even if game time is slowed or stopped.
  _rewardCall = tween::DelayedCall(
      *this, kRewardDelay,
      [this, found] {
        // The reward may be destroyed during the delay, so it is looked up again; the reset
        // happens either way.
        if (auto* given = static_cast<Reward*>(Object::Find(found))) given->GiveReward();
        ResetPlayer(false);
      },
      TimeMode::Unscaled);
}

// Does nothing for a body that does not ride on the target; _legLetGo records that there is
// something to undo.
void LegIKController::LetGoOfLegBody() {
  Rigidbody* leg = legTransform.Get();
  Transform* target = leftIKTransform.Get();
  if (!leg || !target || !leg->transform().IsChildOf(*target)) return;
  leg->transform().SetParent(target->parent(), true);
  _legLetGo = true;
}

void LegIKController::PutLegBodyBack() {
  Rigidbody* leg = legTransform.Get();
  Transform* target = leftIKTransform.Get();
  if (!_legLetGo || !leg || !target) return;
  leg->transform().SetParent(target, false);
  // Drops whatever lead or lag the body had on the target when the step ended.
  leg->transform().SetLocalPosition(Vector3(0));
  _legLetGo = false;
}

void LegIKController::ResetPlayer(bool restart) {
  // The other caller is the reward call itself, which must not be killed while it runs.
  if (restart) {
    _step.Stop();
    _rewardCall.Kill();
  }
  // Done before the return move, so that the body rides home with the target.
  PutLegBodyBack();
  Transform& root = transform();
  KillTweensOf(root);
  tween::Rotate(root, _initialRotation, kResetTime, RotateMode::Shortest);
  tween::Move(root, _initialTransformPosition, kResetTime);
  Transform* target = leftIKTransform.Get();
  if (!target) return;
  KillTweensOf(*target);
  Tween back = tween::Move(*target, _initialPosition, kResetTime);
  if (restart) {
    // Armed at once, while the swing waits for the return move to finish.
    isActive = true;
    // A Ref rather than `this`, since the controller may be gone when the tween completes.
    Ref<LegIKController> self(this);
    back.OnComplete([self] {
      if (LegIKController* controller = self.Get()) controller->StartSwing();
    });
  }
}

void LegIKController::ReleaseLegs() {
  // Searches for the component itself when called before Start has stored it.
  BipedIK* ik = _bodyIk ? _bodyIk.Get() : GetComponent<BipedIK>();
  if (!ik) return;
  ik->leftFootEffector.positionWeight = 0;
  ik->leftFootEffector.rotationWeight = 0;
}

void LegIKController::OnDestroy() {
  if (Transform* target = leftIKTransform.Get()) KillTweensOf(*target);
  _rewardCall.Kill();
  // The gameplay controller and the foot may be destroyed first, so each is checked before
  // unsubscribing.
  if (GameplayController* controller = _gameplayController.Get())
    controller->OnGameplayStarted.Unsubscribe(_gameplayStarted);
  if (FootController* foot = footController.Get()) foot->onStairsHit.Unsubscribe(_stairsHit);
}

QUORVEL_TYPE(LegIKController, "LegIKController") {
  QUORVEL_FIELDS(type, isActive);
  QUORVEL_REQUIRED_FIELDS(type, leftIKTransform, leftIkTargetPositionTransform);
  // Filled from the rig (LegCharacter) when a file leaves them out.
  QUORVEL_FIELDS(type, legTransform, footController, loopDuration, rotationSpeed, moveSpeed);
  type.Method("ReleaseLegs", &LegIKController::ReleaseLegs).Method("Activate", &LegIKController::Activate);
  type.UnitOf("loopDuration", "s").UnitOf("rotationSpeed", "deg/step").UnitOf("moveSpeed", "m/step");
}
