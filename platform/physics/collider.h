#pragma once
// Collider: the shape through which an object takes part in physics. The
// concrete shapes are BoxCollider, SphereCollider, CapsuleCollider and
// CylinderCollider.
//
// A collider moves with the nearest Rigidbody on its own object or an
// ancestor (attachedRigidbody); without one it is static and follows its
// transform when code moves it. It takes part while it is enabled on an
// active object. Field changes, transform moves and re-parenting are picked up
// at the next physics step (or Physics::SyncTransforms()).
//
// Contacts: OnCollisionEnter and OnTriggerEnter are delivered after the
// physics step in which a pair starts touching (see PhysicsWorld). A pair
// reports collisions when at least one side is a non-kinematic body, and
// trigger entry when one side is a trigger and at least one side has a
// Rigidbody (kinematic or not): a trigger moved by code without a Rigidbody
// does not see static colliders. A collider never touches colliders of its own
// body.

#include "platform/core/component.h"
#include "platform/physics/collider_shape.h"
#include "platform/core/ray.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct RaycastHit;

namespace physics_detail {
struct ColliderRecord;
struct Access;
}  // namespace physics_detail

class Collider : public Component {
 public:
  // Detects overlaps (OnTriggerEnter) and pushes nothing. Default false.
  bool isTrigger = false;
  // Coefficient of friction, >= 0, averaged with the other collider's. Default 0.6.
  float friction = 0.6f;
  // Restitution in [0, 1], averaged with the other collider's. Default 0.
  float bounciness = 0.0f;
  // Offset of the shape from the transform's origin, local units. Default (0, 0, 0).
  Vector3 center{0.0f};

  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  // The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  // Casts `ray` against this collider alone, whatever its layer and trigger
  // flag, at its transform's current pose. A ray that starts inside the shape
  // does not hit it. False when the collider is not enabled on an active
  // object; `hit` is cleared on a miss.
  [[nodiscard]] bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // The shape at world scale for the transform's `lossyScale`.
  virtual ColliderShape ScaledShape(Vector3 lossyScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Makes its physics record ahead of time (see PhysicsWorld::Prepare).
  void Prepare() override;

 private:
  friend struct physics_detail::Access;
  PhysicsWorld* _physics = nullptr;  // where it is registered
  physics_detail::ColliderRecord* _record = nullptr;
};

}  // namespace engine
