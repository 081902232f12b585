#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/bullet_shapes.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/contact_delivery.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_raycast.h"

namespace engine {

using physics_detail::Access;
using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::MakeBulletShape;
using physics_detail::ShapeInertia;
using physics_detail::ShapeVolume;

namespace {

constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFollowerGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAllMask = btBroadphaseProxy::AllFilter;
constexpr float kMinMass = 1e-7f;
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// Materials per contact, per collider (also inside a body's compound):
// friction and bounciness are averaged.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
  auto* a = static_cast<ColliderRecord*>(w0->getCollisionShape()->getUserPointer());
  auto* b = static_cast<ColliderRecord*>(w1->getCollisionShape()->getUserPointer());
  if (a && b) {
    cp.m_combinedFriction = 0.5f * (a->friction + b->friction);
    cp.m_combinedRestitution = 0.5f * (a->bounciness + b->bounciness);
  }
  return true;
}

struct Side {
  BodyRecord* body = nullptr;
  bool trigger = false;
  bool dynamic = false;
};

Side SideOf(const btCollisionObject* o) {
  Side s;
  if (o->getUserIndex() == physics_detail::kBodyOwner) {
    s.body = static_cast<BodyRecord*>(o->getUserPointer());
    s.dynamic = !s.body->kinematic;
  } else if (o->getUserIndex() == physics_detail::kColliderOwner) {
    auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
    s.body = c->body;
    s.trigger = c->trigger;
  }
  return s;
}

// Which pairs are tested: collisions need a non-kinematic body on one side,
// trigger entry needs a body (of any kind) on one side; a body never meets
// its own colliders.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!a->isActive() && !b->isActive()) return false;
    const Side sa = SideOf(a), sb = SideOf(b);
    if (sa.body && sa.body == sb.body) return false;
    if (sa.trigger || sb.trigger) return sa.body || sb.body;
    return sa.dynamic || sb.dynamic;
  }
};

struct Touch {
  std::uint64_t key;
  ColliderRecord* a;  // the lower id
  ColliderRecord* b;
  const btPersistentManifold* manifold;
};

std::uint64_t PairKey(const ColliderRecord* a, const ColliderRecord* b) {
  return static_cast<std::uint64_t>(a->id) << 32 | b->id;
}

}  // namespace

// ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner) : owner(owner) {
    gContactAddedCallback = OnContactAdded;
    world.setGravity(btVector3(0, 0, 0));
    world.getDispatchInfo().m_useContinuous = false;
    // Bounds are refreshed for moving objects; static ones when code moves them.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& c : colliders) {
      if (c->object) world.removeCollisionObject(c->object.get());
      Access::World(*c->collider) = nullptr;
      Access::Record(*c->collider) = nullptr;
    }
    for (auto& b : bodies) {
      if (b->inWorld) world.removeRigidBody(b->body.get());
      Access::World(*b->rb) = nullptr;
      Access::Record(*b->rb) = nullptr;
    }
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::uint32_t nextColliderId = 1;
  bool structureDirty = false;

  std::vector<Touch> touching;
  std::vector<std::uint64_t> previous, current;  // sorted keys of touching pairs
  std::vector<physics_detail::PendingContact> pending;

  // --- Structure -----------------------------------------------------------

  // The registered body `collider` moves with: the nearest on its object or an ancestor.
  BodyRecord* FindBody(const Collider& collider) const {
    const ComponentType& rigidbodyType = ComponentType::Of<Rigidbody>();
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
      const auto& components = o->components();
      for (std::size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (&c->type() != &rigidbodyType) continue;
        auto& rb = static_cast<Rigidbody&>(*c);
        if (Access::World(rb) == &owner) return Access::Record(rb);
      }
    }
    return nullptr;
  }

  void WakeTouching(const btCollisionObject* object) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = m->getBody0() == object ? m->getBody1()
                                       : m->getBody1() == object ? m->getBody0()
                                                                 : nullptr;
      if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
  }

  void RemoveObject(ColliderRecord& rec) {
    if (!rec.object) return;
    WakeTouching(rec.object.get());
    world.removeCollisionObject(rec.object.get());
    rec.object.reset();
  }

  void Detach(ColliderRecord& rec) {
    if (BodyRecord* b = rec.body) {
      auto& list = rec.trigger ? b->triggers : b->solids;
      if (auto it = std::find(list.begin(), list.end(), &rec); it != list.end()) list.erase(it);
      if (!rec.trigger) RebuildBody(*b);
    }
    RemoveObject(rec);
    rec.body = nullptr;
    rec.placed = false;
  }

  // Shape frame of `rec` from its transform: world pose, and pose in `body`'s frame.
  void FrameFromTransform(const ColliderRecord& rec, Vector3& position, Quaternion& rotation) const {
    const Transform& t = rec.collider->transform();
    position = rec.collider->center == Vector3(0.0f) ? t.position() : t.TransformPoint(rec.collider->center);
    rotation = t.rotation();
  }

  // From the local poses along the hierarchy, so the result is exact and
  // does not change while the body moves.
  void LocalFrame(const ColliderRecord& rec, const BodyRecord& b, Vector3& position, Quaternion& rotation) const {
    const GameObject& bodyObject = b.rb->gameObject();
    Matrix4 m(1.0f);
    Quaternion q(1, 0, 0, 0);
    for (const GameObject* o = &rec.collider->gameObject(); o && o != &bodyObject; o = o->parent()) {
      const Transform& t = o->transform();
      m = glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
          glm::scale(Matrix4(1.0f), t.localScale()) * m;
      q = t.localRotation() * q;
    }
    const Vector3 scale = b.rb->transform().lossyScale();
    position = scale * Vector3(m * Vector4(rec.collider->center, 1.0f));
    rotation = q;
  }

  void Attach(ColliderRecord& rec, BodyRecord* b) {
    rec.body = b;
    rec.trigger = rec.collider->isTrigger;
    rec.placed = true;
    if (b) LocalFrame(rec, *b, rec.localPosition, rec.localRotation);
    if (b && !rec.trigger) {
      b->solids.push_back(&rec);
      RebuildBody(*b);
      return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.btShape.get());
    object->setUserPointer(&rec);
    object->setUserIndex(physics_detail::kColliderOwner);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    // Static objects rest: pairs of them with sleeping bodies are not tested.
    if (!b) object->forceActivationState(ISLAND_SLEEPING);
    object->setFriction(rec.friction);
    object->setRestitution(rec.bounciness);
    if (b) {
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
    world.addCollisionObject(object.get(), b ? kFollowerGroup : kStaticGroup, b ? kAllMask : kStaticMask);
    rec.object = std::move(object);
    WakeTouching(rec.object.get());
  }

  static bool IsIdentity(const ColliderRecord& rec) {
    return rec.localPosition == Vector3(0.0f) && rec.localRotation == Quaternion(1, 0, 0, 0);
  }

  // Puts the body's shape, mass and flags in line with its record and (re)adds it.
  void RebuildBody(BodyRecord& b) {
    btRigidBody& body = *b.body;
    if (b.inWorld) {
      world.removeRigidBody(&body);
      b.inWorld = false;
    }
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = b.empty.get();
    if (b.solids.size() == 1 && IsIdentity(*b.solids[0])) {
      shape = b.solids[0]->btShape.get();
    } else if (!b.solids.empty()) {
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
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (!b.solids.empty()) {
      body.setFriction(b.solids[0]->friction);
      body.setRestitution(b.solids[0]->bounciness);
    }
    world.addRigidBody(&body, kBodyGroup, kAllMask);
    b.inWorld = true;
    b.shapeDirty = false;
    UpdateSolidFrames(b);
  }

  Vector3 BodyInertia(const BodyRecord& b) const {
    if (b.solids.empty()) return Vector3(b.mass / 6.0f);
    float totalVolume = 0;
    for (const ColliderRecord* c : b.solids) totalVolume += ShapeVolume(c->shape);
    Vector3 inertia(0.0f);
    for (const ColliderRecord* c : b.solids) {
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
      inertia += rotated + m * Vector3(d2 - p.x * p.x, d2 - p.y * p.y, d2 - p.z * p.z);
    }
    return glm::max(inertia, Vector3(1e-9f));
  }

  void UpdateSolidFrames(BodyRecord& b) {
    const btTransform& t = b.body->getWorldTransform();
    const Vector3 p = FromBt(t.getOrigin());
    const Quaternion q = FromBt(t.getRotation());
    for (ColliderRecord* c : b.solids) {
      c->framePosition = p + q * c->localPosition;
      c->frameRotation = q * c->localRotation;
    }
  }

  void FollowBody(BodyRecord& b) {
    for (ColliderRecord* c : b.triggers) {
      const btTransform frame = b.body->getWorldTransform() * ToBt(c->localPosition, c->localRotation);
      c->object->setWorldTransform(frame);
      c->object->setInterpolationWorldTransform(frame);
      c->framePosition = FromBt(frame.getOrigin());
      c->frameRotation = FromBt(frame.getRotation());
      world.updateSingleAabb(c->object.get());
    }
  }

  // --- Sync ------------------------------------------------------------------

  // Brings the simulation in line with the components and their transforms.
  void Sync() {
    structureDirty = false;
    // Colliders: body, trigger flag, shape, materials, pose within the body.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      ColliderRecord& rec = *colliders[i];
      Collider& c = *rec.collider;
      BodyRecord* b = FindBody(c);
      const ColliderShape shape = c.ScaledShape(c.transform().lossyScale());
      const bool shapeChanged = !rec.btShape || !(shape == rec.shape);
      rec.friction = std::max(0.0f, c.friction);
      rec.bounciness = std::clamp(c.bounciness, 0.0f, 1.0f);
      if (!rec.placed || b != rec.body || c.isTrigger != rec.trigger || shapeChanged) {
        if (rec.placed) Detach(rec);
        if (shapeChanged) {
          rec.shape = shape;
          rec.btShape = MakeBulletShape(shape);
          rec.btShape->setUserPointer(&rec);
        }
        Attach(rec, b);
        continue;
      }
      if (b) {
        Vector3 p;
        Quaternion q;
        LocalFrame(rec, *b, p, q);
        if (p != rec.localPosition || q != rec.localRotation) {
          rec.localPosition = p;
          rec.localRotation = q;
          if (!rec.trigger) b->shapeDirty = true;
        }
      }
    }
    // Bodies: kind, mass, shape, transforms moved by code.
    for (auto& bp : bodies) {
      BodyRecord& b = *bp;
      Rigidbody& rb = *b.rb;
      const float mass = std::max(rb.mass, kMinMass);
      if (rb.isKinematic != b.kinematic || mass != b.mass) {
        b.kinematic = rb.isKinematic;
        b.mass = mass;
        b.shapeDirty = true;
      }
      if (b.shapeDirty) RebuildBody(b);
      if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        b.body->activate(true);
      }
      const Transform& t = rb.transform();
      const Vector3 p = t.position();
      const Quaternion q = t.rotation();
      bool& moveRequested = Access::MoveRequested(rb);
      if (p != b.lastPosition || q != b.lastRotation) {
        const btTransform pose = ToBt(p, q);
        b.body->setWorldTransform(pose);
        // A kinematic move pushes: Bullet derives its velocity from the
        // interpolation pose. Anything else is a teleport.
        if (!(b.kinematic && moveRequested)) b.body->setInterpolationWorldTransform(pose);
        if (!b.kinematic) b.body->activate(true);
        world.updateSingleAabb(b.body.get());
        b.lastPosition = p;
        b.lastRotation = q;
        UpdateSolidFrames(b);
      }
      moveRequested = false;
      FollowBody(b);
    }
    // Static colliders moved by code.
    for (auto& cp : colliders) {
      ColliderRecord& rec = *cp;
      if (rec.body || !rec.object) continue;
      Vector3 p;
      Quaternion q;
      FrameFromTransform(rec, p, q);
      if (p == rec.framePosition && q == rec.frameRotation) continue;
      rec.framePosition = p;
      rec.frameRotation = q;
      WakeTouching(rec.object.get());
      rec.object->setWorldTransform(ToBt(p, q));
      rec.object->setInterpolationWorldTransform(rec.object->getWorldTransform());
      world.updateSingleAabb(rec.object.get());
    }
  }

  void Prepare() {
    if (structureDirty) Sync();
  }

  // --- Step ------------------------------------------------------------------

  void Integrate(float dt) {
    const Vector3 g = owner.gravity;
    for (auto& bp : bodies) {
      BodyRecord& b = *bp;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      Vector3& v = Access::Velocity(rb);
      Vector3& w = Access::AngularVelocity(rb);
      Vector3& momentum = Access::PendingMomentum(rb);
      Vector3& dv = Access::PendingVelocity(rb);
      Vector3& angularMomentum = Access::PendingAngularMomentum(rb);
      Vector3& dw = Access::PendingAngularVelocity(rb);
      bool& wake = Access::WakeRequested(rb);
      b.preStepVelocity = v;
      b.wasActive = body.isActive();
      if (b.kinematic) {
        momentum = dv = angularMomentum = dw = Vector3(0.0f);
        wake = false;
        continue;
      }
      const Vector3 zero(0.0f);
      if (wake || momentum != zero || dv != zero || angularMomentum != zero || dw != zero) {
        body.activate(true);
        b.wasActive = true;
      }
      wake = false;
      if (!body.isActive()) {
        momentum = dv = angularMomentum = dw = zero;
        continue;
      }
      Vector3 lin = v;
      if (rb.useGravity) lin += g * dt;
      lin += momentum / b.mass + dv;
      body.updateInertiaTensor();
      Vector3 ang = w + FromBt(body.getInvInertiaTensorWorld() * ToBt(angularMomentum)) + dw;
      lin *= 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
      ang *= 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
      const float maxAngular = std::max(0.0f, rb.maxAngularVelocity);
      const float angSpeed = glm::length(ang);
      if (angSpeed > maxAngular) ang *= maxAngular / angSpeed;
      body.setLinearVelocity(ToBt(lin));
      body.setAngularVelocity(ToBt(ang));
      momentum = dv = angularMomentum = dw = zero;
    }
  }

  void WriteBack() {
    for (auto& bp : bodies) {
      BodyRecord& b = *bp;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      Access::Velocity(rb) = FromBt(body.getLinearVelocity());
      Access::AngularVelocity(rb) = FromBt(body.getAngularVelocity());
      if (b.kinematic || (!b.wasActive && !body.isActive())) continue;
      const btTransform& pose = body.getWorldTransform();
      Transform& t = rb.transform();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      b.lastPosition = t.position();
      b.lastRotation = t.rotation();
      world.updateSingleAabb(&body);
      UpdateSolidFrames(b);
      FollowBody(b);
    }
  }

  ColliderRecord* Resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == physics_detail::kColliderOwner) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != physics_detail::kBodyOwner) return nullptr;
    const BodyRecord* b = static_cast<const BodyRecord*>(o->getUserPointer());
    if (!b->compound) return b->solids.size() == 1 ? b->solids[0] : nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[childIndex];
  }

  void GatherContacts() {
    touching.clear();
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
        if (trigger ? d > 0 : d >= PhysicsWorld::kContactOffset) continue;
        if (a->id > b->id) std::swap(a, b);
        touching.push_back(Touch{PairKey(a, b), a, b, m});
      }
    }
    std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touching.erase(std::unique(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touching.end());
    current.clear();
    std::size_t k = 0;
    for (const Touch& t : touching) {
      current.push_back(t.key);
      while (k < previous.size() && previous[k] < t.key) ++k;
      if (k < previous.size() && previous[k] == t.key) continue;
      AddPending(t);
    }
    previous.swap(current);
  }

  void AddPending(const Touch& t) {
    physics_detail::PendingContact& p = pending.emplace_back();
    p.trigger = t.a->trigger || t.b->trigger;
    p.a = Ref<Collider>(t.a->collider);
    p.b = Ref<Collider>(t.b->collider);
    p.velocityA = t.a->body ? t.a->body->preStepVelocity : Vector3(0.0f);
    p.velocityB = t.b->body ? t.b->body->preStepVelocity : Vector3(0.0f);
    p.count = 0;
    const btPersistentManifold* m = t.manifold;
    for (int j = 0; j < m->getNumContacts() && p.count < Collision::kMaxContacts; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const ColliderRecord* r0 = Resolve(m->getBody0(), pt.m_index0);
      const ColliderRecord* r1 = Resolve(m->getBody1(), pt.m_index1);
      float sign;
      if (r0 == t.a && r1 == t.b) sign = 1;  // normalWorldOnB points from body 1 to body 0
      else if (r0 == t.b && r1 == t.a) sign = -1;
      else continue;
      ContactPoint& c = p.points[p.count++];
      c.point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
      c.normal = sign * FromBt(pt.m_normalWorldOnB);
      c.separation = pt.getDistance();
    }
  }

  void Step(float dt) {
    if (colliders.empty() && bodies.empty()) {
      previous.clear();
      return;
    }
    Sync();
    Integrate(dt);
    world.stepSimulation(dt, 0, dt);
    WriteBack();
    GatherContacts();
  }

  // --- Queries ---------------------------------------------------------------

  struct RayCallback : btBroadphaseRayCallback {
    const Impl* impl = nullptr;
    Vector3 origin{0.0f}, direction{0.0f};
    float maxDistance = 0;
    int layerMask = 0;
    bool hitTriggers = true;
    float best = 0;
    const ColliderRecord* bestCollider = nullptr;
    Vector3 bestNormal{0.0f};

    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == physics_detail::kColliderOwner) {
        Test(*static_cast<const ColliderRecord*>(o->getUserPointer()));
      } else if (o->getUserIndex() == physics_detail::kBodyOwner) {
        for (const ColliderRecord* c : static_cast<const BodyRecord*>(o->getUserPointer())->solids) Test(*c);
      }
      return true;
    }

    void Test(const ColliderRecord& c) {
      if (c.trigger && !hitTriggers) return;
      const int layer = c.collider->gameObject().layer();
      if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) return;
      float t;
      Vector3 n;
      const float limit = bestCollider ? best : maxDistance;
      if (!physics_detail::RaycastShape(c.shape, c.framePosition, c.frameRotation, origin, direction, limit, t, n)) return;
      if (bestCollider && t >= best) return;
      best = t;
      bestNormal = n;
      bestCollider = &c;
    }
  };

  bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    if (hit) *hit = RaycastHit{};
    const Vector3 d = ray.direction;
    if (!(maxDistance >= 0) || d == Vector3(0.0f) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z) ||
        !std::isfinite(d.x + d.y + d.z))
      return false;
    Prepare();
    RayCallback cb;
    cb.impl = this;
    cb.origin = ray.origin;
    cb.direction = d;
    cb.maxDistance = maxDistance;
    cb.layerMask = layerMask;
    cb.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers);
    for (int i = 0; i < 3; ++i) {
      cb.m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
      cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = std::min(maxDistance, 1e30f);
    const btVector3 from = ToBt(ray.origin);
    broadphase.rayTest(from, from + ToBt(d) * std::min(maxDistance, 1e6f), cb);
    if (!cb.bestCollider) return false;
    if (hit) {
      hit->point = ray.origin + d * cb.best;
      hit->normal = cb.bestNormal;
      hit->distance = cb.best;
      hit->collider = Ref<Collider>(cb.bestCollider->collider);
    }
    return true;
  }
};

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(*this)), _world(world) {
  _stepHook = world.AddHook(frame_slot::kPhysicsStep, [this] { Step(Time::fixedDeltaTime()); });
  _contactsHook = world.AddHook(frame_slot::kPhysicsContacts, [this] { DeliverContacts(); });
}

