#pragma once
// CanController: the rules a thrown can adds to the plain simulation.
//
//   Rest test, each physics step (FixedUpdate): while checkSpeed is set and
//   the can's speed is below 0.02 world units per second, checkSpeed is
//   cleared and the reward under the can (the reward probe from the can's
//   position, reward_probe.h) gets GiveReward(). So each release pays at
//   most once, and a can resting where no reward lies pays nothing.
//   Ground slow-down: the first collision with an object tagged "Ground"
//   schedules SlowDown 1.5 s of game time later; later contacts do nothing.
//   SlowDown tweens the body's linear drag from 0.5 to the final drag over
//   1 s (the tweening engine's default ease): 1.35 when extraSpeed > 1 (a
//   perfect throw rolls further), 1.8 otherwise. The drag then stays there.
//   Sound: the first ground contact of a watched can starts the rolling
//   loop (GameAudio::CanRoll) on an AudioSource of the can's own; the rest
//   stops it.
//
// The hand (HandController::ReleaseCan) sets checkSpeed and extraSpeed in
// the frame it lets go. Main thread only.

#include "game/rewards/reward.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/reflected.h"
#include "platform/tween/tween.h"

namespace engine {
class AudioSource;
class Rigidbody;
}

class CanController : public engine::Component {
  QUORVEL_REFLECTED(CanController);

 public:
  static constexpr float kRestSpeed = 0.02f;         // world units per second; the rest test is strict (<)
  static constexpr float kSlowDownDelay = 1.5f;      // seconds of game time after the first ground contact
  static constexpr float kSlowDownDuration = 1.0f;   // seconds of the drag tween
  static constexpr float kStartDrag = 0.5f;          // drag at the start of the slow-down, whatever it was
  static constexpr float kPerfectDrag = 1.35f;       // final drag when extraSpeed > 1
  static constexpr float kNormalDrag = 1.8f;         // final drag otherwise
  static constexpr const char* kGroundTag = "Ground";

  bool checkSpeed = false;  // watch for the rest; set at release, cleared when the rest is seen
  float extraSpeed = 0.0f;  // set at release: 1.6 after a perfect throw, 0.2 otherwise

  // The final drag the slow-down ends on for the current extraSpeed.
  float FinalDrag() const { return extraSpeed > 1.0f ? kPerfectDrag : kNormalDrag; }
  // The ground slow-down has been scheduled (it happens at most once).
  bool SlowDownScheduled() const { return slowUsed; }
  // The reward the rest test found under the can and gave; nullptr before
  // the rest, when nothing lay below, or once that reward is destroyed.
  Reward* FoundReward() const { return _foundReward.Get(); }
  // The can has come to rest after a release (the rest test fired).
  bool HasRested() const { return _rested; }

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void SlowDown();
  void FindReward();

  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::AudioSource> _rollSound;
  bool slowUsed = false;
  bool _rested = false;
  engine::Ref<Reward> _foundReward;
  engine::Tween _slowDown;
};
