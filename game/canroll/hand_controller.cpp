/*
 * Drives one throw as a chain of callbacks in which each step starts the next. Start ties the
 * gameplay event to Activate, ListenAccuracy ties the bar's tap to ThrowCan, and the flick that
 * ThrowCan begins leads to ReleaseCan and then to the ReleaseArm routine. The hand is moved by
 * tweens on its IK target, so the flick has to kill the swing before it adds its own. _released is
 * set once the can has gone, and it stops a second throw from launching the can again.
 */
#include "game/canroll/hand_controller.h"

#include "game/canroll/accuracy_edited.h"
#include "game/canroll/can_controller.h"
#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "platform/anim/biped_ik.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_builder.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/tween/tweens.h"

using namespace engine;

HandController* HandController::FromLevel(const Level& level) { return Level::Entry<HandController>(level.handController); }

void HandController::Start() {
  // Looked up once here; ReleaseCan uses the kept Ref. Without a body the swing still starts, and
  // it is ReleaseCan that refuses the throw.
  if (Transform* canTransform = can.Get()) _canRigidbody = Ref<Rigidbody>(canTransform->GetComponent<Rigidbody>());
  // The can joins the hand's parent when it is released (ReleaseCan): room for it now.
  if (Transform* parent = transform().parent()) parent->gameObject().ReserveChildren(1);
  if (!_canRigidbody) Debug::LogError("HandController '" + name() + "': the can has no Rigidbody; it cannot be thrown");
  GameplayController* gameplay = GameManager::Gameplay();
  if (!gameplay) {
    Debug::LogError("HandController '" + name() + "': no gameplay controller; the hand does not start by itself");
    return;
  }
  _gameplayController = Ref<GameplayController>(gameplay);
  // The lambda holds a plain `this`, so the id is kept for OnDestroy to end the subscription with.
  _gameplaySubscription = gameplay->OnGameplayStarted.Subscribe(*this, [this] { Activate(); });
}

