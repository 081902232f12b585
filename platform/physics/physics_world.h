#pragma once
// PhysicsWorld: the World's physics service, a bridge to Bullet. It holds a
// body for every Rigidbody and a collision object for every static collider
// and trigger, and runs inside the frame loop's fixed steps (world.h):
//
//   FramePhase::Physics   Step(Time::fixedDeltaTime()): sync transforms moved
//                         by code into the simulation, apply gravity, forces
//                         and drag, simulate, write the new poses of
//                         non-kinematic bodies to their transforms, and note
//                         the pairs of colliders that started touching.
//   FramePhase::Contacts  DeliverContacts(): for each such pair, in a fixed
//                         order, OnTriggerEnter (when either is a trigger) or
//                         OnCollisionEnter on every enabled component of both
//                         colliders' objects, and of their bodies' objects
//                         where those differ.
//
// A pair touches while its shapes are closer than kContactOffset (triggers:
// while they overlap); entry is reported once per start of touching, and
// again after the pair has separated. The same inputs give the same
// simulation, step for step. Main thread only.

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public WorldService {
 public:
  // Gap under which two solid colliders count as touching, world units.
  static constexpr float kContactOffset = 0.01f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;

  // The service of World::Current(), created on first use.
  static PhysicsWorld& Current();

  // One physics step of `dt` seconds (the Physics hook runs it); contacts
  // that started wait for DeliverContacts.
  void Step(float dt);
  void DeliverContacts();
  // Brings the simulation up to date with transforms moved by code, without
  // simulating.
  void SyncTransforms();

  // See Physics::Raycast. `hit` may be null.
  [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
               RaycastHit* hit);

  Vector3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
  bool queriesHitTriggers = true;

  int bodyCount() const;
  int colliderCount() const;
  // Pairs touching after the last step.
  int touchingPairCount() const;

  // Registration, called by Collider and Rigidbody when they are enabled on
  // an active object and when they are disabled or destroyed.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  // Makes the record of a component not registered yet, so that enabling
  // it later allocates nothing (Component::Prepare).
  void Prepare(Collider& collider);
  void Prepare(Rigidbody& body);
  bool IsSleeping(const Rigidbody& body) const;
  void SetSleeping(Rigidbody& body, bool sleeping);
  // The registered body `collider` moves with (nullptr when static).
  Rigidbody* AttachedBody(const Collider& collider);

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  World& _world;
  int _stepHook = -1;
  int _contactsHook = -1;
};

}  // namespace engine
