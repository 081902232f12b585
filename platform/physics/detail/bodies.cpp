/*
 * Keeps the records that tie Collider and Rigidbody components to Bullet objects. Adding a
 * component takes a record, and removing it returns the record to a spare list for reuse. Attach
 * then gives a collider one of three forms: a child shape of its body, a trigger object that
 * follows the body, or a static object. RebuildBody recreates a body's shape, mass and flags
 * whenever its solids change. Components hold raw pointers to their records, which stay valid
 * because the lists own them through unique_ptr and move only the pointers.
 */
#include "platform/physics/detail/bodies.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/bullet_shapes.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {

// Objects leave the Bullet world before the records that own them are freed. Clearing the
// back-pointers lets components that outlive this object be destroyed later without calling into
// it.
Bodies::~Bodies() {
  for (auto& c : colliders) {
    if (c->object) _scene.world.removeCollisionObject(c->object.get());
    Access::World(*c->collider) = nullptr;
    Access::Record(*c->collider) = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) _scene.world.removeRigidBody(b->body.get());
    Access::World(*b->rb) = nullptr;
    Access::Record(*b->rb) = nullptr;
  }
}

// --- Registration ------------------------------------------------------------

namespace {

// Room for `n` entries, growing geometrically as push_back would.
template <class V>
void Room(V& list, std::size_t n) {
  // Reserving exactly n would reallocate on each single addition. With a capacity of 4 and n = 5,
  // this reserves 8.
  if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
}

}  // namespace

// Each list gets room for the records in use plus the spares, since all of them may end up on
// either side. With 3 in use and 2 spare, both lists can hold 5, and moving a record across does
// not allocate.
void Bodies::ReserveLists() {
  const std::size_t colliderRecords = colliders.size() + _spareColliders.size();
  Room(colliders, colliderRecords);
  Room(_spareColliders, colliderRecords);
  const std::size_t bodyRecords = bodies.size() + _spareBodies.size();
  Room(bodies, bodyRecords);
  Room(_spareBodies, bodyRecords);
}

std::unique_ptr<ColliderRecord> Bodies::TakeColliderRecord() {
  if (_spareColliders.empty()) {
    auto rec = std::make_unique<ColliderRecord>();
    // A new record raises the total by one, so both lists grow now. The push_back in Add, and the
    // one in a later Remove, then find room waiting.
    Room(_spareColliders, colliders.size() + 1);
    Room(colliders, colliders.size() + 1);
    return rec;
  }
  std::unique_ptr<ColliderRecord> rec = std::move(_spareColliders.back());
  _spareColliders.pop_back();
  return rec;
}

std::unique_ptr<BodyRecord> Bodies::TakeBodyRecord() {
  if (_spareBodies.empty()) {
    auto rec = std::make_unique<BodyRecord>();
    Room(_spareBodies, bodies.size() + 1);
    Room(bodies, bodies.size() + 1);
    return rec;
  }
  // The roomiest spare: a record prepared for a hidden body is not passed
  // over for one a body without solids left.
  std::size_t best = _spareBodies.size() - 1;
  auto room = [](const BodyRecord& b) { return b.solids.capacity() + b.triggers.capacity(); };
  for (std::size_t i = 0; i + 1 < _spareBodies.size(); ++i)
    if (room(*_spareBodies[i]) > room(*_spareBodies[best])) best = i;
  // Moved to the back so that pop_back can take it out without shifting the others.
  std::swap(_spareBodies[best], _spareBodies.back());
  std::unique_ptr<BodyRecord> rec = std::move(_spareBodies.back());
  _spareBodies.pop_back();
  return rec;
}

namespace {

// Drops the entries of components gone or registered; true when `component` is still listed.
template <class T>
bool PruneListed(std::vector<Ref<T>>& list, const T& component) {
  bool listed = false;
  std::erase_if(list, [&](const Ref<T>& r) {
    T* c = r.Get();
    if (!c || Access::World(*c)) return true;
    listed |= c == &component;
    return false;
  });
  return listed;
}

}  // namespace

