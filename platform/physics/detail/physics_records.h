#pragma once
// The service's bookkeeping of registered colliders and bodies, and what the
// Bullet objects' user pointers lead to. Engine-internal; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {

// Reaches the private state the service keeps in the components.
struct Access {
  static PhysicsWorld*& World(Collider& c) { return c._physics; }
  static ColliderRecord*& Record(Collider& c) { return c._record; }
  static ColliderRecord* Record(const Collider& c) { return c._record; }
  static PhysicsWorld*& World(Rigidbody& b) { return b._physics; }
  static BodyRecord*& Record(Rigidbody& b) { return b._record; }
  static BodyRecord* Record(const Rigidbody& b) { return b._record; }
  static Vector3& Velocity(Rigidbody& b) { return b._velocity; }
  static Vector3& AngularVelocity(Rigidbody& b) { return b._angularVelocity; }
  static Vector3& PendingMomentum(Rigidbody& b) { return b._pendingMomentum; }
  static Vector3& PendingVelocity(Rigidbody& b) { return b._pendingVelocity; }
  static Vector3& PendingAngularMomentum(Rigidbody& b) { return b._pendingAngularMomentum; }
  static Vector3& PendingAngularVelocity(Rigidbody& b) { return b._pendingAngularVelocity; }
  static bool& WakeRequested(Rigidbody& b) { return b._wakeRequested; }
  static bool& MoveRequested(Rigidbody& b) { return b._moveRequested; }
};

struct BodyRecord;

// What a Bullet collision object stands for (its user index).
enum OwnerKind : int { kNoOwner = 0, kBodyOwner = 1, kColliderOwner = 2 };

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint32_t id = 0;  // unique in its world, in registration order
  int index = 0;         // in Impl::colliders
  bool placed = false;   // has its Bullet representation (own object or compound child)
  BodyRecord* body = nullptr;
  bool trigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;
  ColliderShape shape;
  std::unique_ptr<btCollisionShape> btShape;
  // Shape frame relative to the body (attached colliders).
  Vector3 localPosition{0.0f};
  Quaternion localRotation{1, 0, 0, 0};
  // Own object: static colliders and triggers.
  std::unique_ptr<btCollisionObject> object;
  // Shape frame in the world, as the simulation has it.
  Vector3 framePosition{0.0f};
  Quaternion frameRotation{1, 0, 0, 0};
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  int index = 0;  // in Impl::bodies
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCompoundShape> empty;  // the shape of a body without colliders
  std::vector<ColliderRecord*> solids;     // compound children, in order
  std::vector<ColliderRecord*> triggers;   // own objects that follow the body
  bool inWorld = false;
  bool shapeDirty = true;
  bool kinematic = false;
  bool useGravity = true;
  float mass = 1.0f;
  bool wasActive = true;
  Vector3 lastPosition{NAN};
  Quaternion lastRotation{NAN, NAN, NAN, NAN};
  Vector3 preStepVelocity{0.0f};
};

}  // namespace engine::physics_detail
