/*
 * Runs the physics of one World. A step hook syncs the components into Bullet, integrates, steps,
 * writes the results back and gathers contacts; a second hook delivers the gathered contacts.
 * Raycasts and body lookups between steps sync first only if colliders or bodies changed
 * structurally, so a mere move by code shows up after the next step or SyncTransforms().
 */
#include "platform/physics/physics_world.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/bodies.h"
#include "platform/physics/detail/bullet_scene.h"
#include "platform/physics/detail/contact_tracker.h"
#include "platform/physics/detail/integration.h"
#include "platform/physics/detail/physics_records.h"
#include "platform/physics/detail/ray_query.h"
#include "platform/physics/detail/sync.h"
#include "platform/physics/rigidbody.h"

namespace engine {

using physics_detail::Access;
using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;

// The service's parts, each in platform/physics/detail/: the Bullet objects,
// the records of colliders and bodies (with Sync), integration around
// Bullet's step, contact tracking and ray queries. Members go in reverse:
// the records leave the Bullet world before it ends.
struct PhysicsWorld::Impl {
  // Bodies receives the scene, so the scene has to be declared before it. The owner is still under
  // construction at this point.
  explicit Impl(PhysicsWorld& owner) : bodies(owner, scene) {}

  void Prepare() {
    if (bodies.structureDirty) physics_detail::Sync(bodies);
  }

  void Step(PhysicsWorld& owner, float dt) {
    if (bodies.empty()) {
      contacts.Clear();
      return;
    }
    // Has to come before Sync, which clears structureDirty.
    if (bodies.structureDirty) ReserveContacts();
    physics_detail::Sync(bodies);
    physics_detail::Integrate(bodies, owner.gravity, dt);
    // With zero substeps Bullet advances by exactly dt in one step, instead of collecting time and
    // interpolating.
    scene.world.stepSimulation(dt, 0, dt);
    physics_detail::WriteBack(bodies);
    // Reads the contacts that the step has just left in the dispatcher, so it must follow
    // stepSimulation.
    contacts.Gather(scene.dispatcher);
  }

  // Room for the contacts of every collider record there is (registered,
  // prepared or spare), made when colliders come or are prepared.
  void ReserveContacts() { contacts.Reserve(bodies.colliderRecordCount()); }

  physics_detail::BulletScene scene;
  physics_detail::Bodies bodies;
  physics_detail::ContactTracker contacts;
};

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(*this)), _world(world) {
  _stepHook = world.AddHook(frame_slot::kPhysicsStep, [this] { Step(Time::fixedDeltaTime()); });
  _contactsHook = world.AddHook(frame_slot::kPhysicsContacts, [this] { DeliverContacts(); });
}

// The hooks capture this, so they must not outlive the service.
PhysicsWorld::~PhysicsWorld() {
  _world.RemoveHook(_stepHook);
  _world.RemoveHook(_contactsHook);
}

PhysicsWorld& PhysicsWorld::Current() { return World::Current().GetService<PhysicsWorld>(); }

void PhysicsWorld::Step(float dt) { _impl->Step(*this, dt); }
void PhysicsWorld::DeliverContacts() { physics_detail::DeliverContacts(_impl->contacts.pending()); }
void PhysicsWorld::SyncTransforms() { physics_detail::Sync(_impl->bodies); }

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           RaycastHit* hit) {
  // Cleared before the checks, so a refused query also leaves an empty hit.
  if (hit) *hit = RaycastHit{};
  const Vector3 d = ray.direction;
  // The negated comparison rejects NaN but lets infinity through. Any infinite or NaN component
  // makes its sum non-finite, so one test covers three components.
  if (!(maxDistance >= 0) || d == Vector3(0.0f) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z) ||
      !std::isfinite(d.x + d.y + d.z))
    return false;
  // Brings in colliders added since the last sync, so that the broadphase knows them.
  _impl->Prepare();
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  return physics_detail::CastRay(_impl->scene.broadphase, ray, maxDistance, layerMask, hitTriggers, hit);
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(_impl->bodies.bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(_impl->bodies.colliders.size()); }
int PhysicsWorld::touchingPairCount() const { return _impl->contacts.touchingPairCount(); }

void PhysicsWorld::Add(Collider& collider) { _impl->bodies.Add(collider); }
void PhysicsWorld::Remove(Collider& collider) { _impl->bodies.Remove(collider); }
void PhysicsWorld::Add(Rigidbody& rb) { _impl->bodies.Add(rb); }
void PhysicsWorld::Remove(Rigidbody& rb) { _impl->bodies.Remove(rb); }
void PhysicsWorld::Prepare(Collider& collider) {
  _impl->bodies.Prepare(collider);
  // Follows Prepare so that the record just made is counted.
  _impl->ReserveContacts();
}
void PhysicsWorld::Prepare(Rigidbody& rb) { _impl->bodies.Prepare(rb); }

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
  const BodyRecord* b = Access::Record(rb);
  // A kinematic body, or a Rigidbody without a record, is never reported as asleep.
  return b && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
  BodyRecord* b = Access::Record(rb);
  if (!b || b->kinematic) return;
  if (sleeping) {
    b->body->setActivationState(ISLAND_SLEEPING);
    // Velocities are zeroed in Bullet and in the component, so both agree that the body is at rest
    // and no old speed is left for when it wakes.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    Access::Velocity(rb) = Vector3(0.0f);
    Access::AngularVelocity(rb) = Vector3(0.0f);
  } else {
    b->body->activate(true);
  }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
  // The record's body is brought up to date by Sync, so a pending structural change is applied
  // before it is read. A collider without a record or a body gives null.
  _impl->Prepare();
  const ColliderRecord* rec = Access::Record(collider);
  return rec && rec->body ? rec->body->rb : nullptr;
}

}  // namespace engine