void Bodies::Prepare(Collider& collider) {
  if (Access::World(collider)) return;
  // The number of listed components sets how many spares are kept. Preparing the same collider
  // twice lists it once and makes no second record.
  if (!PruneListed(_preparedColliders, collider)) _preparedColliders.emplace_back(&collider);
  while (_spareColliders.size() < _preparedColliders.size()) _spareColliders.push_back(std::make_unique<ColliderRecord>());
  ReserveLists();
  // Room on the registered body it would move with, for every collider below that body.
  if (BodyRecord* b = FindBody(collider)) {
    // Both lists get room for the full count, because isTrigger is not read until Attach and a
    // collider may land in either.
    const std::size_t attached = b->rb->gameObject().GetComponentsInChildren<Collider>(true).size();
    if (b->solids.capacity() < attached) b->solids.reserve(attached);
    if (b->triggers.capacity() < attached) b->triggers.reserve(attached);
  }
}

void Bodies::Prepare(Rigidbody& rb) {
  if (Access::World(rb)) return;
  if (!PruneListed(_preparedBodies, rb)) _preparedBodies.emplace_back(&rb);
  while (_spareBodies.size() < _preparedBodies.size()) _spareBodies.push_back(std::make_unique<BodyRecord>());
  // Room for the colliders that may attach to it (those below it now).
  const std::size_t attached = rb.gameObject().GetComponentsInChildren<Collider>(true).size();
  // Spares are not tied to a particular body, so each of them gets the room.
  for (auto& spare : _spareBodies) {
    spare->solids.reserve(attached);
    spare->triggers.reserve(attached);
  }
  ReserveLists();
}

void Bodies::Add(Collider& collider) {
  assert(!Access::World(collider) && "Collider registered twice");
  std::unique_ptr<ColliderRecord> rec = TakeColliderRecord();
  rec->collider = &collider;
  // Ids count up and are not reused, even when the record is. The index, in contrast, changes when
  // Remove moves records around.
  rec->id = nextColliderId++;
  rec->index = static_cast<int>(colliders.size());
  Access::World(collider) = &_owner;
  Access::Record(collider) = rec.get();
  colliders.push_back(std::move(rec));
  structureDirty = true;
}

void Bodies::Remove(Collider& collider) {
  ColliderRecord* rec = Access::Record(collider);
  if (!rec || Access::World(collider) != &_owner) return;
  // Must come first: Detach still needs the body link and the Bullet object that the reset below
  // throws away.
  if (rec->placed) Detach(*rec);
  const int index = rec->index;
  // The last record fills the gap, so list order is not kept. Removing index 1 of 4 moves the
  // record at 3 into slot 1 and updates its index.
  std::swap(colliders[index], colliders.back());
  colliders[index]->index = index;
  *colliders.back() = ColliderRecord{};
  _spareColliders.push_back(std::move(colliders.back()));
  colliders.pop_back();
  Access::World(collider) = nullptr;
  Access::Record(collider) = nullptr;
}

void Bodies::Add(Rigidbody& rb) {
  assert(!Access::World(rb) && "Rigidbody registered twice");
  std::unique_ptr<BodyRecord> rec = TakeBodyRecord();
  rec->rb = &rb;
  rec->index = static_cast<int>(bodies.size());
  rec->kinematic = rb.isKinematic;
  rec->useGravity = rb.useGravity;
  // Bullet treats a mass of 0 as immovable, so dynamic bodies are kept at kMinMass or above.
  rec->mass = std::max(rb.mass, kMinMass);
  // A Bullet body needs a shape even when it has no solid colliders; RebuildBody falls back to
  // this one.
  rec->empty = std::make_unique<btCompoundShape>(false, 0);
  // No motion state is passed, so Bullet does not write poses back by itself. The inertia is a
  // placeholder that RebuildBody replaces before the body enters the world.
  btRigidBody::btRigidBodyConstructionInfo info(rec->mass, nullptr, rec->empty.get(), btVector3(1, 1, 1));
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  const Transform& t = rb.transform();
  info.m_startWorldTransform = ToBt(t.position(), t.rotation());
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(rec.get());
  // The index tells which record type the user pointer holds: body records here, collider records
  // for the objects made in Attach.
  rec->body->setUserIndex(kBodyOwner);
  rec->lastPosition = t.position();
  rec->lastRotation = t.rotation();
  Access::World(rb) = &_owner;
  Access::Record(rb) = rec.get();
  BodyRecord& b = *rec;
  bodies.push_back(std::move(rec));
  RebuildBody(b);
  structureDirty = true;
}

