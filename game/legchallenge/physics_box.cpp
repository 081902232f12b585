/*
 * Gives its object a box collider, and on request a kinematic body without gravity, from plain
 * fields when it awakes.
 */
#include "game/legchallenge/physics_box.h"

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

void PhysicsBox::Awake() {
  GameObject& object = gameObject();
  // An object that already has a box collider is left as it is and gets no body either.
  if (object.GetComponent<BoxCollider>()) return;
  if (kinematicBody && !object.GetComponent<Rigidbody>()) {
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
  }
  BoxCollider& box = object.AddComponent<BoxCollider>();
  box.size = size;
  box.center = center;
  box.isTrigger = isTrigger;
}

QUORVEL_TYPE(PhysicsBox, "PhysicsBox") {
  QUORVEL_FIELDS(type, size, center, isTrigger, kinematicBody);
  type.UnitOf("size", "m");
  type.UnitOf("center", "m");
}
