#pragma once
// ContactTracker: the pairs of colliders touching after each step, and the
// entries (pairs touching now that did not touch after the previous step)
// waiting for delivery. Engine-internal.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/detail/contact_delivery.h"
#include "platform/physics/detail/physics_records.h"

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine::physics_detail {

class ContactTracker {
 public:
  // Reads the dispatcher's manifolds after a step. Solid pairs touch while
  // closer than PhysicsWorld::kContactOffset, trigger pairs while they overlap.
  void Gather(btCollisionDispatcher& dispatcher);
  // Nothing touches (the world is empty).
  void Clear() { _previous.clear(); }
  // Room for the contacts of `colliders` colliders (kPairsPerCollider pairs
  // each, every contact point of their manifolds), so that gathering them
  // allocates nothing; more still work, the lists grow. Only grows.
  void Reserve(std::size_t colliders);
  static constexpr std::size_t kPairsPerCollider = 2;

  int touchingPairCount() const { return static_cast<int>(_previous.size()); }
  std::vector<PendingContact>& pending() { return _pending; }

 private:
  struct Touch {
    std::uint64_t key;
    ColliderRecord* a;  // the lower id
    ColliderRecord* b;
    const btPersistentManifold* manifold;
  };
  void AddPending(const Touch& t);

  std::vector<Touch> _touching;
  std::vector<std::uint64_t> _previous, _current;  // sorted keys of touching pairs
  std::vector<PendingContact> _pending;
};

}  // namespace engine::physics_detail