void Bodies::Remove(Rigidbody& rb) {
  BodyRecord* b = Access::Record(rb);
  if (!b || Access::World(rb) != &_owner) return;
  // Its colliders find their new place (another body, or static) at the next sync.
  for (ColliderRecord* c : b->solids) {
    c->body = nullptr;
    c->placed = false;
  }
  for (ColliderRecord* c : b->triggers) {
    RemoveObject(*c);
    c->body = nullptr;
    c->placed = false;
  }
  b->solids.clear();
  b->triggers.clear();
  if (b->inWorld) {
    // Waking comes before removal, because removing the body also discards its contact pairs.
    _scene.WakeTouching(b->body.get());
    _scene.world.removeRigidBody(b->body.get());
  }
  const int index = b->index;
  std::swap(bodies[index], bodies.back());
  bodies[index]->index = index;
  {
    // The lists keep their room for the next body.
    BodyRecord& spare = *bodies.back();
    std::vector<ColliderRecord*> solids = std::move(spare.solids), triggers = std::move(spare.triggers);
    // Destroys the Bullet body and its shapes, so the body has to be out of the world by this
    // point.
    spare = BodyRecord{};
    spare.solids = std::move(solids);
    spare.triggers = std::move(triggers);
  }
  _spareBodies.push_back(std::move(bodies.back()));
  bodies.pop_back();
  Access::World(rb) = nullptr;
  Access::Record(rb) = nullptr;
  structureDirty = true;
}

// --- Structure ---------------------------------------------------------------

BodyRecord* Bodies::FindBody(const Collider& collider) const {
  const ComponentType& rigidbodyType = ComponentType::Of<Rigidbody>();
  // The search starts at the collider's own object and the nearest registered body wins. A
  // Rigidbody not registered here is passed over, and the search goes on to the ancestors.
  for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
    const auto& components = o->components();
    for (std::size_t i = 1; i < components.size(); ++i) {
      Component* c = components[i].get();
      // An exact type match, which is what makes the static_cast below valid.
      if (&c->type() != &rigidbodyType) continue;
      auto& rb = static_cast<Rigidbody&>(*c);
      if (Access::World(rb) == &_owner) return Access::Record(rb);
    }
  }
  return nullptr;
}

void Bodies::RemoveObject(ColliderRecord& rec) {
  if (!rec.object) return;
  _scene.WakeTouching(rec.object.get());
  _scene.world.removeCollisionObject(rec.object.get());
  rec.object.reset();
}

void Bodies::Detach(ColliderRecord& rec) {
  if (BodyRecord* b = rec.body) {
    // Uses the trigger flag stored by Attach, not the collider's current isTrigger. If that was
    // changed since, the current value would point to the wrong list.
    auto& list = rec.trigger ? b->triggers : b->solids;
    if (auto it = std::find(list.begin(), list.end(), &rec); it != list.end()) list.erase(it);
    if (!rec.trigger) RebuildBody(*b);
  }
  RemoveObject(rec);
  rec.body = nullptr;
  rec.placed = false;
}

void Bodies::FrameFromTransform(const ColliderRecord& rec, Vector3& position, Quaternion& rotation) {
  const Transform& t = rec.collider->transform();
  position = rec.collider->center == Vector3(0.0f) ? t.position() : t.TransformPoint(rec.collider->center);
  rotation = t.rotation();
}