void HandController::Activate() {
  Transform* hand = rightHandIKTransform.Get();
  Transform* end = rightHandIKTargetTransform.Get();
  if (!hand || !end) return;  // required fields; only a hand made in code lacks them
  // From here IsSwinging is true, and it stays so through the first flick move, until ReleaseCan
  // sets _released.
  _swinging = true;
  // The target's pose is read once, now; moving it later does not change the swing. Both tweens
  // share loopDuration, so position and rotation reach the far end together: with 1 s, there at 1
  // s and back at 2 s.
  tween::Move(*hand, end->position(), loopDuration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
  tween::Rotate(*hand, end->eulerAngles(), loopDuration, RotateMode::Shortest)
      .SetLoops(-1, LoopType::Yoyo)
      .SetEase(Ease::Linear);
}

void HandController::ListenAccuracy(AccuracyEdited* accuracyMechanicWidget) {
  // The stored id belongs to the previous bar, so it must be used before the new subscription
  // overwrites it. Passing null just stops the listening.
  if (AccuracyEdited* previous = _accuracyMechanicWidget.Get()) previous->OnUserClicked.Unsubscribe(_accuracySubscription);
  _accuracyMechanicWidget = Ref<AccuracyEdited>(accuracyMechanicWidget);
  if (!accuracyMechanicWidget) return;
  _accuracySubscription = accuracyMechanicWidget->OnUserClicked.Subscribe(*this, [this](float score) { ThrowCan(score); });
}

void HandController::ThrowCan(float power) {
  MoveHand(power);
  if (AccuracyEdited* bar = _accuracyMechanicWidget.Get()) bar->OnUserClicked.Unsubscribe(_accuracySubscription);
  _accuracyMechanicWidget.Reset();
}

void HandController::MoveHand(float power) {
  Transform* hand = rightHandIKTransform.Get();
  if (!hand) {
    ReleaseCan(power);
    return;
  }
  // The swing loops without end and would pull against the flick. The kill must come before the
  // new tweens, as it works on everything that moves this transform.
  tween::Kill(*hand);
  tween::Rotate(*hand, hand->localEulerAngles() + Vector3(10, 0, 0), kFlickDuration);
  // The controller by id and the power: plain captures, kept without a heap allocation.
  const ObjectId self = GetInstanceId();
  // The hand may be destroyed during the 0.15 s, so each callback looks it up again by id and
  // gives up if it is gone.
  tween::Move(*hand, hand->position() + Vector3(0, 0.1f, 0.1f), kFlickDuration).OnComplete([self, power] {
    auto* controller = static_cast<HandController*>(Object::Find(self));
    if (!controller) return;
    if (Transform* h = controller->rightHandIKTransform.Get())
      tween::Move(*h, h->position() + Vector3(0, 0.05f, 0.05f), kFlickDuration).OnComplete([self] {
        auto* c = static_cast<HandController*>(Object::Find(self));
        if (c && c->gameObject().activeInHierarchy()) StartRoutine(*c, c->ReleaseArm());
      });
    controller->ReleaseCan(power);
  });
}

void HandController::ReleaseCan(float power) {
  // A repeated throw ends here. The flag is set only after the checks below, so a release that
  // failed for want of a body can be tried again.
  if (_released) return;
  Transform* canTransform = can.Get();
  Rigidbody* body = _canRigidbody.Get();
  if (!canTransform || !body) {
    Debug::LogError("HandController '" + name() + "': no can with a Rigidbody to release");
    return;
  }
  _released = true;
  canTransform->SetParent(transform().parent(), true);
  body->useGravity = true;
  body->SetVelocity(releaseVelocity);
  body->AddTorque(releaseTorque);
  body->AddForce(releaseForce);
  GameAudio::Play(GameAudio::Throw);
  if (CanController* controller = canTransform->GetComponent<CanController>()) {
    controller->checkSpeed = true;
    // The score arrives unchanged from the tap and is compared exactly: 0.999 gives 0.2, not 1.6.
    controller->extraSpeed = power == 1.0f ? kPerfectExtraSpeed : kNormalExtraSpeed;
  } else {
    Debug::LogError("HandController '" + name() + "': the can has no CanController; its rest is never seen");
  }
}

Routine HandController::ReleaseArm() {
  Ref<BipedIK> ik(GetComponent<BipedIK>());
  if (!ik) {
    Debug::LogError("HandController '" + name() + "': no BipedIK on the hand's object; the arm stays in IK");
    co_return;
  }
  co_await WaitForEndOfFrame{};
  // The solver is fetched anew after every wait, since it can vanish between frames; the loop then
  // simply ends.
  while (BipedIK* solver = ik.Get()) {
    if (!(solver->rightArmMapping.weight > 0)) break;
    const float step = kArmReleaseSpeed * Time::deltaTime();
    solver->rightArmMapping.weight -= step;
    solver->rightHandEffector.positionWeight -= step;
    co_await WaitForEndOfFrame{};
  }
}

void HandController::Update() {
  if (Input::GetKeyDown(KeyCode::A)) SceneManager::LoadScene(0);
}

void HandController::OnDestroy() {
  // The swing has no end of its own, so it must be stopped when the hand goes.
  if (Transform* hand = rightHandIKTransform.Get()) tween::Kill(*hand);
  if (GameplayController* gameplay = _gameplayController.Get()) gameplay->OnGameplayStarted.Unsubscribe(_gameplaySubscription);
  if (AccuracyEdited* bar = _accuracyMechanicWidget.Get()) bar->OnUserClicked.Unsubscribe(_accuracySubscription);
}

QUORVEL_TYPE(HandController, "HandController") {
  QUORVEL_REQUIRED_FIELDS(type, rightHandIKTransform, rightHandIKTargetTransform);
  QUORVEL_FIELDS(type, can, releaseTorque, releaseVelocity,
                 releaseForce, loopDuration);
  type.Method("Activate", &HandController::Activate).Method("ThrowCan", &HandController::ThrowCan);
  type.UnitOf("releaseTorque", "N m").UnitOf("releaseVelocity", "m/s").UnitOf("releaseForce", "N").UnitOf("loopDuration", "s");
}
