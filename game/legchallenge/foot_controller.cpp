/*
 * Turns the entry of an object tagged as stairs into the onStairsHit event; other colliders are
 * ignored.
 */
#include "game/legchallenge/foot_controller.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_builder.h"

void FootController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(kStairsTag)) onStairsHit.Invoke();
}

QUORVEL_TYPE(FootController, "FootController") {}
