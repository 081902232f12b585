#pragma once
// Collision: what OnCollisionEnter receives: the other side of a pair that
// started touching in the physics step just run. It is built per receiving
// object: `collider` is always the other collider.

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace engine {

class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point{0.0f};   // world position, between the two surfaces
  Vector3 normal{0.0f};  // unit normal pointing from the other collider towards the receiver
  float separation = 0;  // world units; negative while the shapes overlap
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Ref<Collider> collider;  // the other collider
  // Other body's velocity minus the receiver's, at the start of the step,
  // world units per second (static sides count as at rest).
  Vector3 relativeVelocity{0.0f};
  ContactPoint contacts[kMaxContacts];
  int contactCount = 0;

  // The other collider's object, transform and attached body; nullptr once
  // the collider has been destroyed.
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
