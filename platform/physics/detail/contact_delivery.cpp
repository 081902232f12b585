/*
 * Hands the contacts gathered in a step to component handlers, one contact at a time, side a
 * before side b. Handlers are free to destroy objects, so colliders and objects are held through
 * Ref and looked up again before use instead of being kept as plain pointers.
 */
#include "platform/physics/detail/contact_delivery.h"

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {
namespace {

template <class F>
void ToComponents(GameObject& object, F&& call) {
  // A handler may destroy the object or change its component list, so both are checked again on
  // every pass.
  Ref<GameObject> alive(object);
  for (std::size_t i = 0; alive && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->isActiveAndEnabled()) call(*c);
  }
}

// The collider's object, then its body's object when that is another one.
template <class F>
void ToSide(const Ref<Collider>& side, F&& call) {
  Collider* c = side.Get();
  if (!c) return;
  // Looked up before any handler runs, since the collider may be gone once its own object's
  // handlers return.
  Ref<GameObject> bodyObject;
  if (Rigidbody* rb = c->attachedRigidbody(); rb && &rb->gameObject() != &c->gameObject())
    bodyObject = Ref<GameObject>(rb->gameObject());
  ToComponents(c->gameObject(), call);
  if (GameObject* o = bodyObject.Get()) ToComponents(*o, call);
}

}  // namespace

void DeliverContacts(std::vector<PendingContact>& pending) {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    PendingContact& p = pending[i];
    if (!p.a || !p.b) continue;
    if (p.trigger) {
      ToSide(p.a, [&](Component& c) {
        // Fetched per call: an earlier handler may have destroyed the other collider.
        if (Collider* other = p.b.Get()) c.OnTriggerEnter(*other);
      });
      ToSide(p.b, [&](Component& c) {
        if (Collider* other = p.a.Get()) c.OnTriggerEnter(*other);
      });
      continue;
    }
    Collision seenByA;
    seenByA.collider = p.b;
    seenByA.relativeVelocity = p.velocityB - p.velocityA;
    seenByA.contactCount = p.count;
    Collision seenByB;
    seenByB.collider = p.a;
    seenByB.relativeVelocity = p.velocityA - p.velocityB;
    seenByB.contactCount = p.count;
    for (int k = 0; k < p.count; ++k) {
      seenByA.contacts[k] = p.points[k];
      seenByB.contacts[k] = p.points[k];
      // Points are stored as a sees them; b gets the same positions with the normal reversed.
      seenByB.contacts[k].normal = -p.points[k].normal;
    }
    ToSide(p.a, [&](Component& c) { c.OnCollisionEnter(seenByA); });
    ToSide(p.b, [&](Component& c) { c.OnCollisionEnter(seenByB); });
  }
  pending.clear();
}

}  // namespace engine::physics_detail
