/*
 * Plays a dip-and-return sequence on one body part when the tagged cake enters the trigger. Other
 * colliders, or an empty part, start nothing.
 */
#include "game/legchallenge/body_effector.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/sequence.h"
#include "platform/tween/transform_tweens.h"

using namespace engine;

void BodyEffector::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(kCakeTag)) return;
  Transform* part = rotated.Get();
  if (!part) return;
  const Quaternion original = part->rotation();
  // Multiplying on the right applies the turn in the part's own frame, whichever way the part
  // faces.
  const Quaternion dipped = original * math::AngleAxis(kDipDegrees, math::kRight);
  tween::NewSequence()
      .Append(tween::Rotate(*part, dipped, kDipTime))
      .AppendInterval(kHoldTime)
      .Append(tween::Rotate(*part, original, kBackTime));
}

QUORVEL_TYPE(BodyEffector, "BodyEffector") { QUORVEL_FIELDS(type, rotated); }