// From the local poses along the hierarchy, so the result is exact and
// does not change while the body moves.
void Bodies::LocalFrame(const ColliderRecord& rec, const BodyRecord& b, Vector3& position, Quaternion& rotation) {
  const GameObject& bodyObject = b.rb->gameObject();
  Matrix4 m(1.0f);
  Quaternion q(1, 0, 0, 0);
  for (const GameObject* o = &rec.collider->gameObject(); o && o != &bodyObject; o = o->parent()) {
    const Transform& t = o->transform();
    m = glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
        glm::scale(Matrix4(1.0f), t.localScale()) * m;
    q = t.localRotation() * q;
  }
  // The walk stops below the body's object, so the body's own scale is applied here; Bullet
  // transforms carry none. A center of (1, 0, 0) on a child at (2, 0, 0) under a body of scale 2
  // ends up at x = (1 + 2) * 2 = 6.
  const Vector3 scale = b.rb->transform().lossyScale();
  position = scale * Vector3(m * Vector4(rec.collider->center, 1.0f));
  rotation = q;
}

void Bodies::Attach(ColliderRecord& rec, BodyRecord* b) {
  rec.body = b;
  rec.trigger = rec.collider->isTrigger;
  rec.placed = true;
  if (b) LocalFrame(rec, *b, rec.localPosition, rec.localRotation);
  // A solid on a body gets no collision object of its own; rebuilding the body takes in its shape.
  // The rest of the method serves triggers on a body and static colliders.
  if (b && !rec.trigger) {
    b->solids.push_back(&rec);
    RebuildBody(*b);
    return;
  }
  auto object = std::make_unique<btCollisionObject>();
  // Bullet keeps a bare pointer to the shape, so rec.btShape must be set before Attach and outlive
  // the object.
  object->setCollisionShape(rec.btShape.get());
  object->setUserPointer(&rec);
  object->setUserIndex(kColliderOwner);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  // Static objects rest: pairs of them with sleeping bodies are not tested.
  if (!b) object->forceActivationState(ISLAND_SLEEPING);
  object->setFriction(rec.friction);
  object->setRestitution(rec.bounciness);
  if (b) {
    // A follower is moved by code, so it must not fall asleep while its body travels.
    object->forceActivationState(DISABLE_DEACTIVATION);
    b->triggers.push_back(&rec);
    const btTransform frame = b->body->getWorldTransform() * ToBt(rec.localPosition, rec.localRotation);
    object->setWorldTransform(frame);
    rec.framePosition = FromBt(frame.getOrigin());
    rec.frameRotation = FromBt(frame.getRotation());
  } else {
    FrameFromTransform(rec, rec.framePosition, rec.frameRotation);
    object->setWorldTransform(ToBt(rec.framePosition, rec.frameRotation));
  }
  object->setInterpolationWorldTransform(object->getWorldTransform());
  _scene.world.addCollisionObject(object.get(), b ? kFollowerGroup : kStaticGroup, b ? kAllMask : kStaticMask);
  rec.object = std::move(object);
  _scene.WakeTouching(rec.object.get());
}

namespace {

// The exact comparison works because LocalFrame does no arithmetic on the rotation for a collider
// on the body's own object. A near miss merely costs a compound.
bool IsIdentity(const ColliderRecord& rec) {
  return rec.localPosition == Vector3(0.0f) && rec.localRotation == Quaternion(1, 0, 0, 0);
}

}  // namespace

