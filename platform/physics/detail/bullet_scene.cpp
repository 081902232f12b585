#include "platform/physics/detail/bullet_scene.h"

#include "platform/physics/detail/physics_records.h"

namespace engine::physics_detail {
namespace {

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
  if (o->getUserIndex() == kBodyOwner) {
    s.body = static_cast<BodyRecord*>(o->getUserPointer());
    s.dynamic = !s.body->kinematic;
  } else if (o->getUserIndex() == kColliderOwner) {
    auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
    s.body = c->body;
    s.trigger = c->trigger;
  }
  return s;
}

}  // namespace

bool PairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!a->isActive() && !b->isActive()) return false;
  const Side sa = SideOf(a), sb = SideOf(b);
  if (sa.body && sa.body == sb.body) return false;
  if (sa.trigger || sb.trigger) return sa.body || sb.body;
  return sa.dynamic || sb.dynamic;
}

BulletScene::BulletScene() {
  gContactAddedCallback = OnContactAdded;
  world.setGravity(btVector3(0, 0, 0));
  world.getDispatchInfo().m_useContinuous = false;
  // Bounds are refreshed for moving objects; static ones when code moves them.
  world.setForceUpdateAllAabbs(false);
  // The broadphase's walk stacks, made at their first pair test and first
  // ray instead (each larger than the blocks bullet_memory.h keeps).
  for (btDbvt& tree : broadphase.m_sets) tree.m_stkStack.reserve(btDbvt::DOUBLE_STACKSIZE);
  for (int i = 0; i < broadphase.m_rayTestStacks.size(); ++i)
    broadphase.m_rayTestStacks[i].reserve(btDbvt::DOUBLE_STACKSIZE);
}

void BulletScene::WakeTouching(const btCollisionObject* object) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == object ? m->getBody1()
                                     : m->getBody1() == object ? m->getBody0()
                                                               : nullptr;
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

}  // namespace engine::physics_detail
