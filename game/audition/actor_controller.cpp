/*
 * Turns a target's pose into two tweens on the actor's own transform, and registers Move with
 * reflection.
 */
#include "game/audition/actor_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/tweens.h"

QUORVEL_TYPE(ActorController, "ActorController") { type.Method("Move", &ActorController::Move); }

void ActorController::Move(engine::Transform* target) {
  if (!target) {
    engine::Debug::LogError("ActorController '" + gameObject().name() + "': Move without a target place");
    return;
  }
  engine::Transform& self = transform();
  const engine::Vector3 to = target->position();
  // With an ease this is only the average speed: 3 units away takes 3 s, while the turn still ends
  // after 0.5 s.
  const float duration = glm::distance(to, self.position());
  // Two walks on one transform would fight each other frame by frame; the
  // latest order wins.
  engine::tween::Kill(self);
  engine::tween::Move(self, to, duration);
  engine::tween::Rotate(self, target->rotation(), kTurnDuration);
}
