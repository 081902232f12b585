// Data-file names of the physics components:
//
//   {"type": "BoxCollider", "fields": {"size": [4, 0.2, 4], "isTrigger": false}},
//   {"type": "Rigidbody", "fields": {"mass": 0.4, "drag": 0.1, "isKinematic": false}}

#include "platform/physics/axial_collider.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/reflect/type_builder.h"

namespace engine {

// The concrete collider types take these fields over through their Base calls, so a change here
// reaches all of them. The strings passed to UnitOf repeat names from the field list, so a rename
// has to change both.
QUORVEL_TYPE(Collider, "Collider") {
  QUORVEL_FIELDS(type, isTrigger, friction, bounciness, center);
  type.UnitOf("friction", "x");
  type.UnitOf("bounciness", "0..1");
  type.UnitOf("center", "m");
}
QUORVEL_TYPE(BoxCollider, "BoxCollider") {
  type.Base<Collider>();
  QUORVEL_FIELDS(type, size);
  type.UnitOf("size", "m");
}
QUORVEL_TYPE(SphereCollider, "SphereCollider") {
  type.Base<Collider>();
  QUORVEL_FIELDS(type, radius);
  type.UnitOf("radius", "m");
}
// Holds what capsule and cylinder share; neither adds fields of its own.
QUORVEL_TYPE(AxialCollider, "AxialCollider") {
  type.Base<Collider>();
  QUORVEL_FIELDS(type, radius, height, direction);
  type.UnitOf("radius", "m");
  type.UnitOf("height", "m");
  type.UnitOf("direction", "axis");
}
QUORVEL_TYPE(CapsuleCollider, "CapsuleCollider") { type.Base<AxialCollider>(); }
QUORVEL_TYPE(CylinderCollider, "CylinderCollider") { type.Base<AxialCollider>(); }
// Values written to mass, useGravity and isKinematic reach Bullet at the next Sync, which compares
// them with the body's record.
QUORVEL_TYPE(Rigidbody, "Rigidbody") {
  QUORVEL_FIELDS(type, mass, drag, angularDrag, useGravity, isKinematic, maxAngularVelocity);
  type.UnitOf("mass", "kg");
  type.UnitOf("drag", "1/s");
  type.UnitOf("angularDrag", "1/s");
  type.UnitOf("maxAngularVelocity", "rad/s");
  // The velocities are registered as getter and setter pairs, so a written value goes through the
  // Rigidbody's setter instead of straight into a member.
  type.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity).Unit("m/s")
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity).Unit("rad/s");
}

}  // namespace engine
