/*
 * Adds rest detection, rolling sound and a drag change to a simulated can through physics
 * callbacks. The fixed step looks for rest, and the first ground collision starts the sound and a
 * delayed drag tween. The two are gated apart, by checkSpeed and slowUsed, so a can may rest and
 * pay before its drag has changed.
 */
#include "game/canroll/can_controller.h"

#include <glm/geometric.hpp>

#include "game/core/game_audio.h"
#include "game/rewards/reward.h"
#include "game/rewards/reward_probe.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"
#include "platform/tween/value_tweens.h"

using namespace engine;

void CanController::Start() {
  _rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
  if (!_rigidbody) Debug::LogError("CanController '" + name() + "': the can has no Rigidbody; it is never watched");
  // The rolling sound's source is made with the level, not in the frame the can lands.
  if (!_rollSound) _rollSound = Ref<AudioSource>(gameObject().AddComponent<AudioSource>());
}

void CanController::FixedUpdate() {
  if (!checkSpeed) return;
  Rigidbody* body = _rigidbody.Get();
  if (!body) return;
  if (glm::length(body->velocity()) < kRestSpeed) {
    // Cleared before the reward is sought, so the next physics step returns at once. Setting it
    // again re-arms the test.
    checkSpeed = false;
    _rested = true;
    if (AudioSource* sound = _rollSound.Get()) sound->Stop();
    FindReward();
  }
}

void CanController::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(kGroundTag) || slowUsed) return;
  slowUsed = true;
  if (checkSpeed) {
    AudioSource* sound = _rollSound.Get();
    if (!sound) _rollSound = Ref<AudioSource>(sound = &gameObject().AddComponent<AudioSource>());
    GameAudio::PlayLoop(*sound, GameAudio::CanRoll);
  }
  tween::DelayedCall(*this, kSlowDownDelay, [this] { SlowDown(); });
}

void CanController::SlowDown() {
  Rigidbody* body = _rigidbody.Get();
  // The final drag is worked out here, after the delay, so an extraSpeed set since the contact
  // still counts: 1.6 ends at 1.35, 0.2 at 1.8.
  if (!body) return;
  _slowDown = tween::FromTo(*body, kStartDrag, FinalDrag(), [body](float drag) { body->drag = drag; },
                            kSlowDownDuration);
}

void CanController::FindReward() {
  if (Reward* reward = FindRewardBelow(transform().position(), this)) {
    // Stored before giving, so FoundReward() already answers for whatever GiveReward sets off.
    _foundReward = engine::Ref<Reward>(reward);
    reward->GiveReward();
  }
}

QUORVEL_TYPE(CanController, "CanController") {
  QUORVEL_FIELDS(type, checkSpeed, extraSpeed);
  type.Method("SlowDown", &CanController::SlowDown);
  type.UnitOf("extraSpeed", "x");
}
