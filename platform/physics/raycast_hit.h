#pragma once
// RaycastHit: where a ray met a collider. A default-constructed hit (the
// cleared state) has no collider.

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace engine {

class GameObject;
class Transform;

struct RaycastHit {
  Vector3 point{0.0f};   // world position of the hit
  Vector3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin side
  float distance = 0;    // world units from the ray's origin
  Ref<Collider> collider;

  // The hit collider's object, transform and attached body; nullptr when
  // there is no hit or the collider has been destroyed since.
  GameObject* gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
  }
  Transform* transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
  }
  Rigidbody* rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
  }
};

}  // namespace engine
