/*
 * Turns Bullet's manifolds into a sorted list of touching collider pairs and compares it with the
 * list of the step before; a pair that is new becomes a pending contact. Gather runs once after a
 * step, because its result replaces the list the next call compares with. Pending contacts pile up
 * until the delivery code empties them.
 */
#include "platform/physics/detail/contact_tracker.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace engine::physics_detail {
namespace {

// The first id fills the high half, so ids 3 and 7 give a different key than 7 and 3. Gather puts
// the lower id first to get one key per pair.
std::uint64_t PairKey(const ColliderRecord* a, const ColliderRecord* b) {
  return static_cast<std::uint64_t>(a->id) << 32 | b->id;
}

// The collider a manifold side stands for: its own object, or the body's
// compound child `childIndex` (or its only solid).
ColliderRecord* Resolve(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderOwner) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyOwner) return nullptr;
  const BodyRecord* b = static_cast<const BodyRecord*>(o->getUserPointer());
  // Without a compound the child index means nothing, so the body must have exactly one solid to
  // be resolved.
  if (!b->compound) return b->solids.size() == 1 ? b->solids[0] : nullptr;
  if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
  return b->solids[childIndex];
}

}  // namespace

void ContactTracker::Gather(btCollisionDispatcher& dispatcher) {
  _touching.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* a = Resolve(m->getBody0(), pt.m_index0);
      ColliderRecord* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const bool trigger = a->trigger || b->trigger;
      const float d = pt.getDistance();
      // Triggers count from touching (distance 0) inward; solids already count while a gap below
      // the contact offset remains.
      if (trigger ? d > 0 : d >= PhysicsWorld::kContactOffset) continue;
      if (a->id > b->id) std::swap(a, b);
      _touching.push_back(Touch{PairKey(a, b), a, b, m});
    }
  }
  std::sort(_touching.begin(), _touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // A pair has an entry per contact point; one is kept, and AddPending rereads the points from
  // that entry's manifold.
  _touching.erase(std::unique(_touching.begin(), _touching.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  _touching.end());
  _current.clear();
  // Both lists are sorted, so k only moves forward. With 3, 5, 9 before and 5, 7 now, 5 is found
  // and skipped, while 7 stops at 9 and is new.
  std::size_t k = 0;
  for (const Touch& t : _touching) {
    _current.push_back(t.key);
    while (k < _previous.size() && _previous[k] < t.key) ++k;
    if (k < _previous.size() && _previous[k] == t.key) continue;
    AddPending(t);
  }
  // Swapping keeps the capacity of both lists, so the next step can refill them without
  // allocating.
  _previous.swap(_current);
}

void ContactTracker::Reserve(std::size_t colliders) {
  const std::size_t pairs = colliders * kPairsPerCollider;
  // A pair's manifold holds up to four points, each listed before the pairs are made unique.
  if (_touching.capacity() < 4 * pairs) _touching.reserve(4 * pairs);
  if (_previous.capacity() < pairs) _previous.reserve(pairs);
  if (_current.capacity() < pairs) _current.reserve(pairs);
  if (_pending.capacity() < pairs) _pending.reserve(pairs);
}

void ContactTracker::AddPending(const Touch& t) {
  PendingContact& p = _pending.emplace_back();
  p.trigger = t.a->trigger || t.b->trigger;
  p.a = Ref<Collider>(t.a->collider);
  p.b = Ref<Collider>(t.b->collider);
  // The velocity saved before the step, as the solver has already changed the current one by now.
  // A collider without a body counts as at rest.
  p.velocityA = t.a->body ? t.a->body->preStepVelocity : Vector3(0.0f);
  p.velocityB = t.b->body ? t.b->body->preStepVelocity : Vector3(0.0f);
  p.count = 0;
  const btPersistentManifold* m = t.manifold;
  // A body's manifold can mix points of several child colliders; points that belong to another
  // pair are passed over below.
  for (int j = 0; j < m->getNumContacts() && p.count < Collision::kMaxContacts; ++j) {
    const btManifoldPoint& pt = m->getContactPoint(j);
    const ColliderRecord* r0 = Resolve(m->getBody0(), pt.m_index0);
    const ColliderRecord* r1 = Resolve(m->getBody1(), pt.m_index1);
    float sign;
    if (r0 == t.a && r1 == t.b) sign = 1;  // normalWorldOnB points from body 1 to body 0
    else if (r0 == t.b && r1 == t.a) sign = -1;
    else continue;
    ContactPoint& c = p.points[p.count++];
    // Halfway between the two surfaces, which differ by the gap or the penetration depth.
    c.point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
    c.normal = sign * FromBt(pt.m_normalWorldOnB);
    c.separation = pt.getDistance();
  }
}

}  // namespace engine::physics_detail