void Bodies::RebuildBody(BodyRecord& b) {
  btRigidBody& body = *b.body;
  // Bullet sorts a body by its flags and mass when it is added, so the body is taken out before
  // these change and added again at the end.
  if (b.inWorld) {
    _scene.world.removeRigidBody(&body);
    b.inWorld = false;
  }
  // Held until the method returns, because the body still points at the old compound until
  // setCollisionShape.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
  btCollisionShape* shape = b.empty.get();
  // A single solid with no offset is used directly, which spares the compound layer.
  if (b.solids.size() == 1 && IsIdentity(*b.solids[0])) {
    shape = b.solids[0]->btShape.get();
  } else if (!b.solids.empty()) {
    // Up to 8 children are tested one by one; from 9 on, a bounding-box tree is built.
    b.compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/b.solids.size() > 8,
                                                   static_cast<int>(b.solids.size()));
    for (ColliderRecord* c : b.solids)
      b.compound->addChildShape(ToBt(c->localPosition, c->localRotation), c->btShape.get());
    shape = b.compound.get();
  }
  body.setCollisionShape(shape);

  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setMassProps(b.mass, ToBt(BodyInertia(b)));
    // A body that was kinematic still has deactivation disabled, and activate alone cannot replace
    // that state, so it is forced first.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  // Has to follow setMassProps, which marks a body of mass 0 as static. Overwriting the whole set
  // leaves a kinematic body flagged as kinematic only.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  if (!b.solids.empty()) {
    // The body carries one friction and one bounciness, taken from the solid attached earliest
    // among those present.
    body.setFriction(b.solids[0]->friction);
    body.setRestitution(b.solids[0]->bounciness);
  }
  _scene.world.addRigidBody(&body, kBodyGroup, kAllMask);
  b.inWorld = true;
  b.shapeDirty = false;
  UpdateSolidFrames(b);
}

Vector3 Bodies::BodyInertia(const BodyRecord& b) const {
  // The inertia of a solid unit cube, m * (1 + 1) / 12, so a body without solids can still rotate.
  if (b.solids.empty()) return Vector3(b.mass / 6.0f);
  float totalVolume = 0;
  for (const ColliderRecord* c : b.solids) totalVolume += ShapeVolume(c->shape);
  Vector3 inertia(0.0f);
  for (const ColliderRecord* c : b.solids) {
    // Mass is shared out by volume: 6 units over volumes 1 and 2 give 2 and 4. If the volumes add
    // up to 0, the shares are equal.
    const float share = totalVolume > 0 ? ShapeVolume(c->shape) / totalVolume : 1.0f / b.solids.size();
    const float m = b.mass * share;
    const Vector3 own = ShapeInertia(c->shape, m);
    // Diagonal of R diag(own) R^T, then the parallel-axis term.
    const glm::mat3 r = glm::mat3_cast(c->localRotation);
    Vector3 rotated(0.0f);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) rotated[i] += r[k][i] * r[k][i] * own[k];
    const Vector3 p = c->localPosition;
    const float d2 = glm::dot(p, p);
    // Moves the inertia from the shape's center to the body's origin. A share of 2 at (3, 0, 0)
    // adds nothing about x and 2 * 9 = 18 about y and z.
    inertia += rotated + m * Vector3(d2 - p.x * p.x, d2 - p.y * p.y, d2 - p.z * p.z);
  }
  // Bullet reads an inertia of 0 as no rotation about that axis, so flat or tiny shapes get a
  // small positive value.
  return glm::max(inertia, Vector3(1e-9f));
}

void Bodies::UpdateSolidFrames(BodyRecord& b) {
  const btTransform& t = b.body->getWorldTransform();
  const Vector3 p = FromBt(t.getOrigin());
  const Quaternion q = FromBt(t.getRotation());
  for (ColliderRecord* c : b.solids) {
    // Solids have no object to read a pose from, so their world frames are derived from the
    // body's.
    c->framePosition = p + q * c->localPosition;
    c->frameRotation = q * c->localRotation;
  }
}

void Bodies::FollowBody(BodyRecord& b) {
  for (ColliderRecord* c : b.triggers) {
    const btTransform frame = b.body->getWorldTransform() * ToBt(c->localPosition, c->localRotation);
    c->object->setWorldTransform(frame);
    c->object->setInterpolationWorldTransform(frame);
    c->framePosition = FromBt(frame.getOrigin());
    c->frameRotation = FromBt(frame.getRotation());
    // The transform was set by hand, so the bounding box is refreshed too; otherwise overlaps
    // would be looked for at the old place.
    _scene.world.updateSingleAabb(c->object.get());
  }
}

}  // namespace engine::physics_detail