PhysicsWorld::~PhysicsWorld() {
  _world.RemoveHook(_stepHook);
  _world.RemoveHook(_contactsHook);
}

PhysicsWorld& PhysicsWorld::Current() { return World::Current().GetService<PhysicsWorld>(); }

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
void PhysicsWorld::DeliverContacts() { physics_detail::DeliverContacts(_impl->pending); }
void PhysicsWorld::SyncTransforms() { _impl->Sync(); }

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           RaycastHit* hit) {
  return _impl->Raycast(ray, maxDistance, layerMask, triggers, hit);
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(_impl->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(_impl->colliders.size()); }
int PhysicsWorld::touchingPairCount() const { return static_cast<int>(_impl->previous.size()); }

void PhysicsWorld::Add(Collider& collider) {
  assert(!Access::World(collider) && "Collider registered twice");
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &collider;
  rec->id = _impl->nextColliderId++;
  rec->index = static_cast<int>(_impl->colliders.size());
  Access::World(collider) = this;
  Access::Record(collider) = rec.get();
  _impl->colliders.push_back(std::move(rec));
  _impl->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderRecord* rec = Access::Record(collider);
  if (!rec || Access::World(collider) != this) return;
  if (rec->placed) _impl->Detach(*rec);
  auto& list = _impl->colliders;
  const int index = rec->index;
  std::swap(list[index], list.back());
  list[index]->index = index;
  list.pop_back();
  Access::World(collider) = nullptr;
  Access::Record(collider) = nullptr;
}

void PhysicsWorld::Add(Rigidbody& rb) {
  assert(!Access::World(rb) && "Rigidbody registered twice");
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = &rb;
  rec->index = static_cast<int>(_impl->bodies.size());
  rec->kinematic = rb.isKinematic;
  rec->useGravity = rb.useGravity;
  rec->mass = std::max(rb.mass, kMinMass);
  rec->empty = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rec->mass, nullptr, rec->empty.get(), btVector3(1, 1, 1));
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  const Transform& t = rb.transform();
  info.m_startWorldTransform = ToBt(t.position(), t.rotation());
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(physics_detail::kBodyOwner);
  rec->lastPosition = t.position();
  rec->lastRotation = t.rotation();
  Access::World(rb) = this;
  Access::Record(rb) = rec.get();
  BodyRecord& b = *rec;
  _impl->bodies.push_back(std::move(rec));
  _impl->RebuildBody(b);
  _impl->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyRecord* b = Access::Record(rb);
  if (!b || Access::World(rb) != this) return;
  // Its colliders find their new place (another body, or static) at the next sync.
  for (ColliderRecord* c : b->solids) {
    c->body = nullptr;
    c->placed = false;
  }
  for (ColliderRecord* c : b->triggers) {
    _impl->RemoveObject(*c);
    c->body = nullptr;
    c->placed = false;
  }
  b->solids.clear();
  b->triggers.clear();
  if (b->inWorld) {
    _impl->WakeTouching(b->body.get());
    _impl->world.removeRigidBody(b->body.get());
  }
  auto& list = _impl->bodies;
  const int index = b->index;
  std::swap(list[index], list.back());
  list[index]->index = index;
  list.pop_back();
  Access::World(rb) = nullptr;
  Access::Record(rb) = nullptr;
  _impl->structureDirty = true;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
  const BodyRecord* b = Access::Record(rb);
  return b && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
  BodyRecord* b = Access::Record(rb);
  if (!b || b->kinematic) return;
  if (sleeping) {
    b->body->setActivationState(ISLAND_SLEEPING);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    Access::Velocity(rb) = Vector3(0.0f);
    Access::AngularVelocity(rb) = Vector3(0.0f);
  } else {
    b->body->activate(true);
  }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
  _impl->Prepare();
  const ColliderRecord* rec = Access::Record(collider);
  return rec && rec->body ? rec->body->rb : nullptr;
}

}  // namespace engine
