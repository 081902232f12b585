#pragma once
// HandController: the hand of a can roll level. It swings the can while the
// player waits for the right moment, throws it with the bar's score and
// then hands the arm back to the animation.
//
//   idle       until gameplay starts (the gameplay controller's
//              OnGameplayStarted, subscribed on the first frame)
//   swinging   Activate: the right hand's IK target moves towards
//              rightHandIKTargetTransform's position and rotation and back,
//              loopDuration seconds each way, linear, for ever
//   flicking   ThrowCan(score), on the bar's OnUserClicked: the swing stops;
//              the target turns +10 degrees about x (from its local Euler
//              angles) and moves (0, 0.1, 0.1) in 0.15 s, then another
//              (0, 0.05, 0.05) in 0.15 s
//   released   as the second move starts: ReleaseCan(score); once it ends,
//              the arm release routine lowers the right-arm mapping weight
//              and the right-hand effector's position weight by 1.5 per
//              second at the end of each frame until the mapping reaches 0
//              (about 0.67 s from 1)
//
// ReleaseCan gives the can the same velocity, torque and force whatever the
// score; only its CanController's extraSpeed tells a perfect throw (score
// exactly 1: 1.6) from any other (0.2). The bar is listened to for one tap.
// Developer key: A reloads the first scene. Main thread only.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Rigidbody;
}
class AccuracyEdited;
class GameplayController;
class Level;

class HandController : public engine::Component {
 public:
  static constexpr float kFlickDuration = 0.15f;    // seconds of each flick move
  static constexpr float kArmReleaseSpeed = 1.5f;   // weight per second
  static constexpr float kPerfectExtraSpeed = 1.6f;
  static constexpr float kNormalExtraSpeed = 0.2f;

  engine::Ref<engine::Transform> rightHandIKTransform;        // the right hand's IK target; required
  engine::Ref<engine::Transform> rightHandIKTargetTransform;  // far end of the swing; required
  engine::Ref<engine::Transform> can;  // carried by the rig until the release; with a Rigidbody and a CanController
  engine::Vector3 releaseTorque{0.0f};    // newton-metres, applied once at release (force mode)
  engine::Vector3 releaseVelocity{0.0f};  // world units per second, set at release
  engine::Vector3 releaseForce{0.0f};     // newtons, applied once at release (force mode)
  float loopDuration = 1.0f;              // seconds, default 1: one swing leg (one direction)

  // The hand a level refers to through Level::handController (see
  // Level::Entry); nullptr when the level has none.
  static HandController* FromLevel(const Level& level);

  // Remembers the bar and throws on its next OnUserClicked.
  void ListenAccuracy(AccuracyEdited* accuracyMechanicWidget);
  // Starts the swing (run when gameplay starts).
  void Activate();
  // The throw: the flick with `power` (the bar's score), and no more
  // listening to the bar.
  void ThrowCan(float power);

  // Whether the can has been let go (for tools and the autoplay bot).
  bool IsReleased() const { return _released; }
  // Whether the swing has started (gameplay began) and the can is still held.
  bool IsSwinging() const { return _swinging && !_released; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MoveHand(float power);
  void ReleaseCan(float power);
  engine::Routine ReleaseArm();

  engine::Ref<engine::Rigidbody> _canRigidbody;
  engine::Ref<AccuracyEdited> _accuracyMechanicWidget;
  engine::SubscriptionId _accuracySubscription = 0;
  engine::Ref<GameplayController> _gameplayController;
  engine::SubscriptionId _gameplaySubscription = 0;
  bool _released = false;
  bool _swinging = false;
};
