/*
 * Keeps a collider registered with the current PhysicsWorld while it is enabled, and answers ray
 * casts against its shape alone. The pointer to the world doubles as the registered flag: it
 * guards against adding twice, and lets disabling, destroying and the destructor each ask for
 * removal in any order.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/detail/shape_raycast.h"

namespace engine {

// The registration pointers are left out, so a copy starts unregistered and gets its own record
// when enabled.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      friction(other.friction),
      bounciness(other.bounciness),
      center(other.center) {}

Collider::~Collider() {
  if (_physics) _physics->Remove(*this);
}

void Collider::OnEnable() {
  if (!_physics) PhysicsWorld::Current().Add(*this);
}

void Collider::Prepare() {
  if (!_physics) PhysicsWorld::Current().Prepare(*this);
}

void Collider::OnDisable() {
  if (_physics) _physics->Remove(*this);
}

void Collider::OnDestroy() {
  if (_physics) _physics->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (_physics) return _physics->AttachedBody(*this);
  return gameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  hit = RaycastHit{};
  // Written as a negation so that a NaN distance is rejected along with negative ones.
  if (!isActiveAndEnabled() || !(maxDistance >= 0) || ray.direction == Vector3(0.0f)) return false;
  const Transform& t = transform();
  const Vector3 position = center == Vector3(0.0f) ? t.position() : t.TransformPoint(center);
  const Quaternion rotation = t.rotation();
  float distance;
  Vector3 normal;
  if (!physics_detail::RaycastShape(ScaledShape(t.lossyScale()), position, rotation, ray.origin, ray.direction,
                                    maxDistance, distance, normal))
    return false;
  hit.point = ray.GetPoint(distance);
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = Ref<Collider>(const_cast<Collider*>(this));
  return true;
}

}  // namespace engine
