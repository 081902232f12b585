#pragma once
// Contacts that started in a physics step, waiting to be delivered to the
// components of both sides. Engine-internal.

#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace engine::physics_detail {

struct PendingContact {
  bool trigger = false;
  Ref<Collider> a, b;
  Vector3 velocityA{0.0f}, velocityB{0.0f};
  ContactPoint points[Collision::kMaxContacts];  // as `a` sees them
  int count = 0;
};

// Calls OnTriggerEnter or OnCollisionEnter for each contact, in order, on
// every enabled component of each side's collider object and, where it is
// another object, of its body's object; then empties `pending`. A side
// destroyed by an earlier handler is skipped.
void DeliverContacts(std::vector<PendingContact>& pending);

}  // namespace engine::physics_detail
