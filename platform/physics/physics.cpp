/*
 * Forwards each static call to the physics service of the World that is current at that moment,
 * and stores nothing itself. Overloads that take vectors build a Ray first, and those without a
 * RaycastHit pass null, so that the service reports only whether something was hit.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

namespace engine {

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(Ray(origin, direction), maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(Ray(origin, direction), maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask, triggers, &hit);
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().gravity; }
// Takes effect with the next step, which reads the field when it integrates.
void Physics::SetGravity(Vector3 g) { PhysicsWorld::Current().gravity = g; }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Current().queriesHitTriggers = hit; }
// Syncs unconditionally, whereas a raycast syncs by itself only after a structural change.
void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

}  // namespace engine
